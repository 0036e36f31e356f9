/*
 * Draws models, sprites and built-in shapes in a real OpenGL window and judges the pictures read
 * back from it. The fixture owns a texture cache and a model cache that points to it, and has the
 * window, projection and data tree ready before a test loads anything. Drawing tests call
 * beginFrame, draw, then grab the pixels; project turns a world point into the pixel where
 * coverage looks for something drawn, and differing compares two whole pictures. GL state carries
 * over from one draw to the next, so code that changes culling puts it back.
 */
#include "engine/Aldisplay.h"
#include "engine/CMesh.h"
#include "engine/EnsembleMD2.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both the clear colour of beginFrame and the reference isBackground compares with, so a model
// drawn in a near shade of it would count as empty.
const gltest::Rgb kBackground{0, 0, 80};

// The runtime data tree of the build, copied once into the window's folder.
void installData()
{
    // Set before the copy starts, so a copy that throws is not tried again by the next test. Files
    // already in the folder are kept as they are.
    static bool done = false;
    if (done)
        return;
    done = true;
    fs::copy(fs::path(ORVANE_RUNTIME_DIR) / "data", fs::path(gltest::workDir()) / "data",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
}

// Saves the frame as a binary PPM when ORVANE_GL_SHOTS names a folder.
void keepShot(const std::vector<unsigned char>& pixels, const std::string& name)
{
    // Without the variable nothing is written. A folder that can't be opened only leaves the
    // stream failed, so the picture is lost but the test goes on.
    const char* dir = std::getenv("ORVANE_GL_SHOTS");
    if (!dir)
        return;
    std::ofstream out(fs::path(dir) / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << gltest::kWidth << ' ' << gltest::kHeight << "\n255\n";
    // PPM stores the top row first, while row 0 of the pixels is the bottom of the window, so the
    // rows go out in reverse.
    for (int y = gltest::kHeight - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&pixels[static_cast<size_t>(y) * gltest::kWidth * 3]),
                  gltest::kWidth * 3);
}

// The frame so far.
std::vector<unsigned char> grab() { return gltest::readPixels(); }

// Sums the distance over the three channels to allow for rounding: (3, 3, 85) is 3 + 3 + 5 = 11
// away and still background, (4, 4, 84) is 12 away and counts as drawn.
bool isBackground(const gltest::Rgb& c)
{
    return std::abs(c.r - kBackground.r) + std::abs(c.g - kBackground.g) + std::abs(c.b - kBackground.b) < 12;
}

// Pixels that are not background in a square around a screen point.
int coverage(const std::vector<unsigned char>& pixels, int cx, int cy, int half)
{
    int n = 0;
    // The square is clipped to the window and leaves out its far edge: half 12 covers 24 x 24 =
    // 576 pixels at most, which is the scale for the thresholds in the tests.
    for (int y = std::max(0, cy - half); y < std::min(gltest::kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(gltest::kWidth, cx + half); ++x)
            n += !isBackground(gltest::pixel(pixels, x, y));
    return n;
}

// Compares exactly, without the tolerance of isBackground; a pixel counts once however many of its
// channels changed. Both pictures must have the same size, as b is indexed by the length of a.
int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

class ModelsGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::display();
        gltest::gameProjection();
        installData();
        // googletest allows one stderr capture at a time, so TearDown must end this one. It also
        // runs after a failed ASSERT in the test body, which keeps the next SetUp from aborting.
        testing::internal::CaptureStderr();
        models.setGtext(&gtext);
        models.initialiser();
    }
    void TearDown() override
    {
        // Reading the flag clears it, so an error left by the test is told apart from one raised
        // while the textures are deleted.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "before tear-down";
        gtext.delAll();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after tear-down";
        models.delAll();
        testing::internal::GetCapturedStderr();
    }

    // Clears the frame and looks at the origin from +x, as a player facing a scene.
    void beginFrame()
    {
        // glGetError hands out one flag per call, hence the loop. Errors of earlier drawing are
        // dropped here, so a test that cares about them has to check before its next beginFrame.
        while (glGetError() != GL_NO_ERROR) {
        }
        glClearColor(kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The eye looks along -x with z up, so +y is to the right in the picture: an object at y =
        // 2.2 shows on the right, one at y = -2.2 on the left.
        gluLookAt(6, 0, 1.6, 0, 0, 0.8, 0, 0, 1);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
    }

    // Window coordinates (origin bottom left) of a world point.
    void project(double x, double y, double z, int& sx, int& sy)
    {
        GLdouble model[16], proj[16], wx, wy, wz;
        GLint view[4];
        // Takes the matrices in force at the call, so it gives world points only after beginFrame
        // and outside a pushed transformation. The result is cut to whole pixels.
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        sx = static_cast<int>(wx);
        sy = static_cast<int>(wy);
    }

    void drawHero(EnsembleMD2& set, int start, int end)
    {
        glPushMatrix();
        // Has an effect only while GL_CULL_FACE is enabled. The face goes back to GL_BACK below
        // because glPopMatrix restores the matrix and not the culling.
        glCullFace(GL_FRONT); // the characters' models are wound the other way round
        set.display(start, end, 0, -1);
        glCullFace(GL_BACK);
        glPopMatrix();
    }

    // Declared before models, which receives its address: members are destroyed in reverse order,
    // so the cache outlives the models that point to it.
    Gtexture gtext;
    Gmodel models;
};

TEST_F(ModelsGl, MeshCharacterAndSpriteLandWhereExpected)
{
    models.addMesh("data/models/slime.obj");
    CMesh* slime = models.getMesh("data/models/slime.obj");
    ASSERT_NE(slime, nullptr);
    ASSERT_TRUE(slime->isLoaded());
    ASSERT_NE(slime->getTexture(), nullptr);

    EnsembleMD2 hero;
    hero.setGtext(&gtext);
    for (const char* part : {"orva-corps", "orva-short", "orva-top", "orva-hair"}) {
        const std::string path = std::string("data/models/md2/") + part + ".md2";
        models.addMD2(path);
        ASSERT_NE(models.getMD2(path), nullptr) << path;
        hero.addMD2(models.getMD2(path), 1.2);
    }
    ASSERT_EQ(hero.size(), 4);

    models.addSprite("data/sprites/fire/");
    Sprite* fire = models.getSprite("data/sprites/fire/");
    ASSERT_NE(fire, nullptr);
    ASSERT_GT(fire->frameCount(), 1);

    beginFrame();
    int slimeX, slimeY, heroX, heroY, fireX, fireY;
    // The points are taken before any object is moved into place; their y values match the
    // translations used for drawing below.
    project(0, 2.2, 0.4, slimeX, slimeY);
    project(0, 0, 0.8, heroX, heroY);
    project(0, -2.2, 0.6, fireX, fireY);

    gtext.setLastBind(nullptr);
    glPushMatrix();
    glTranslated(0, 2.2, 0);
    glScaled(0.6, 0.6, 0.6);
    glDisable(GL_CULL_FACE);
    slime->draw();
    glEnable(GL_CULL_FACE);
    glPopMatrix();

    drawHero(hero, 55, 57);

    glPushMatrix();
    glTranslated(0, -2.2, 0);
    fire->setTaille(Vector3D(0.5, 0.5, 0.5));
    // The first point repeats the eye of beginFrame and the second the translation above; a change
    // to either has to be made here too.
    fire->setPositions(Vector3D(6, 0, 1.6), Vector3D(0, -2.2, 0));
    fire->display();
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const auto pixels = grab();
    keepShot(pixels, "scene");
    // 300 of the 576 pixels means a little over half the square is filled; the fire has to fill
    // about a quarter.
    EXPECT_GT(coverage(pixels, slimeX, slimeY, 12), 300) << "slime at " << slimeX << "," << slimeY;
    EXPECT_GT(coverage(pixels, heroX, heroY, 12), 300) << "hero at " << heroX << "," << heroY;
    EXPECT_GT(coverage(pixels, fireX, fireY, 12), 150) << "fire at " << fireX << "," << fireY;
    // Left and right of the scene stay empty.
    EXPECT_EQ(coverage(pixels, 8, gltest::kHeight / 2, 8), 0);
    // Covers the columns kWidth - 17 to kWidth - 2, a 16 x 16 square like the one on the left. A
    // single stray pixel fails the test.
    EXPECT_EQ(coverage(pixels, gltest::kWidth - 9, gltest::kHeight / 2, 8), 0);

    // The slime is green, the fire warm.
    const gltest::Rgb s = gltest::pixel(pixels, slimeX, slimeY);
    // The background (0, 0, 80) fails both comparisons, so a missing slime can't pass for a green
    // one.
    EXPECT_GT(s.g, s.r);
    EXPECT_GT(s.g, s.b);
}

TEST_F(ModelsGl, AnimatedSetChangesBetweenKeyFrames)
{
    EnsembleMD2 hero;
    hero.setGtext(&gtext);
    for (const char* part : {"orva-corps", "orva-short", "orva-top"}) {
        const std::string path = std::string("data/models/md2/") + part + ".md2";
        models.addMD2(path);
        hero.addMD2(models.getMD2(path), 1.6);
    }
    // Walking: legs together at frame 50, a full stride at frame 56.
    beginFrame();
    drawHero(hero, 49, 51);
    // The wanted frame is the middle of the range handed to display: 49 to 51 gives 50, and 55 to
    // 57 gives 56.
    EXPECT_EQ(hero.cur_frame, 50);
    const auto together = grab();
    beginFrame();
    drawHero(hero, 55, 57);
    EXPECT_EQ(hero.cur_frame, 56);
    const auto stride = grab();
    keepShot(together, "walk50");
    keepShot(stride, "walk56");

    int heroX, heroY;
    // beginFrame sets the same camera each time, so points projected now also fit the pictures
    // taken earlier.
    project(0, 0, 0.8, heroX, heroY);
    EXPECT_GT(coverage(together, heroX, heroY, 10), 200);
    EXPECT_GT(differing(together, stride), 150);

    // The punch reaches out at frame 268, the dead hero lies down at 251.
    beginFrame();
    drawHero(hero, 267, 269);
    keepShot(grab(), "punch268");
    beginFrame();
    drawHero(hero, 250, 252);
    const auto dead = grab();
    keepShot(dead, "dead251");
    int feetX, feetY, headX, headY;
    project(0, 0, 0.1, feetX, feetY);
    project(0, 0, 1.5, headX, headY);
    // Shows that the standing hero does reach this height; without it, the empty square of the
    // dead hero could just mean the point was badly chosen.
    EXPECT_GT(coverage(together, headX, headY, 6), 20);
    EXPECT_EQ(coverage(dead, headX, headY, 6), 0) << "a dead hero's head is not up";
    EXPECT_GT(coverage(dead, feetX, feetY, 20), 50);

    // Birds flap: two frames differ.
    EnsembleMD2 bird;
    bird.setGtext(&gtext);
    models.addMD2("data/models/md2/bird.md2");
    bird.addMD2(models.getMD2("data/models/md2/bird.md2"), 0.001);
    // Clears, draws and reads back in one go, so the two pictures share nothing but the camera.
    // The frame is again the middle of the range: drawBird(1) displays 0 to 2.
    auto drawBird = [&](int frame) {
        beginFrame();
        glPushMatrix();
        glTranslated(0, 0, 0.5);
        glRotated(-90, 0, 0, 1);
        // The last rotation reaches the vertices first: (0, 1, 0) turns to (0, 0, 1) about x,
        // stays there about z, and is then lifted to (0, 0, 1.5). Swapping the two calls would
        // tilt the bird differently.
        glRotated(90, 1, 0, 0);
        glCullFace(GL_FRONT);
        bird.display(frame - 1, frame + 1, 0, -1);
        glCullFace(GL_BACK);
        glPopMatrix();
        return grab();
    };
    const auto up = drawBird(1);
    const auto down = drawBird(4);
    keepShot(up, "bird1");
    // Reuses the hero's screen point with a wide square of 80 x 80 pixels, since only the presence
    // of the bird matters and not its exact place.
    EXPECT_GT(coverage(up, heroX, heroY, 40), 100);
    EXPECT_GT(differing(up, down), 100);

    // The banner waves.
    EnsembleMD2 flag;
    models.addMD2("data/models/md2/flag.md2");
    flag.addMD2(models.getMD2("data/models/md2/flag.md2"), 0.5);
    auto drawFlag = [&](int frame) {
        beginFrame();
        glPushMatrix();
        glCullFace(GL_FRONT);
        flag.display(frame - 1, frame + 1, 0, -1);
        glCullFace(GL_BACK);
        glPopMatrix();
        return grab();
    };
    const auto wave1 = drawFlag(5);
    const auto wave2 = drawFlag(15);
    keepShot(wave1, "flag5");
    EXPECT_GT(differing(wave1, wave2), 100);
}

TEST_F(ModelsGl, BuiltInRocketAndBulletDraw)
{
    beginFrame();
    glPushMatrix();
    glTranslated(0, 0, 0.8);
    glScaled(2, 2, 2);
    models.drawSculpture("rocket");
    glPopMatrix();
    glPushMatrix();
    glTranslated(0, -1.5, 0.8);
    glScaled(2, 2, 2);
    models.drawSculpture("tir");
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto pixels = grab();
    keepShot(pixels, "rocket");
    int x, y;
    project(0, 0, 0.8, x, y);
    EXPECT_GT(coverage(pixels, x, y, 15), 100);
    // Looked up after drawing, in the cache given to models, so it shows that the rocket's texture
    // went through it. The ASSERT also guards the call on the pointer below.
    ASSERT_NE(gtext.getTexture("data/textures/rocket/6.jpg"), nullptr);
    EXPECT_NE(gtext.getTexture("data/textures/rocket/6.jpg")->getId(), 0u);
    // Drawing the rocket again must find its textures in the cache; a larger count would mean
    // entries added at each draw.
    const unsigned entries = gtext.size();
    models.drawSculpture("rocket");
    EXPECT_EQ(gtext.size(), entries);
    // Whatever is drawn next relies on culling being on and blending off, so the shapes must leave
    // both that way.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Everything the build put in the runtime data tree loads through the real caches.
TEST_F(ModelsGl, EveryRuntimeAssetLoads)
{
    // These two hide the fixture's members of the same names, so TearDown does not empty them and
    // the test does it at its end.
    Gtexture gtext;
    Gmodel models;
    models.setGtext(&gtext);
    models.initialiser();
    int pictures = 0, meshes = 0, md2s = 0, sprites = 0;
    const fs::path root = gltest::workDir();
    for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
        const std::string path = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            // A test for the start of the path: "data/sprites/fire" matches, "data/sprites" itself
            // has no final slash and does not. The pictures inside are visited by the walk as well
            // and also load as plain textures.
            if (path.rfind("data/sprites/", 0) == 0) {
                models.addSprite(path + "/");
                Sprite* s = models.getSprite(path + "/");
                ASSERT_GT(s->frameCount(), 1) << path;
                for (int i = 0; i < s->frameCount(); ++i)
                    EXPECT_NE(s->getFrame(i)->getId(), 0u) << path;
                ++sprites;
            }
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (ext == ".png" || ext == ".PNG" || ext == ".jpg" || ext == ".JPG" || ext == ".tga") {
            gtext.addTexture(path);
            EXPECT_NE(gtext.getTexture(path)->getId(), 0u) << path;
            ++pictures;
        } else if (ext == ".obj") {
            models.addMesh(path);
            CMesh* mesh = models.getMesh(path);
            EXPECT_TRUE(mesh->isLoaded()) << path;
            EXPECT_NE(mesh->getTexture(), nullptr) << path;
            for (const CFace& f : mesh->faces())
                ASSERT_TRUE(f.isCreated()) << path;
            ++meshes;
        } else if (ext == ".md2") {
            models.addMD2(path);
            md2_model_t* m = models.getMD2(path);
            EXPECT_GE(m->frameCount(), 8) << path;
            EXPECT_NE(m->getTexture(), nullptr) << path;
            EXPECT_FALSE(m->emit(0, 0).empty()) << path;
            ++md2s;
        }
    }
    // Lower bounds rather than exact counts: assets can be added freely, but an empty or
    // half-copied tree, for which the loop would check little or nothing, fails.
    EXPECT_GT(pictures, 100);
    EXPECT_GE(meshes, 11);
    EXPECT_GE(md2s, 7);
    EXPECT_GE(sprites, 2);
    gtext.delAll();
    models.delAll();
}

// A mesh draws the same picture at every frame: the first time, again
// (from what the driver kept of it), inside a display list being compiled
// (the scenery's), and in the new context a video mode change makes.
TEST_F(ModelsGl, AMeshDrawsTheSameInEveryFrameListAndContext)
{
    // Texture and culling are off and the colour is fixed, so the picture depends on the geometry
    // alone and can be compared with no pixel of tolerance.
    const auto frame = [this](CMesh* mesh) {
        beginFrame();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glColor4f(0.2f, 0.9f, 0.3f, 1);
        glPushMatrix();
        glTranslated(0, 0, 0.2);
        mesh->drawNoTexture();
        glPopMatrix();
        glEnable(GL_CULL_FACE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return grab();
    };
    models.addMesh("data/models/slime.obj");
    CMesh* slime = models.getMesh("data/models/slime.obj");
    ASSERT_TRUE(slime->isLoaded());
    const auto first = frame(slime);
    int x, y;
    project(0, 0, 0.5, x, y);
    // Two empty pictures would be equal too, so the first one must show the slime before it can
    // serve as the reference.
    ASSERT_GT(coverage(first, x, y, 12), 300) << "the slime is not drawn at " << x << "," << y;
    EXPECT_EQ(differing(frame(slime), first), 0) << "the second frame";

    // A mesh met for the first time while the scenery's list is compiled
    // goes into that list.
    Gmodel others;
    // A second cache gives a mesh that has never been drawn; the one in models already has been,
    // twice.
    others.setGtext(&gtext);
    others.initialiser();
    others.addMesh("data/models/slime.obj");
    CMesh* fresh = others.getMesh("data/models/slime.obj");
    ASSERT_TRUE(fresh->isLoaded());
    const GLuint scenery = glGenLists(1);
    ASSERT_NE(scenery, 0u);
    // GL_COMPILE records without drawing, so the mesh shows only at glCallList. GL refuses to open
    // a list while another is being compiled, which a mesh building its own list here would run
    // into.
    glNewList(scenery, GL_COMPILE);
    glPushMatrix();
    glTranslated(0, 0, 0.2);
    fresh->drawNoTexture();
    glPopMatrix();
    glEndList();
    // Has to come before beginFrame, which would throw the error away.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "compiling the scenery";
    beginFrame();
    // The same state as in the frame lambda, set by hand; the translation is already in the list.
    // Any difference in these lines would show as differing pixels.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glColor4f(0.2f, 0.9f, 0.3f, 1);
    glCallList(scenery);
    glEnable(GL_CULL_FACE);
    EXPECT_EQ(differing(grab(), first), 0) << "the scenery's list";
    glDeleteLists(scenery, 1);
    // The scenery's list is gone by now, so the mesh can't be leaning on it.
    EXPECT_EQ(differing(frame(fresh), first), 0) << "the mesh drawn on its own after the scenery's list";
    others.delAll();

    // A new context holds none of the old one's lists.
    Aldisplay& d = gltest::display();
    const unsigned generation = Aldisplay::contextGeneration();
    // The size stays the same so that the new pictures can be compared with the first one pixel by
    // pixel.
    d.largeurt = gltest::kWidth;
    d.hauteurt = gltest::kHeight;
    ASSERT_TRUE(d.reinitialiserVideo());
    ASSERT_EQ(Aldisplay::contextGeneration(), generation + 1);
    // A new context starts with GL's defaults, so the projection and culling set earlier have to
    // be set again before drawing.
    gltest::gameProjection();
    glEnable(GL_CULL_FACE);
    EXPECT_EQ(differing(frame(slime), first), 0) << "in the new context";
}

} // namespace

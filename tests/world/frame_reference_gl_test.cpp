// The reference scenes drawn the way a frame draws them, compared with the
// frames kept under tests/world/reference: the terrain with every surface
// shape, textures that change along it and see-through grid cells; the same
// terrain with still and moving blocks on it; the sky with its sun and rain by
// day and its moon by night. However the drawing reaches the renderer, the
// picture stays the one kept (support/ReferenceFrame.h).

#include "assemble/Image.h"
#include "engine/Frustum.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/PresentationGl.h"
#include "engine/Skybox.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "objects/Block.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "support/ReferenceFrame.h"
#include "world/DecorStatique.h"
#include "world/Grille.h"
#include "world/LotsMobiles.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

using gltest::ramp;
using gltest::writePicture;

// Bars with clear gaps between them: the see-through grid picture.
Image grid()
{
    Image i(32, 32, Rgba{0, 0, 0, 0});
    for (int k = 0; k < 32; k += 8) {
        i.rect(k, 0, 2, 32, Rgba{230, 230, 240, 255});
        i.rect(0, k, 32, 2, Rgba{230, 230, 240, 255});
    }
    return i;
}

using gltest::expectSame;
using gltest::Frame;
using gltest::readFrame;

void expectKept(const std::string& name, const Frame& f) { gltest::expectKept("tests/world/reference", name, f); }

// The lights, material and texture mode of a new context.
void etatNeutre()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat noir[4] = {0, 0, 0, 1}, blanc[4] = {1, 1, 1, 1}, haut[4] = {0, 0, 1, 0};
    const GLfloat ambiant[4] = {0.2f, 0.2f, 0.2f, 1}, diffus[4] = {0.8f, 0.8f, 0.8f, 1};
    for (int i = 0; i < 8; ++i) {
        const GLenum l = static_cast<GLenum>(GL_LIGHT0 + i);
        glDisable(l);
        glLightfv(l, GL_AMBIENT, noir);
        glLightfv(l, GL_DIFFUSE, i == 0 ? blanc : noir);
        glLightfv(l, GL_SPECULAR, i == 0 ? blanc : noir);
        glLightfv(l, GL_POSITION, haut);
        glLightf(l, GL_CONSTANT_ATTENUATION, 1);
        glLightf(l, GL_LINEAR_ATTENUATION, 0);
        glLightf(l, GL_QUADRATIC_ATTENUATION, 0);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambiant);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambiant);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffus);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noir);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, noir);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
}

class FrameReferenceGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::display();
        writePicture("data/textures/ref_herbe.png", ramp(120, 230, 90));
        writePicture("data/textures/ref_terre.png", ramp(230, 150, 80));
        writePicture("data/textures/ref_pierre.png", ramp(200, 200, 220));
        writePicture("data/textures/grille.png", grid());
        writePicture("data/textures/ref_caisse.png", ramp(250, 180, 40));
        writePicture("data/textures/ref_bleu.png", ramp(60, 90, 250));
        textures = std::make_unique<Gtexture>();
        models = std::make_unique<Gmodel>();
        models->setGtext(textures.get());
        models->initialiser();
        g_now = 5000;
        GTemps::setClock(&fakeClock);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        decor.liberer();
        blocks.clear();
        terrain.delAll();
        models->delAll();
        textures->delAll();
        GTemps::setClock(nullptr);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_CULL_FACE);
    }

    // 40 x 40 cells: grass with a field of earth across a chunk border, a
    // stone road, every surface shape in a row (each on a raised and a low
    // row), a step of one level, see-through grid cells over a hole, and a
    // stretch of cells without texture.
    void chargerTerrain()
    {
        std::ostringstream t;
        t << "@ ter_set: xmax: 42 ymax: 42 zmax: 6\n";
        for (int x = 1; x <= 40; ++x)
            for (int y = 1; y <= 40; ++y) {
                int z = 1;
                int p = -1;
                std::string tex = "data/textures/ref_herbe.png";
                if (x >= 12 && x <= 21 && y >= 10 && y <= 19)
                    tex = "data/textures/ref_terre.png";
                if (y == 5 || y == 6)
                    tex = "data/textures/ref_pierre.png";
                if (y == 24 && x >= 2 && x <= 13) {
                    p = x - 2;  // shapes 0 to 11
                    tex = "data/textures/ref_terre.png";
                }
                if (y == 27 && x >= 2 && x <= 13) {
                    p = 13 - x;
                    z = 2;
                }
                if (x >= 30 && y >= 30)
                    z = 2;
                if (x >= 24 && x <= 27 && y >= 26 && y <= 29)
                    tex = "data/textures/grille.png";
                if (x >= 33 && x <= 36 && y >= 8 && y <= 11)
                    tex.clear();
                t << "@ case: x: " << x << " y: " << y << " z: " << z << " s: 1 p: " << p;
                if (!tex.empty())
                    t << " text: " << tex;
                t << "\n";
            }
        TokenReader in(t.str(), "terrain");
        testsupport::CapturedErrors capture;
        terrain.readCases(in, textures.get());
        terrain.loadFields();
        capture.end();
    }

    Block* bloc(const std::string& keys)
    {
        blocks.push_back(std::make_unique<Block>());
        Block* b = blocks.back().get();
        b->setGtexture(textures.get());
        b->setGmodels(models.get());
        b->setType("block");
        TokenReader in(keys + " @", "ref.txt");
        testsupport::CapturedErrors capture;
        b->readObj(in);
        capture.end();
        b->updateTime(1.0);
        return b;
    }

    // The game's view of a frame: perspective at 800 x 600's proportions,
    // lit by one white light from above and aside.
    void vue(const double eye[3], const double at[3])
    {
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glClearColor(0.3f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, 4.0 / 3.0, 0.1, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye[0], eye[1], eye[2], at[0], at[1], at[2], 0, 0, 1);
        const GLfloat dir[4] = {0.4f, 0.3f, 1.0f, 0.0f};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat dim[4] = {0.3f, 0.3f, 0.3f, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_FOG);
        glColor3ub(255, 255, 255);
        textures->setLastBind(nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void dessinerTerrain()
    {
        Frustum f;
        f.depuisGL();
        terrain.displayGrille(f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<Gtexture> textures;
    std::unique_ptr<Gmodel> models;
    Grille terrain;
    DecorStatique decor;
    std::vector<std::unique_ptr<Block>> blocks;
};

struct Point
{
    const char* name;
    double eye[3];
    double at[3];
};

const Point kTerrainViews[] = {
    {"terrain_haut", {20, -6, 30}, {20, 20, 0}},
    {"terrain_formes", {8, 16, 6}, {8, 26, 1}},
    {"terrain_rase", {1, 1, 3.5}, {30, 30, 1}},
    {"terrain_grille", {26, 22, 5}, {26, 28, 1}},
};

TEST_F(FrameReferenceGl, TerrainKeepsItsPicture)
{
    chargerTerrain();
    for (const Point& p : kTerrainViews) {
        vue(p.eye, p.at);
        dessinerTerrain();
        expectKept(p.name, readFrame());
    }
}

TEST_F(FrameReferenceGl, BlocksStillAndMovingKeepTheirPicture)
{
    chargerTerrain();
    std::vector<Objet*> still;
    std::vector<Objet*> moving;
    unsigned seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int i = 0; i < 60; ++i) {
        const int x = 2 + next(36), y = 2 + next(36);
        const char* tex = i % 3 == 0 ? "data/textures/ref_bleu.png" : "data/textures/ref_caisse.png";
        std::ostringstream k;
        k << "id: " << i + 2 << " x: " << x << " y: " << y << " z: " << (x >= 30 && y >= 30 ? 2 : 1)
          << " t: " << (i % 4 == 0 ? 0.5 : 0.3) << " text: " << tex << (i < 15 ? " p: 1" : "");
        Block* b = bloc(k.str());
        (i < 15 ? moving : still).push_back(b);
    }
    // A still block drawn the way a frame draws it: its list built once.
    decor.compiler(still);
    for (const Point& p : kTerrainViews) {
        vue(p.eye, p.at);
        dessinerTerrain();
        Frustum f;
        f.depuisGL();
        decor.dessiner(f);
        for (Objet* o : moving)
            o->display();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectKept(std::string("blocs_") + p.name, readFrame());
    }
}

// Blocks turned about each axis, tiled, with hidden faces, in two textures
// and without one, still and moving: drawn in batches (the scenery's lists,
// the moving ones gathered by texture) they make the picture they make drawn
// one after the other, the terrain after them included (its cells without a
// texture take the binding the blocks leave).
TEST_F(FrameReferenceGl, TurnedTiledAndBareBlocksBatchedAsDrawnOneByOne)
{
    chargerTerrain();
    std::vector<Objet*> still;
    std::vector<Objet*> moving;
    unsigned seed = 3;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int i = 0; i < 80; ++i) {
        const int x = 2 + next(36), y = 2 + next(36);
        std::ostringstream k;
        k << "id: " << i + 2 << " x: " << x << " y: " << y << " z: " << (x >= 30 && y >= 30 ? 2.2 : 1.2)
          << " t: " << (i % 4 == 0 ? 0.6 : 0.35);
        if (i % 5 != 4)
            k << " text: " << (i % 3 == 0 ? "data/textures/ref_bleu.png" : "data/textures/ref_caisse.png");
        if (i % 3 == 1)
            k << " rx: " << 15 * (i % 7) << " ry: " << 20 * (i % 5) << " rz: " << 35 * (i % 4);
        if (i % 6 == 2)
            k << " mosaic: 1";
        if (i % 7 == 3)
            k << " hideFace: 4 hideFace: " << i % 4;
        if (i % 2 == 0)
            k << " p: 1";
        Block* b = bloc(k.str());
        (i % 2 == 0 ? moving : still).push_back(b);
    }
    decor.compiler(still);
    LotsMobiles lots;
    for (const Point& p : kTerrainViews) {
        vue(p.eye, p.at);
        for (Objet* o : still)
            o->display();
        for (Objet* o : moving)
            o->display();
        dessinerTerrain();
        const Frame unParUn = readFrame();

        vue(p.eye, p.at);
        Frustum f;
        f.depuisGL();
        // The scenery's batches nearest the eye first.
        decor.dessiner(f, Vector3D(p.eye[0], p.eye[1], p.eye[2]));
        for (Objet* o : moving)
            if (!lots.ajouter(o, f)) {
                lots.vider();
                o->display();
            }
        lots.vider();
        EXPECT_LE(lots.appels(), 3u) << p.name;
        dessinerTerrain();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectSame(std::string("lots_") + p.name, readFrame(), unParUn);
    }
}

// The scenery and the moving blocks leave out the faces turned away from the
// eye only where the renderer culls them anyway: under a perspective or a parallel projection,
// with either winding in front, and not at all when culling is off or turned
// on the front faces. Whatever it leaves out, the frame is the one its whole
// list draws.
TEST_F(FrameReferenceGl, SceneryLeavesOutOnlyTheFacesTheRendererCulls)
{
    std::vector<Objet*> still;
    unsigned seed = 5;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int i = 0; i < 40; ++i) {
        std::ostringstream k;
        k << "id: " << i + 2 << " x: " << 2 + next(30) << " y: " << 2 + next(30) << " z: " << 1 + next(3)
          << " t: " << (i % 3 == 0 ? 0.7 : 0.4) << " text: data/textures/ref_caisse.png";
        if (i % 4 == 1)
            k << " rx: " << 25 * (i % 5) << " rz: " << 40 * (i % 3);
        still.push_back(bloc(k.str()));
    }
    decor.compiler(still);
    unsigned toutes = 0;
    {
        // Every face, counted with nothing culled.
        const double eye[3] = {16, -10, 12}, at[3] = {16, 16, 1};
        vue(eye, at);
        glDisable(GL_CULL_FACE);
        Frustum f;
        decor.dessiner(f);
        toutes = decor.faces();
    }
    ASSERT_GT(toutes, 100u);

    struct Cas
    {
        const char* nom;
        bool parallele;       // orthographic from above and aside
        bool culling;
        GLenum cote, devant;  // culled side, front winding
        bool moinsDeFaces;    // faces are left out
    };
    const Cas cas[] = {
        {"perspective", false, true, GL_BACK, GL_CCW, true},
        {"perspective, clockwise in front", false, true, GL_BACK, GL_CW, true},
        {"parallel", true, true, GL_BACK, GL_CCW, true},
        {"no culling", false, false, GL_BACK, GL_CCW, false},
        {"front faces culled", false, true, GL_FRONT, GL_CCW, false},
    };
    const double eye[3] = {16, -10, 12}, at[3] = {16, 16, 1};
    for (const Cas& c : cas) {
        const auto poser = [&] {
            vue(eye, at);
            if (c.parallele) {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glOrtho(-20, 20, -15, 15, -100, 100);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                gluLookAt(20, 0, 30, 16, 16, 0, 0, 0, 1);
            }
            if (c.culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            glCullFace(c.cote);
            glFrontFace(c.devant);
        };
        poser();
        glCallList(decor.liste());
        const Frame entiere = readFrame();

        poser();
        Frustum f;
        f.depuisGL();
        decor.dessiner(f, Vector3D(eye[0], eye[1], eye[2]));
        const unsigned envoyees = decor.faces();
        const Frame vue = readFrame();
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.nom;
        if (c.moinsDeFaces) {
            EXPECT_LT(envoyees, toutes * 2 / 3) << c.nom;
        } else {
            EXPECT_EQ(envoyees, toutes) << c.nom;
        }
        expectSame(std::string("faces ") + c.nom, vue, entiere);
        // The same blocks gathered as moving ones.
        poser();
        LotsMobiles lots;
        for (Objet* o : still)
            EXPECT_TRUE(lots.ajouter(o, f)) << c.nom;
        lots.vider();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.nom;
        expectSame(std::string("moving faces ") + c.nom, readFrame(), entiere);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        // The blocks are on the picture, not only the clear colour.
        long long autres = 0;
        for (std::size_t i = 0; i + 2 < vue.rgb.size(); i += 3)
            autres += vue.rgb[i] != entiere.rgb[0] || vue.rgb[i + 2] != entiere.rgb[2] ? 1 : 0;
        EXPECT_GT(autres, static_cast<long long>(vue.rgb.size() / 3 / 50)) << c.nom;
    }
}

TEST_F(FrameReferenceGl, SkySunMoonAndRainKeepTheirPicture)
{
    for (const char* face : {"back", "bottom", "top"}) {
        writePicture(std::string("data/skybox/Reference/") + face + ".png", ramp(60, 110, 240));
        writePicture(std::string("data/skybox/night/") + face + ".png", ramp(20, 20, 70));
    }
    // The rain's own picture (whatever an earlier test left there).
    writePicture("data/textures/a1.jpg", ramp(180, 200, 255));
    // The glow is drawn with the lighting the sky leaves on: start from the
    // same lights and material whatever ran before.
    etatNeutre();
    std::srand(11);
    Skybox sky;
    sky.active("Reference");
    sky.addMeteo("stars");
    sky.addMeteo("sun");
    sky.addMeteo("rainy");
    sky.setTime("day");
    testsupport::CapturedErrors capture;
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    capture.end();
    const Vector3D sun = sky.getSoleil().getPos();
    const Vector3D player(10, 10, 2);
    struct Look
    {
        const char* name;
        const char* moment;
        double dx, dy, dz;  // where the eye looks from the player
    };
    const Look looks[] = {
        {"ciel_soleil", "day", sun.X - player.X, sun.Y - player.Y, sun.Z - player.Z},
        {"ciel_pluie", "day", 3, 8, 4},
        {"ciel_lune", "night", sun.X - player.X, sun.Y - player.Y, sun.Z - player.Z},
    };
    for (const Look& l : looks) {
        sky.setTime(l.moment);
        const double eye[3] = {player.X, player.Y, player.Z};
        const double at[3] = {player.X + l.dx, player.Y + l.dy, player.Z + l.dz};
        presgl::beginFrame(0, 0, 0, eye, at);
        // A frame's order: the glow's picture first, the sky, the glow, the weather.
        sky.soleilRender();
        glMatrixMode(GL_MODELVIEW);
        sky.draw(player);
        sky.soleilBlur();
        sky.meteosDraw(player);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectKept(l.name, readFrame());
    }
    sky.clearMeteos();
}

// The glow's picture is left out only where it could only be black (the
// sun out of view, the window cleared black): looking at the sun, beside it
// and away from it, the frame is the one the full glow pass draws.
TEST_F(FrameReferenceGl, GlowPictureLeftOutOnlyWhenItWouldBeBlack)
{
    for (const char* face : {"back", "bottom", "top"})
        writePicture(std::string("data/skybox/Reference/") + face + ".png", ramp(60, 110, 240));
    etatNeutre();
    Skybox sky;
    sky.active("Reference");
    sky.addMeteo("sun");
    testsupport::CapturedErrors capture;
    sky.setTime("day");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    capture.end();
    ASSERT_TRUE(sky.lueurActive());
    const Vector3D sun = sky.getSoleil().getPos();
    const Vector3D player(10, 10, 2);
    const Vector3D vers = sun - player;
    const struct
    {
        const char* name;
        Vector3D regard;
    } looks[] = {
        {"face", vers},
        {"beside", Vector3D(vers.Y, -vers.X, vers.Z * 0.6)},
        {"away", Vector3D(-vers.X, -vers.Y, 5)},
    };
    for (const auto& l : looks) {
        Frame frames[2];
        for (int noir = 0; noir < 2; ++noir) {
            etatNeutre();
            const double eye[3] = {player.X, player.Y, player.Z};
            const double at[3] = {player.X + l.regard.X, player.Y + l.regard.Y, player.Z + l.regard.Z};
            presgl::beginFrame(0, 0, 0, eye, at);
            sky.soleilRender(noir == 1);
            glMatrixMode(GL_MODELVIEW);
            sky.draw(player);
            sky.soleilBlur();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            frames[noir] = readFrame();
        }
        expectSame(std::string("lueur_") + l.name, frames[1], frames[0]);
    }
    sky.clearMeteos();
}

} // namespace

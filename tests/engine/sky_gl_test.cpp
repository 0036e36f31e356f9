#include "engine/Aldisplay.h"
#include "engine/Lights.h"
#include "engine/Meteo.h"
#include "engine/Nuage.h"
#include "engine/Skybox.h"
#include "engine/Texture.h"
#include "engine/PresentationGl.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace {

using presgl::beginFrame;
using presgl::near;

class SkyGl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Day: blue sky; night: dark navy; dusk: orange. A second folder is green.
        for (const char* face : {"back", "bottom", "top"}) {
            const std::string f = std::string(face) + ".png";
            ASSERT_TRUE(presgl::writePicture("data/skybox/Grove/" + f, 40, 80, 230));
            ASSERT_TRUE(presgl::writePicture("data/skybox/Meadow/" + f, 20, 200, 40));
            ASSERT_TRUE(presgl::writePicture("data/skybox/night/" + f, 10, 10, 40));
            ASSERT_TRUE(presgl::writePicture("data/skybox/twillight/" + f, 230, 120, 30));
        }
    }
    void SetUp() override
    {
        while (glGetError() != GL_NO_ERROR) {
        }
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDisable(GL_FOG);
    }

    // Draws the sky around the eye at the origin looking at `at`, the way a
    // frame does it.
    gltest::Rgb frameCentre(Skybox& sky, const double at[3], std::vector<unsigned char>* all = nullptr)
    {
        const double eye[3] = {0, 0, 0};
        beginFrame(0, 0, 0, eye, at);
        sky.soleilRender();
        // The glow pass cleared the frame: set the view again as the frame does.
        glMatrixMode(GL_MODELVIEW);
        sky.draw(Vector3D(0, 0, 0));
        sky.soleilBlur();
        sky.meteosDraw(Vector3D(0, 0, 0));
        const std::vector<unsigned char> px = gltest::readPixels();
        if (all)
            *all = px;
        return gltest::pixel(px, gltest::kWidth / 2, gltest::kHeight / 2);
    }
};

TEST_F(SkyGl, SkyPicturesByTimeOfDay)
{
    Skybox sky;
    sky.active("Grove");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    ASSERT_TRUE(sky.isLoaded());
    const double horizon[3] = {-1, 0.3, 0.2};  // away from the sun
    EXPECT_TRUE(near(frameCentre(sky, horizon), 40, 80, 230));
    sky.setTime("night");
    EXPECT_TRUE(near(frameCentre(sky, horizon), 10, 10, 40));
    sky.setTime("dusk");
    EXPECT_TRUE(near(frameCentre(sky, horizon), 230, 120, 30));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(SkyGl, ANewFolderShowsItsOwnPicturesAndANewContextReloads)
{
    Skybox sky;
    sky.active("Grove");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    sky.clearMeteos();
    sky.active("Meadow");  // the next map names another sky
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    const double horizon[3] = {-1, 0.3, 0.2};
    EXPECT_TRUE(near(frameCentre(sky, horizon), 20, 200, 40));
    EXPECT_TRUE(glIsTexture(sky.textureName(0, 0)));

    // A video mode change makes a new GL context: the same sky loads its
    // pictures again at its next initialisation.
    Aldisplay& d = gltest::display();
    const unsigned generation = Aldisplay::contextGeneration();
    d.largeurt = gltest::kWidth;
    d.hauteurt = gltest::kHeight;
    ASSERT_TRUE(d.reinitialiserVideo());
    glEnable(GL_CULL_FACE);
    EXPECT_EQ(Aldisplay::contextGeneration(), generation + 1);
    EXPECT_TRUE(near(frameCentre(sky, horizon), 0, 0, 0, 0));  // nothing drawn from the old names
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    EXPECT_TRUE(near(frameCentre(sky, horizon), 20, 200, 40));
    EXPECT_TRUE(glIsTexture(sky.textureName(0, 0)));
}

TEST_F(SkyGl, ASkyNameLeavingItsFolderIsRefused)
{
    ASSERT_TRUE(presgl::writePicture("data/textures/back.png", 255, 0, 0));
    Skybox sky;
    sky.active("../textures");  // from a map's "skybox:" value
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    EXPECT_EQ(sky.textureName(0, 0), 0u);
    EXPECT_NE(sky.textureName(1, 0), 0u);  // the night set is still there
    const double horizon[3] = {-1, 0.3, 0.2};
    EXPECT_TRUE(near(frameCentre(sky, horizon), 255, 255, 255));  // a plain white face, not the picture
}

TEST_F(SkyGl, FogTakesTheHorizonAndChangesWithTheTimeOfDay)
{
    Skybox sky;
    sky.addMeteo("sunfog");
    ASSERT_TRUE(glIsEnabled(GL_FOG));
    struct Case
    {
        const char* moment;
        int r, g, b;
    };
    const Case cases[] = {{"day", 66, 99, 171}, {"dusk", 242, 99, 36}, {"night", 13, 31, 56}};
    for (const Case& c : cases) {
        sky.setTime(c.moment);
        const double eye[3] = {0, 0, 1}, at[3] = {100, 0, 1};
        beginFrame(0, 0, 0, eye, at);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_FOG);
        // A white wall far beyond the fog's end fills the horizon.
        glColor3ub(255, 255, 255);
        glBegin(GL_QUADS);
        glVertex3d(300, -400, -400);
        glVertex3d(300, 400, -400);
        glVertex3d(300, 400, 400);
        glVertex3d(300, -400, 400);
        glEnd();
        // A near wall at 20 keeps most of its own colour.
        glBegin(GL_QUADS);
        glVertex3d(20, -1, 0);
        glVertex3d(20, 1, 0);
        glVertex3d(20, 1, 2);
        glVertex3d(20, -1, 2);
        glEnd();
        const std::vector<unsigned char> px = gltest::readPixels();
        EXPECT_TRUE(near(gltest::pixel(px, 10, gltest::kHeight / 2), c.r, c.g, c.b, 3)) << c.moment;
        const gltest::Rgb nearWall = gltest::pixel(px, gltest::kWidth / 2, gltest::kHeight / 2);
        EXPECT_GT(nearWall.r + nearWall.g + nearWall.b, 3 * 200) << c.moment;
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
    }
    sky.clearMeteos();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(SkyGl, SunByDayMoonAndStarsByNight)
{
    Skybox sky;
    sky.active("Grove");
    sky.addMeteo("stars");
    sky.addMeteo("sun");
    sky.setTime("day");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    ASSERT_TRUE(sky.getSoleil().hasGlow());
    const Vector3D sun = sky.getSoleil().getPos();
    const double atSun[3] = {sun.X, sun.Y, sun.Z};

    // The sun and its glow shine over the blue day sky.
    std::vector<unsigned char> px;
    const gltest::Rgb day = frameCentre(sky, atSun, &px);
    EXPECT_GE(day.r, 240);
    EXPECT_GE(day.g, 240);
    const gltest::Rgb daySky = gltest::pixel(px, 20, gltest::kHeight / 2);
    EXPECT_GT(daySky.b, daySky.r + 80);
    EXPECT_GT(daySky.b, 200);

    // The moon over the dark night sky.
    sky.setTime("night");
    const gltest::Rgb night = frameCentre(sky, atSun, &px);
    EXPECT_GE(night.r, 240);
    EXPECT_GE(night.g, 240);
    EXPECT_GE(night.b, 240);
    const gltest::Rgb nightSky = gltest::pixel(px, 20, gltest::kHeight / 2);
    EXPECT_LT(nightSky.r + nightSky.g, 80);
    // Without the sun shown, nothing bright is drawn there.
    Skybox empty;
    empty.active("Grove");
    empty.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    const gltest::Rgb none = frameCentre(empty, atSun);
    EXPECT_TRUE(near(none, 40, 80, 230));

    // Stars: look closely (narrow view) at the first star of the dome.
    const Etoile& star = sky.getMeteos()[0].getEtoiles()[0];
    auto starFrame = [&](const char* moment) {
        sky.setTime(moment);
        const double eye[3] = {0, 0, 0};
        const double at[3] = {star.getPos().X, star.getPos().Y, star.getPos().Z};
        beginFrame(0, 0, 0, eye, at);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(0.5, static_cast<double>(gltest::kWidth) / gltest::kHeight, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        sky.meteosDraw(Vector3D(0, 0, 0));
        return presgl::countNear(gltest::readPixels(), 255, 245, 135, 10);
    };
    EXPECT_GT(starFrame("night"), 10);
    EXPECT_EQ(starFrame("day"), 0);
    sky.clearMeteos();
}

// A cloud sent as one mesh shows as its spheres drawn one by one as quadric
// spheres: lit the same, seen from outside with back faces culled, from
// the side and from below.
TEST_F(SkyGl, ACloudShowsAsItsQuadricSpheres)
{
    Meteo clouds;
    clouds.set("cloudy");
    clouds.initialiser();
    const Nuage& nuage = clouds.getNuages()[7];
    const Vector3D c = nuage.getPos();
    const auto image = [&](const Vector3D& oeil, bool quadriques) {
        const double eye[3] = {c.X + oeil.X, c.Y + oeil.Y, c.Z + oeil.Z};
        const double at[3] = {c.X, c.Y, c.Z};
        beginFrame(0, 0, 0, eye, at);
        glEnable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // A light from beside the eye.
        const GLfloat dir[4] = {static_cast<GLfloat>(oeil.X + 20), static_cast<GLfloat>(oeil.Y),
                                static_cast<GLfloat>(oeil.Z + 20), 0};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        if (quadriques) {
            glPushMatrix();
            glTranslated(c.X, c.Y, c.Z);
            GLUquadric* q = gluNewQuadric();
            for (const sphere_nuage& s : nuage.getSpheres()) {
                glPushMatrix();
                glTranslated(s.x, s.y, s.z);
                glRotated(s.rota, 0, 0, 1);
                gluSphere(q, s.taille, Nuage::kTranches, Nuage::kTranches);
                glPopMatrix();
            }
            gluDeleteQuadric(q);
            glPopMatrix();
        } else {
            Nuage n = nuage;
            n.dessiner();
        }
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        return gltest::readPixels();
    };
    for (const Vector3D& oeil : {Vector3D(0, -45, 8), Vector3D(30, 20, -25), Vector3D(-10, 5, -45)}) {
        const std::vector<unsigned char> mesh = image(oeil, false), ref = image(oeil, true);
        int allumes = 0, differents = 0;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = 0; x < gltest::kWidth; ++x) {
                const gltest::Rgb a = gltest::pixel(mesh, x, y), b = gltest::pixel(ref, x, y);
                allumes += b.r + b.g + b.b > 30;
                differents += !near(a, b.r, b.g, b.b, 24);
            }
        EXPECT_GT(allumes, gltest::kWidth * gltest::kHeight / 20) << oeil.X << " " << oeil.Y << " " << oeil.Z;
        EXPECT_LT(differents, allumes / 50) << differents << " of " << allumes << " at " << oeil.X << " " << oeil.Y << " " << oeil.Z;
    }
    clouds.clean();
}

// On its very first frame the rain falls around the player, far from the
// world's origin, in streaks that show.
TEST_F(SkyGl, FirstRainFrameShowsStreaksAroundAFarPlayer)
{
    Skybox sky;
    sky.addMeteo("rainy");
    const Vector3D player(500, 400, 10);
    const auto streaks = [&](const double eye[3], const double at[3]) {
        beginFrame(0, 0, 0, eye, at);
        sky.meteosDraw(player);
        // Half-transparent streaks over black, whatever the rain picture's colour.
        const std::vector<unsigned char> px = gltest::readPixels();
        int lit = 0;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = 0; x < gltest::kWidth; ++x) {
                const gltest::Rgb p = gltest::pixel(px, x, y);
                lit += p.r + p.g + p.b > 60 ? 1 : 0;
            }
        return lit;
    };
    // Looking up into the rain box above the player.
    const double fromPlayer[3] = {player.X, player.Y, player.Z};
    const double up[3] = {player.X, player.Y + 20, player.Z + 45};
    EXPECT_GT(streaks(fromPlayer, up), 300);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Nothing of it hangs over the origin.
    const double fromOrigin[3] = {0, 0, 10};
    const double upThere[3] = {0, 20, 55};
    EXPECT_EQ(streaks(fromOrigin, upThere), 0);
    sky.clearMeteos();
}

TEST_F(SkyGl, LightsShineOnlySevenAndSwitchOff)
{
    Lights lights;
    for (int i = 0; i < 9; ++i) {
        lights.addLight();
        lights.setR("last", 255 - i);
    }
    lights.shineAll();
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 253.0f / 255.0f);
    GLfloat position[4];
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[3], 1.0f);
    lights.delAll();
    for (int i = 0; i <= 7; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << i;
    EXPECT_TRUE(lights.getLights().empty());
    gltest::display().activelight(true);
}

} // namespace

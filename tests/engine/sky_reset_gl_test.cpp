// A sky given back in the state of a new one, and the GL state a screen keeps
// at its start and puts back at its end.
#include "engine/EtatGL.h"
#include "engine/PresentationGl.h"
#include "engine/Skybox.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// Each test starts with an empty GL error queue and captured stderr, so the error check in
// TearDown judges only what that test did. The pictures are written once for the whole suite,
// because each test loads the same ones.
class SkyResetGl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char* face : {"back", "bottom", "top"}) {
            const std::string f = std::string(face) + ".png";
            ASSERT_TRUE(presgl::writePicture("data/skybox/Reset/" + f, 40, 80, 230));
            ASSERT_TRUE(presgl::writePicture("data/skybox/night/" + f, 10, 10, 40));
            ASSERT_TRUE(presgl::writePicture("data/skybox/twillight/" + f, 230, 120, 30));
        }
        ASSERT_TRUE(presgl::writePicture("data/textures/a1.jpg", 200, 200, 255));
        ASSERT_TRUE(presgl::writePicture("data/textures/clouds.jpg", 250, 250, 250));
    }
    void SetUp() override
    {
        // glGetError hands back one error per call, so it is called until the queue is empty. An
        // error left by an earlier test would otherwise be blamed on this one.
        while (glGetError() != GL_NO_ERROR) {
        }
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        // Ends the capture begun in SetUp and drops its text. gtest allows one stderr capture at a
        // time, so the next SetUp depends on this.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // A failed ASSERT leaves the test body before its own clean-up, and fog still on would
        // tint what later tests draw.
        glDisable(GL_FOG);
    }
};

TEST_F(SkyResetGl, LibererFreesEverythingAndGivesANewSky)
{
    // The counts are taken before the sky exists and compared as differences, so objects still
    // held elsewhere in the process don't matter.
    const int listes = listesVivantes();
    const int textures = texturesVivantes();
    Skybox sky;
    sky.active("Reset");
    // These calls move the sky away from its defaults, so that the comparison with a fresh sky
    // below can fail if liberer forgets a field.
    sky.setSoleilPos(Vector3D(-300, -300, 10));
    sky.addMeteo("stars");
    sky.addMeteo("sun");
    sky.addMeteo("cloudy");
    sky.addMeteo("rainy");
    sky.addMeteo("snowfog");
    sky.setTime("dynamic");
    sky.setTime("dusk");
    sky.getSoleil().setDirecteur(Vector3D(2, 2, 0));
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    ASSERT_TRUE(sky.isLoaded());
    ASSERT_TRUE(sky.getSoleil().hasGlow());
    // Three sets of three pictures, the glow, rain and clouds; stars and 15 clouds.
    ASSERT_EQ(texturesVivantes(), textures + 12);
    // The fog adds neither a texture nor a list, so only GL_FOG shows that it is set.
    ASSERT_EQ(listesVivantes(), listes + 16);
    ASSERT_TRUE(glIsEnabled(GL_FOG));

    sky.liberer();
    EXPECT_EQ(texturesVivantes(), textures);
    EXPECT_EQ(listesVivantes(), listes);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    // The state of a sky just made.
    const Skybox fresh;
    // Most values are compared with a new Skybox rather than with literals, so a changed default
    // needs no change here.
    EXPECT_EQ(sky.isLoaded(), fresh.isLoaded());
    EXPECT_EQ(sky.getActive(), fresh.getActive());
    EXPECT_EQ(sky.getSolActive(), fresh.getSolActive());
    EXPECT_EQ(sky.getDynamic(), fresh.getDynamic());
    EXPECT_EQ(sky.getMoment(), fresh.getMoment());
    EXPECT_EQ(sky.getFog(), fresh.getFog());
    EXPECT_EQ(sky.getChemin(), fresh.getChemin());
    EXPECT_TRUE(sky.getMeteos().empty());
    EXPECT_FALSE(sky.getSoleil().hasGlow());
    EXPECT_EQ(sky.getSoleil().getPos(), Vector3D(280, 280, 200));
    EXPECT_EQ(sky.getSoleil().getDir(), Vector3D(0, 0, 1));
    EXPECT_EQ(sky.getSoleil().getType(), "");

    // It serves again as a new one: the pictures load anew.
    sky.active("Reset");
    // liberer gave the old texture names back, so this call has to load the pictures again. The
    // last count shows that a second round leaks no texture.
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    EXPECT_TRUE(sky.isLoaded());
    EXPECT_TRUE(sky.getSoleil().hasGlow());
    EXPECT_NE(sky.textureName(0, 0), 0u);
    sky.liberer();
    EXPECT_EQ(texturesVivantes(), textures);
}

// The glow needs both a sun and an active cube, while the nine face pictures outlive clearMeteos.
// The texture count therefore goes from 10 to 9 and back to 10.
TEST_F(SkyResetGl, TheGlowComesAndGoesWithTheCube)
{
    const int textures = texturesVivantes();
    Skybox sky;
    sky.active("Reset");
    sky.addMeteo("sun");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    ASSERT_TRUE(sky.getSoleil().hasGlow());
    // The next map has a sun and no cube.
    sky.clearMeteos();
    // clearMeteos switched the cube off and active is not called again, so initialiser must drop
    // the glow made for the previous map.
    sky.addMeteo("sun");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    EXPECT_FALSE(sky.getSoleil().hasGlow());
    // The pictures stay for a map that names the folder again; the glow is new.
    EXPECT_EQ(texturesVivantes(), textures + 9);
    sky.clearMeteos();
    sky.active("Reset");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    EXPECT_TRUE(sky.getSoleil().hasGlow());
    // 9 kept pictures + 1 new glow = 10. Loading the faces a second time beside the kept ones
    // would give 19.
    EXPECT_EQ(texturesVivantes(), textures + 10);
    sky.liberer();
}

TEST(EtatGlTest, RendreGivesBackWhatGarderFound)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A projection other than the identity, so that the glLoadIdentity after the keep is a real
    // change for rendre to undo.
    glOrtho(0, 10, 0, 10, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // The fog start is read, not set. Moving it by 50 later makes it differ whatever it was.
    GLfloat startAvant = 0;
    glGetFloatv(GL_FOG_START, &startAvant);

    EtatGL etat;
    etat.garder();
    ASSERT_TRUE(etat.garde());
    // A second keep does not replace the first.
    glEnable(GL_LIGHTING);
    // Lighting went on between the two calls. If this one replaced the first keep, rendre would
    // leave lighting on and the check below would fail.
    etat.garder();
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT3);
    glEnable(GL_FOG);
    glFogf(GL_FOG_START, startAvant + 50);
    glEnable(GL_BLEND);
    glClearColor(0.9f, 0.8f, 0.7f, 1);
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    etat.rendre();
    EXPECT_FALSE(etat.garde());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.1f);
    EXPECT_FLOAT_EQ(clear[2], 0.3f);
    GLfloat start = 0;
    glGetFloatv(GL_FOG_START, &start);
    EXPECT_FLOAT_EQ(start, startAvant);
    GLdouble after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(after[i], projection[i]) << i;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // Nothing kept: nothing given back, and the attribute stack is left alone.
    etat.rendre();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

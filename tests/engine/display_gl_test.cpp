/*
 * Checks the game window against the state that GL and SDL report: projection, lighting switch,
 * clearing, frame reading and a change of size. The tests work on the display returned by
 * gltest::display(), so GL state or a window size left by one can reach the next. That is why
 * leftover errors are drained before error checks and why the resize test ends by asking for the
 * usual size again.
 */
#include "engine/Aldisplay.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

TEST(Display, OpensAtTheSettingsSizeWithTheProjection)
{
    Aldisplay& d = gltest::display();
    EXPECT_EQ(d.largeur, gltest::kWidth);
    EXPECT_EQ(d.hauteur, gltest::kHeight);
    EXPECT_TRUE(d.videoReady());

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], gltest::kWidth);
    EXPECT_EQ(viewport[3], gltest::kHeight);

    // 70 degrees vertical, window aspect, near 0.01, far 1000.
    GLdouble m[16];
    // GL returns the matrix column by column: m[0] and m[5] scale x and y, while m[10] and m[14]
    // map depth from the near and far planes.
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // The projection uses half the vertical angle: 1 / tan(35 degrees) is about 1.428, and the x
    // scale is that divided by the aspect.
    const double f = 1.0 / std::tan(35.0 * M_PI / 180.0);
    const double aspect = static_cast<double>(gltest::kWidth) / gltest::kHeight;
    EXPECT_NEAR(m[5], f, 1e-6);
    EXPECT_NEAR(m[0], f / aspect, 1e-6);
    EXPECT_NEAR(m[10], (1000.0 + 0.01) / (0.01 - 1000.0), 1e-6);
    EXPECT_NEAR(m[14], 2 * 1000.0 * 0.01 / (0.01 - 1000.0), 1e-6);

    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    const char* caption = nullptr;
    SDL_WM_GetCaption(const_cast<char**>(&caption), nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption, "Orvane Keep");
}

TEST(Display, ActiveLightSwitchesLightingWithoutGlErrors)
{
    Aldisplay& d = gltest::display();
    // glGetError returns and clears one recorded error per call, so it is called until none is
    // left; otherwise an older error would fail the check below.
    while (glGetError() != GL_NO_ERROR) {
    }
    d.activelight(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.8f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    d.activelight(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
}

TEST(Display, ClearColourReachesTheFrame)
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const auto pixels = gltest::readPixels();
    const gltest::Rgb centre = gltest::pixel(pixels, gltest::kWidth / 2, gltest::kHeight / 2);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
}

// The frame reader of the GL tests leaves no GL error and no changed read
// state behind, so the error checks after it see only the code under test.
TEST(Display, ReadingTheFrameLeavesNoGlErrorNorState)
{
    gltest::display();
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint lectureAvant = 0;
    // Noted rather than assumed, since the initial read buffer depends on whether the context is
    // double-buffered.
    glGetIntegerv(GL_READ_BUFFER, &lectureAvant);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const auto pixels = gltest::readPixels();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The far corner shows that the read covers the frame up to its last row and column.
    const gltest::Rgb coin = gltest::pixel(pixels, gltest::kWidth - 1, gltest::kHeight - 1);
    EXPECT_EQ(coin.r, 0);
    EXPECT_EQ(coin.g, 255);
    EXPECT_EQ(coin.b, 0);
    GLint alignement = 0, lecture = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignement);
    glGetIntegerv(GL_READ_BUFFER, &lecture);
    // 4 is GL's initial pack alignment.
    EXPECT_EQ(alignement, 4);
    EXPECT_EQ(lecture, lectureAvant);
    // Puts back GL's initial clear colour, so that green does not stay set for later tests.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(Display, VideoChangeAppliesTheSizeAndKeepsTheSoundSwitches)
{
    Aldisplay& d = gltest::display();
    const std::string settings = gltest::workDir() + "/settings.txt";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the video change reads it. The last two values, 1 0, are the switches that must survive.
    std::ofstream(settings) << "320 240 0 0 1 0";

    // largeurt and hauteurt carry the size asked for; largeur and hauteur show it once the change
    // is applied.
    d.largeurt = 400;
    d.hauteurt = 300;
    ASSERT_TRUE(d.reinitialiserVideo());
    EXPECT_EQ(d.largeur, 400);
    EXPECT_EQ(d.hauteur, 300);
    std::stringstream written;
    written << std::ifstream(settings).rdbuf();
    EXPECT_EQ(written.str(), "400 300 0 0 1 0");

    // The switches are kept whatever the first four values hold.
    std::ofstream(settings) << "wide tall on off 0 1";
    // Keeps messages about the unreadable values out of the test output; their text is not
    // compared.
    testsupport::CapturedErrors capture;
    ASSERT_TRUE(d.reinitialiserVideo());
    capture.end();
    std::stringstream again;
    again << std::ifstream(settings).rdbuf();
    // The words for the size give way to 400 300, "on off" becomes 0 0, and the switches 0 1 are
    // kept.
    EXPECT_EQ(again.str(), "400 300 0 0 0 1");

    // A size out of range keeps the window as it is.
    d.largeurt = 0;
    d.hauteurt = 0;
    // The call returns true even for 0 by 0, so its result does not tell whether the asked size
    // was taken.
    ASSERT_TRUE(d.reinitialiserVideo());
    EXPECT_EQ(d.largeur, 400);

    // Back to the size the other tests expect.
    d.largeurt = gltest::kWidth;
    d.hauteurt = gltest::kHeight;
    ASSERT_TRUE(d.reinitialiserVideo());
}

} // namespace

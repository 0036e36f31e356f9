#include "engine/Bouton.h"
#include "engine/FreeType.h"
#include "engine/Gtexture.h"
#include "engine/Texte.h"
#include "engine/Texture.h"
#include "engine/PresentationGl.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using presgl::countNear;

const std::string kFont = std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF";

class TextGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();
        const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
        presgl::beginFrame(0, 0, 0, eye, at);
        ASSERT_TRUE(font.load(kFont, 16));
    }
    void TearDown() override
    {
        font.clean();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Bright pixels of any colour in a rectangle (x from the left, y from the bottom).
    static int lit(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const gltest::Rgb p = gltest::pixel(px, x, y);
                if (p.r + p.g + p.b > 150)
                    ++n;
            }
        return n;
    }

    // Draws a text in white with its pen at a quarter of the width and half
    // the height (80, 120), in the given font or the fixture's.
    static void dessiner(const std::string& texte, freetype::font_data* f)
    {
        Texte t;
        t.setTexte(texte);
        t.setX(0.25f);
        t.setY(0.5f);
        t.ini(gltest::kWidth, gltest::kHeight, f);
        t.draw(255, 255, 255);
    }
    void dessiner(const std::string& texte) { dessiner(texte, &font); }

    freetype::font_data font;
};

TEST_F(TextGl, TextIsDrawnWhereAsked)
{
    dessiner("HELLO");
    const auto px = gltest::readPixels();
    // Pen at (80, 120): the glyphs stand above it, right of it.
    EXPECT_GT(lit(px, 78, 118, 150, 140), 20);
    EXPECT_EQ(lit(px, 0, 0, gltest::kWidth, 110), 0);
    EXPECT_EQ(lit(px, 0, 0, 75, gltest::kHeight), 0);
    EXPECT_EQ(lit(px, 160, 0, gltest::kWidth, gltest::kHeight), 0);
    EXPECT_EQ(lit(px, 0, 145, gltest::kWidth, gltest::kHeight), 0);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(TextGl, SecondLineOneTwentiethLower)
{
    dessiner("HI # HI");
    const auto px = gltest::readPixels();
    // Line 2's pen is 12 pixels lower (240 / 20).
    EXPECT_GT(lit(px, 78, 120, 110, 132), 10);
    EXPECT_GT(lit(px, 78, 108, 110, 119), 5);
    EXPECT_EQ(lit(px, 0, 0, gltest::kWidth, 100), 0);
}

TEST_F(TextGl, AMissingFontDrawsNoTextAndGoesOn)
{
    freetype::font_data missing;
    EXPECT_FALSE(missing.load("data/fonts/missing.TTF", 16));
    dessiner("HELLO", &missing);
    EXPECT_EQ(lit(gltest::readPixels(), 0, 0, gltest::kWidth, gltest::kHeight), 0);
}

TEST_F(TextGl, ReloadingAFontFreesTheOldGlyphs)
{
    const GLuint firstList = font.list_base;
    const GLuint firstTexture = font.textures.at(65);
    ASSERT_TRUE(glIsList(firstList));
    ASSERT_TRUE(font.load(kFont, 16));
    EXPECT_TRUE(font.list_base == firstList || !glIsList(firstList));
    EXPECT_TRUE(font.textures.at(65) == firstTexture || !glIsTexture(firstTexture));
    // Texts drawn after the reload still show.
    dessiner("HELLO");
    EXPECT_GT(lit(gltest::readPixels(), 78, 118, 150, 140), 20);
}

TEST_F(TextGl, ButtonShowsItsHoverColourAndKeepsAUsableProjection)
{
    ASSERT_TRUE(presgl::writePicture("data/textures/icon.png", 255, 0, 0));
    Gtexture cache;
    cache.addTexture("data/textures/icon.png");

    Bouton b;
    b.texte = "PLAY";
    b.m_x = 0.4;
    b.m_y = 0.5;
    b.ini(gltest::kWidth, gltest::kHeight, &font);
    b.display();
    auto px = gltest::readPixels();
    EXPECT_GT(countNear(px, 0, 112, 48, 20), 5);
    EXPECT_EQ(countNear(px, 200, 200, 200, 20), 0);

    const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
    presgl::beginFrame(0, 0, 0, eye, at);
    b.selec = true;  // under the mouse
    b.display();
    px = gltest::readPixels();
    EXPECT_GT(countNear(px, 200, 200, 200, 20), 5);
    EXPECT_EQ(countNear(px, 0, 112, 48, 20), 0);

    // With its icon: drawn 0.1 of the width left of the text, and the view
    // left behind is the usual 70-degree one.
    presgl::beginFrame(0, 0, 0, eye, at);
    b.selec = false;
    b.m_texture = cache.getTexture("data/textures/icon.png");
    b.display();
    px = gltest::readPixels();
    EXPECT_TRUE(presgl::near(gltest::pixel(px, 96, 120), 255, 0, 0, 10));
    EXPECT_TRUE(presgl::near(gltest::pixel(px, 96, 160), 0, 0, 0, 0));
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    const double f = 1.0 / std::tan(35.0 * M_PI / 180.0);
    EXPECT_NEAR(m[5], f, 1e-6);
    EXPECT_NEAR(m[0], f * gltest::kHeight / gltest::kWidth, 1e-6);
    b.colImage = true;
    EXPECT_TRUE(b.click(96, 120, "gauche"));  // the icon's hit box
    cache.delAll();
}

} // namespace

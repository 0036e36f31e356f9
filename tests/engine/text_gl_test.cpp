#include "engine/Bouton.h"
#include "engine/FreeType.h"
#include "engine/Gtexture.h"
#include "engine/Texte.h"
#include "engine/Texture.h"
#include "engine/PresentationGl.h"
#include "support/GlTestWindow.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

TEST_F(TextGl, RecordsOfOneFontAtOneHeightShareTheirGlyphsUntilTheLastLetsGo)
{
    freetype::font_data meme, plusGrand;
    ASSERT_TRUE(meme.load(kFont, 16));
    ASSERT_TRUE(plusGrand.load(kFont, 24));
    EXPECT_EQ(meme.list_base, font.list_base);
    EXPECT_EQ(meme.textures, font.textures);
    EXPECT_NE(plusGrand.list_base, font.list_base);

    const GLuint base = font.list_base;
    const GLuint lettre = font.textures.at(65);
    font.clean();
    EXPECT_FALSE(font.loaded());
    // The other record still draws with them.
    ASSERT_TRUE(glIsList(base));
    ASSERT_TRUE(glIsTexture(lettre));
    dessiner("HELLO", &meme);
    EXPECT_GT(lit(gltest::readPixels(), 78, 118, 150, 140), 20);

    meme.clean();
    EXPECT_FALSE(glIsList(base));
    EXPECT_FALSE(glIsTexture(lettre));
    const GLuint autreBase = plusGrand.list_base;
    EXPECT_TRUE(glIsList(autreBase));
    plusGrand.clean();
    EXPECT_FALSE(glIsList(autreBase));

    // Loaded again, the font is made afresh.
    ASSERT_TRUE(font.load(kFont, 16));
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

// A picture red on its left half and blue on its right half, with a white
// top row: where its colours land on the frame says which way it is drawn.
bool writeHalves(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    if (!s)
        return false;
    SDL_Rect left{0, 0, 8, 16}, right{8, 0, 8, 16}, top{0, 0, 16, 6};
    SDL_FillRect(s, &left, SDL_MapRGB(s->format, 255, 0, 0));
    SDL_FillRect(s, &right, SDL_MapRGB(s->format, 0, 0, 255));
    SDL_FillRect(s, &top, SDL_MapRGB(s->format, 255, 255, 255));
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Icons of texts, of turning texts and of buttons show the picture as it is
// authored: its left half on the left, its top row at the top.
TEST_F(TextGl, IconsShowThePictureTheRightWayRound)
{
    ASSERT_TRUE(writeHalves("data/textures/halves.png"));
    Gtexture cache;
    cache.addTexture("data/textures/halves.png");
    Texture* icone = cache.getTexture("data/textures/halves.png");
    ASSERT_NE(icone, nullptr);
    const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};

    // Text icon: a 30-unit square (15 pixels at 320 x 240) from 0.05 left of the text.
    Texte t;
    t.setX(0.5f);
    t.setY(0.5f);
    t.ini(gltest::kWidth, gltest::kHeight, &font);
    t.m_texture = icone;
    presgl::beginFrame(0, 0, 0, eye, at);
    t.draw(255, 255, 255);
    auto px = gltest::readPixels();
    const int x0 = static_cast<int>((0.5 - 0.05) * gltest::kWidth), y0 = gltest::kHeight / 2;
    EXPECT_TRUE(presgl::near(gltest::pixel(px, x0 + 3, y0 + 5), 255, 0, 0, 20)) << "left half on the left";
    EXPECT_TRUE(presgl::near(gltest::pixel(px, x0 + 11, y0 + 5), 0, 0, 255, 20)) << "right half on the right";
    EXPECT_TRUE(presgl::near(gltest::pixel(px, x0 + 7, y0 + 13), 255, 255, 255, 40)) << "top row at the top";

    // Turning icon (the saving icon), at no rotation yet but centred.
    t.setRota(0.001f);
    presgl::beginFrame(0, 0, 0, eye, at);
    t.draw(255, 255, 255);
    px = gltest::readPixels();
    EXPECT_TRUE(presgl::near(gltest::pixel(px, x0 - 4, y0 - 2), 255, 0, 0, 20));
    EXPECT_TRUE(presgl::near(gltest::pixel(px, x0 + 4, y0 - 2), 0, 0, 255, 20));
    EXPECT_TRUE(presgl::near(gltest::pixel(px, x0, y0 + 5), 255, 255, 255, 40));

    // Button icon: 60 x 60 pixels centred 0.1 of the width left of the text.
    Bouton b;
    b.texte = "PLAY";
    b.m_x = 0.5;
    b.m_y = 0.5;
    b.ini(gltest::kWidth, gltest::kHeight, &font);
    b.m_texture = icone;
    presgl::beginFrame(0, 0, 0, eye, at);
    b.display();
    px = gltest::readPixels();
    const int cx = static_cast<int>((0.5 - 0.1) * gltest::kWidth);
    EXPECT_TRUE(presgl::near(gltest::pixel(px, cx - 15, y0 - 10), 255, 0, 0, 20)) << "left half on the left";
    EXPECT_TRUE(presgl::near(gltest::pixel(px, cx + 15, y0 - 10), 0, 0, 255, 20)) << "right half on the right";
    EXPECT_TRUE(presgl::near(gltest::pixel(px, cx, y0 + 25), 255, 255, 255, 40)) << "top row at the top";
    cache.delAll();
}

// Screens drawn over a frozen scene give their buttons a halo: the text in
// its own colour stays readable even over a scene of that very colour, in
// both the plain and the hovered colour.
TEST_F(TextGl, ButtonHaloKeepsItsTextReadableOverAnyScene)
{
    const struct
    {
        bool hovered;
        int r, g, b;  // the text's colour, and the scene's
    } cas[] = {{false, 0, 112, 48}, {true, 200, 200, 200}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.hovered ? "hovered" : "plain");
        for (bool halo : {false, true}) {
            Bouton b;
            b.texte = "Resume";
            b.m_x = -0.5;
            b.m_y = 0.5;
            b.selec = c.hovered;
            b.contour = halo;
            b.ini(gltest::kWidth, gltest::kHeight, &font);
            const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
            presgl::beginFrame(c.r / 255.0, c.g / 255.0, c.b / 255.0, eye, at);
            b.display();
            const auto px = gltest::readPixels();
            // Pixels that stand out from the scene around the text.
            int contraste = 0;
            for (int y = 110; y < 145; ++y)
                for (int x = 100; x < 220; ++x) {
                    const gltest::Rgb p = gltest::pixel(px, x, y);
                    contraste += std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 150;
                }
            if (halo)
                EXPECT_GT(contraste, 60);
            else
                EXPECT_LT(contraste, 5) << "the scene's own colour hides the bare text";
        }
    }
}

} // namespace

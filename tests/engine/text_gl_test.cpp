#include "engine/Bouton.h"
#include "engine/FreeType.h"
#include "engine/Gtexture.h"
#include "engine/Texte.h"
#include "engine/Texture.h"
#include "engine/PresentationGl.h"
#include "support/GlTestWindow.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using presgl::countNear;

using gltest::kFont;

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

// A text of any number of lines (a line every 12 pixels in this 320 x 240
// window) hands the printer only the lines that reach into the window, counted
// in glyphs: those whose pen lies inside it, give or take the line on either
// side whose glyphs may reach in.
TEST_F(TextGl, OnlyTheLinesThatReachIntoTheWindowAreDrawn)
{
    const struct
    {
        float y;
        int lignes;
        int auMoins, auPlus;  // lines drawn
    } cas[] = {
        {0.5f, 2, 2, 2},             // pens at 120 and 108
        {0.5f, 100000, 11, 12},      // pens from 120 down to 0: lines 0 to 10
        {3.0f, 100000, 21, 23},      // pens from 720 down: lines 40 to 60 lie in the window
        {-1.0f, 100000, 0, 0},       // all below
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.y) + ", " + std::to_string(c.lignes) + " lines");
        std::string texte = "HI";
        for (int i = 1; i < c.lignes; ++i)
            texte += " # HI";
        Texte t;
        t.setTexte(texte);
        t.setX(0.25f);
        t.setY(c.y);
        t.ini(gltest::kWidth, gltest::kHeight, &font);
        const double oeil[3] = {0, 0, 0}, vers[3] = {1, 0, 0};
        presgl::beginFrame(0, 0, 0, oeil, vers);
        const std::size_t avant = freetype::glyphesDessines();
        t.draw(255, 255, 255);
        const std::size_t glyphes = freetype::glyphesDessines() - avant;
        EXPECT_GE(glyphes, 2u * static_cast<std::size_t>(c.auMoins));
        EXPECT_LE(glyphes, 2u * static_cast<std::size_t>(c.auPlus));
    }
    // A line whose pen lies just below the bottom edge still shows its top.
    Texte t;
    t.setTexte("HI # HI");
    t.setX(0.25f);
    t.setY(10.0f / gltest::kHeight);
    t.ini(gltest::kWidth, gltest::kHeight, &font);
    const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
    presgl::beginFrame(0, 0, 0, eye, at);
    t.draw(255, 255, 255);
    EXPECT_GT(lit(gltest::readPixels(), 78, 0, 110, 3), 0);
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
    const GLuint first = font.texture;
    ASSERT_TRUE(glIsTexture(first));
    ASSERT_TRUE(font.load(kFont, 16));
    EXPECT_TRUE(font.texture == first || !glIsTexture(first));
    // Texts drawn after the reload still show.
    dessiner("HELLO");
    EXPECT_GT(lit(gltest::readPixels(), 78, 118, 150, 140), 20);
}

TEST_F(TextGl, RecordsOfOneFontAtOneHeightShareTheirGlyphsUntilTheLastLetsGo)
{
    freetype::font_data meme, plusGrand;
    ASSERT_TRUE(meme.load(kFont, 16));
    ASSERT_TRUE(plusGrand.load(kFont, 24));
    EXPECT_EQ(meme.texture, font.texture);
    EXPECT_NE(plusGrand.texture, font.texture);

    const GLuint glyphes = font.texture;
    font.clean();
    EXPECT_FALSE(font.loaded());
    // The other record still draws with them.
    ASSERT_TRUE(glIsTexture(glyphes));
    dessiner("HELLO", &meme);
    EXPECT_GT(lit(gltest::readPixels(), 78, 118, 150, 140), 20);

    meme.clean();
    EXPECT_FALSE(glIsTexture(glyphes));
    const GLuint autres = plusGrand.texture;
    EXPECT_TRUE(glIsTexture(autres));
    plusGrand.clean();
    EXPECT_FALSE(glIsTexture(autres));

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

// A line drawn glyph by glyph the way text used to be drawn: each glyph
// rendered by FreeType into a texture of its own (power-of-two sides, the
// picture in its top-left corner), one quad per glyph from the pen, the pen
// moved by the glyph's advance. White, blended by its coverage, under the
// model-view matrix in force, with the pen at window pixel (x, y).
void dessinerGlypheParGlyphe(const std::string& fichier, unsigned hauteur, float x, float y,
                             const std::string& ligne)
{
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, fichier.c_str(), 0, &face), 0);
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(hauteur) * 64, static_cast<FT_F26Dot6>(hauteur) * 64, 96, 96);

    GLint vue[4];
    glGetIntegerv(GL_VIEWPORT, vue);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(vue[0], vue[2], vue[1], vue[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glMultMatrixf(m);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    std::vector<GLuint> noms;
    for (char c : ligne) {
        ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<unsigned char>(c)), FT_LOAD_DEFAULT), 0);
        FT_Glyph glyph;
        ASSERT_EQ(FT_Get_Glyph(face->glyph, &glyph), 0);
        ASSERT_EQ(FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1), 0);
        const auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const int bw = static_cast<int>(bg->bitmap.width), rows = static_cast<int>(bg->bitmap.rows);
        const int w = freetype::next_p2(bw), h = freetype::next_p2(rows);
        std::vector<GLubyte> data(static_cast<size_t>(2) * w * h, 0);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < bw; ++i)
                data[2 * (i + j * w)] = data[2 * (i + j * w) + 1] = bg->bitmap.buffer[i + bg->bitmap.pitch * j];
        GLuint nom = 0;
        glGenTextures(1, &nom);
        noms.push_back(nom);
        glBindTexture(GL_TEXTURE_2D, nom);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Read beyond its side, a glyph shows nothing, not its other side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, data.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const float s1 = static_cast<float>(bw) / w, t1 = static_cast<float>(rows) / h;
        const float x0 = static_cast<float>(bg->left), y0 = static_cast<float>(bg->top - rows);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(x0, y0 + rows);
        glTexCoord2f(0, t1);
        glVertex2f(x0, y0);
        glTexCoord2f(s1, t1);
        glVertex2f(x0 + bw, y0);
        glTexCoord2f(s1, 0);
        glVertex2f(x0 + bw, y0 + rows);
        glEnd();
        glTranslatef(static_cast<GLfloat>(face->glyph->advance.x >> 6), 0, 0);
        FT_Done_Glyph(glyph);
    }
    glDeleteTextures(static_cast<GLsizei>(noms.size()), noms.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_BLEND);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The font's glyphs share one texture and a line is one batch of quads: the
// pixels are those the glyphs drew one texture at a time, at the font's own
// size and shrunk as buttons draw them. Shrunk, a glyph read beyond its edge
// shows nothing: a texture each wrapped round there, and a glyph whose side
// filled its texture (the "l" here) showed a trace of its other side.
TEST_F(TextGl, OneTextureForTheGlyphsDrawsTheSamePixelsAsATextureEach)
{
    const std::string ligne = "Quit gWl,i.j?";
    for (const float echelle : {1.0f, 0.5f}) {
        SCOPED_TRACE(echelle);
        const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
        presgl::beginFrame(0, 0, 0, eye, at);
        glLoadIdentity();
        glScalef(echelle, echelle, 1);
        // print() leaves out the last character it is given.
        freetype::print(font, 40, 120, ligne + " ");
        const auto atlas = gltest::readPixels();

        presgl::beginFrame(0, 0, 0, eye, at);
        glLoadIdentity();
        glScalef(echelle, echelle, 1);
        dessinerGlypheParGlyphe(kFont, 16, 40, 120, ligne);
        const auto avant = gltest::readPixels();

        ASSERT_EQ(atlas.size(), avant.size());
        int allumes = 0, differents = 0, ecart = 0;
        for (size_t k = 0; k < avant.size(); ++k) {
            allumes += avant[k] > 40;
            const int d = std::abs(static_cast<int>(atlas[k]) - static_cast<int>(avant[k]));
            differents += d > 2;
            ecart = std::max(ecart, d);
        }
        EXPECT_GT(allumes, 150) << "the line shows";
        EXPECT_EQ(differents, 0) << "largest difference " << ecart;
    }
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

#include "engine/FreeType.h"

#include "engine/DataPath.h"
#include "engine/Aldisplay.h"
#include "engine/Texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <GL/glu.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace freetype {

namespace {

constexpr int kGlyphs = 128;
constexpr size_t kMaxPrinted = 255;

// The glyph sets loaded, with the number of records holding each: the HUD,
// the dialogue box and the play's own texts all use the same font at the same
// height, and one set of 128 textures and lists serves them all.
struct GlyphesPartages
{
    std::string fichier;
    unsigned hauteur = 0;
    unsigned generation = 0;
    GLuint list_base = 0;
    std::vector<GLuint> textures;
    Mesures mesures;
    int detenteurs = 0;
};

// Never destroyed: a record may let go of its glyphs from a destructor run
// at exit, after the statics made later than it are gone.
std::vector<GlyphesPartages>& glyphesPartages()
{
    static auto* sets = new std::vector<GlyphesPartages>;
    return *sets;
}

// Builds the texture and the display list of one character; notes how far
// it moves the pen and how far it reaches above and below the baseline.
void make_dlist(FT_Face face, char ch, GLuint list_base, GLuint* tex_base, Mesures& mesures)
{
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<unsigned char>(ch)), FT_LOAD_DEFAULT))
        throw std::runtime_error("FT_Load_Glyph failed");
    FT_Glyph glyph;
    if (FT_Get_Glyph(face->glyph, &glyph))
        throw std::runtime_error("FT_Get_Glyph failed");
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
        FT_Done_Glyph(glyph);
        throw std::runtime_error("FT_Get_Glyph failed");
    }
    FT_BitmapGlyph bitmap_glyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmap_glyph->bitmap;

    const int bw = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    const int width = next_p2(bw);
    const int height = next_p2(rows);
    std::vector<GLubyte> data(static_cast<size_t>(2) * width * height, 0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < bw; ++i) {
            const GLubyte v = bitmap.buffer[i + bitmap.pitch * j];
            data[2 * (i + j * width)] = v;
            data[2 * (i + j * width) + 1] = v;
        }

    const unsigned char c = static_cast<unsigned char>(ch);
    glBindTexture(GL_TEXTURE_2D, tex_base[c]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, data.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const double x = static_cast<double>(bw) / width;
    const double y = static_cast<double>(rows) / height;
    glNewList(list_base + c, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, tex_base[c]);
    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(bitmap_glyph->left), 0, 0);
    glTranslatef(0, static_cast<GLfloat>(bitmap_glyph->top - rows), 0);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2f(0, static_cast<GLfloat>(rows));
    glTexCoord2d(0, y);
    glVertex2f(0, 0);
    glTexCoord2d(x, y);
    glVertex2f(static_cast<GLfloat>(bw), 0);
    glTexCoord2d(x, 0);
    glVertex2f(static_cast<GLfloat>(bw), static_cast<GLfloat>(rows));
    glEnd();
    glPopMatrix();
    glTranslatef(static_cast<GLfloat>(face->glyph->advance.x >> 6), 0, 0);
    glEndList();

    mesures.avances[c] = static_cast<float>(face->glyph->advance.x >> 6);
    if (c > ' ' && bw > 0) {
        mesures.montee = std::max(mesures.montee, static_cast<float>(bitmap_glyph->top));
        mesures.descente = std::max(mesures.descente, static_cast<float>(rows - bitmap_glyph->top));
    }

    FT_Done_Glyph(glyph);
}

} // namespace

int next_p2(int a)
{
    int rval = 1;
    while (rval < a)
        rval <<= 1;
    return rval;
}

void font_data::clean()
{
    if (list_base != 0) {
        auto& sets = glyphesPartages();
        const auto set = std::find_if(sets.begin(), sets.end(), [this](const GlyphesPartages& g) {
            return g.list_base == list_base && g.generation == generation;
        });
        if (set != sets.end()) {
            if (--set->detenteurs > 0) {
                // Other records still draw with these glyphs.
                list_base = 0;
                textures.clear();
                mesures = Mesures{};
                return;
            }
            sets.erase(set);
        }
    }
    // Names of a GL context that no longer exists must not be deleted: the
    // new context may have given the same numbers to something else.
    if (list_base != 0 && generation == Aldisplay::contextGeneration() && glContextReady()) {
        glDeleteLists(list_base, kGlyphs);
        if (!textures.empty())
            glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }
    list_base = 0;
    textures.clear();
    mesures = Mesures{};
}

void font_data::init(const char* file, unsigned int height)
{
    clean();
    h = static_cast<float>(height);

    auto& sets = glyphesPartages();
    for (GlyphesPartages& g : sets)
        if (g.fichier == file && g.hauteur == height && g.generation == Aldisplay::contextGeneration()) {
            list_base = g.list_base;
            textures = g.textures;
            mesures = g.mesures;
            generation = g.generation;
            ++g.detenteurs;
            return;
        }

    FT_Library library;
    if (FT_Init_FreeType(&library))
        throw std::runtime_error("FT_Init_FreeType failed");
    FT_Face face;
    if (!regularFile(file, "font") || FT_New_Face(library, file, 0, &face)) {
        FT_Done_FreeType(library);
        throw std::runtime_error("FT_New_Face failed (there is probably a problem with your font file)");
    }
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(height) * 64, static_cast<FT_F26Dot6>(height) * 64, 96, 96);

    textures.assign(kGlyphs, 0);
    mesures = Mesures{};
    mesures.avances.assign(kGlyphs, 0);
    list_base = glGenLists(kGlyphs);
    glGenTextures(kGlyphs, textures.data());
    generation = Aldisplay::contextGeneration();
    try {
        for (int i = 0; i < kGlyphs; ++i)
            make_dlist(face, static_cast<char>(i), list_base, textures.data(), mesures);
    } catch (...) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        clean();
        throw;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    GlyphesPartages set;
    set.fichier = file;
    set.hauteur = height;
    set.generation = generation;
    set.list_base = list_base;
    set.textures = textures;
    set.mesures = mesures;
    set.detenteurs = 1;
    sets.push_back(std::move(set));
}

bool font_data::load(const std::string& file, unsigned int height)
{
    try {
        init(file.c_str(), height);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "can't load font " << file << ": " << e.what() << std::endl;
        clean();
        return false;
    }
}

float largeur(const font_data& font, const std::string& ligne)
{
    if (font.mesures.avances.size() < static_cast<size_t>(kGlyphs))
        return 0;
    // What print() draws of it: the last character is left out.
    const std::vector<std::string> lignes = printLines(ligne);
    float plusLarge = 0;
    for (const std::string& l : lignes) {
        float w = 0;
        for (char c : l) {
            const unsigned char u = static_cast<unsigned char>(c);
            w += font.mesures.avances[u < kGlyphs ? u : static_cast<unsigned char>('?')];
        }
        plusLarge = std::max(plusLarge, w);
    }
    return plusLarge;
}

void pushScreenCoordinateMatrix()
{
    glPushAttrib(GL_TRANSFORM_BIT);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(viewport[0], viewport[2], viewport[1], viewport[3]);
    glPopAttrib();
}

void pop_projection_matrix()
{
    glPushAttrib(GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

std::vector<std::string> printLines(const std::string& whole)
{
    std::vector<std::string> lines;
    const std::string text = whole.substr(0, kMaxPrinted);
    if (text.empty())
        return lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    // The printer never shows the last character it is given.
    std::string last = text.substr(start);
    if (!last.empty())
        last.pop_back();
    lines.push_back(last);
    return lines;
}

void print(const font_data& font, float x, float y, const std::string& text)
{
    if (!font.loaded() || font.generation != Aldisplay::contextGeneration())
        return;
    pushScreenCoordinateMatrix();
    const std::vector<std::string> lines = printLines(text);
    const float h = font.h / 0.63f;

    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glListBase(font.list_base);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);

    std::vector<GLubyte> codes;
    for (size_t i = 0; i < lines.size(); ++i) {
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(x, y - h * static_cast<float>(i), 0);
        glMultMatrixf(modelview);
        // The font has glyphs for 0 to 127 only: other bytes show as '?'.
        codes.clear();
        for (char c : lines[i]) {
            const unsigned char u = static_cast<unsigned char>(c);
            codes.push_back(u < kGlyphs ? u : static_cast<GLubyte>('?'));
        }
        if (!codes.empty())
            glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
        glPopMatrix();
    }
    glPopAttrib();
    pop_projection_matrix();
}

} // namespace freetype

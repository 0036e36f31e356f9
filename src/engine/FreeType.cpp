/*
 * Turns a font file into one texture holding 128 glyphs and prints text with it as textured quads.
 * init() renders each character through FreeType, packs the pictures into the texture and
 * registers the result in a shared list, where later records asking for the same file and height
 * find it and add themselves as holders. clean() gives a hold back, and the last holder deletes
 * the texture. Textures belong to the GL context that made them, so the context generation is
 * compared before one is shared, drawn with or deleted. Measuring and printing both split text
 * through printLines(), which keeps their results in step.
 */
#include "engine/FreeType.h"

#include "engine/DataPath.h"
#include "engine/Aldisplay.h"
#include "engine/Texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace freetype {

namespace {

// Character codes 0 to 127. The glyph and advance tables are indexed by code, so both must hold
// this many entries before use.
constexpr int kGlyphs = 128;

std::size_t g_glyphesDessines = 0;

// The glyph sets loaded, with the number of records holding each: the HUD,
// the dialogue box and the play's own texts all use the same font at the same
// height, and one texture of 128 glyphs serves them all.
struct GlyphesPartages
{
    std::string fichier;
    unsigned hauteur = 0;
    // The GL context the texture was made in; a texture name means nothing in another one.
    unsigned generation = 0;
    GLuint texture = 0;
    std::vector<Glyphe> glyphes;
    Mesures mesures;
    // The set stays in the list while this is above 0. Each init() that takes the set adds one and
    // each clean() removes one.
    int detenteurs = 0;
};

// Never destroyed: a record may let go of its glyphs from a destructor run
// at exit, after the statics made later than it are gone.
std::vector<GlyphesPartages>& glyphesPartages()
{
    static auto* sets = new std::vector<GlyphesPartages>;
    return *sets;
}

// One character's picture as FreeType renders it, with its place from the pen.
struct Image
{
    int largeur = 0, lignes = 0, gauche = 0, haut = 0;
    std::vector<GLubyte> valeurs;  // largeur x lignes, top row first
};

// Renders one character and records its advance in mesures, also raising the font's greatest
// height above and below the baseline. The caller must have sized mesures.avances first, since it
// is written by index. Throws when FreeType fails.
Image rendre(FT_Face face, char ch, Mesures& mesures)
{
    // A character the font lacks has index 0, which loads the font's missing-glyph picture and is
    // not an error.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<unsigned char>(ch)), FT_LOAD_DEFAULT))
        throw std::runtime_error("FT_Load_Glyph failed");
    FT_Glyph glyph;
    if (FT_Get_Glyph(face->glyph, &glyph))
        throw std::runtime_error("FT_Get_Glyph failed");
    // The final 1 makes FreeType free the outline glyph once it is converted. On failure the
    // outline is still held here, so it is released before throwing.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
        FT_Done_Glyph(glyph);
        throw std::runtime_error("FT_Get_Glyph failed");
    }
    FT_BitmapGlyph bitmap_glyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmap_glyph->bitmap;

    Image image;
    image.largeur = static_cast<int>(bitmap.width);
    image.lignes = static_cast<int>(bitmap.rows);
    image.gauche = bitmap_glyph->left;
    image.haut = bitmap_glyph->top;
    image.valeurs.resize(static_cast<size_t>(image.largeur) * image.lignes);
    // Rows in FreeType's bitmap are pitch bytes apart, which can be more than the width; the copy
    // is packed tight.
    for (int j = 0; j < image.lignes; ++j)
        for (int i = 0; i < image.largeur; ++i)
            image.valeurs[static_cast<size_t>(i + j * image.largeur)] = bitmap.buffer[i + bitmap.pitch * j];

    const unsigned char c = static_cast<unsigned char>(ch);
    // FreeType gives the advance in 64ths of a pixel: 640 becomes 10, and any fraction is dropped.
    mesures.avances[c] = static_cast<float>(face->glyph->advance.x >> 6);
    // Control codes can come out as the missing-glyph picture, which must not enlarge the measures
    // of real text.
    if (c > ' ' && image.largeur > 0) {
        mesures.montee = std::max(mesures.montee, static_cast<float>(image.haut));
        mesures.descente = std::max(mesures.descente, static_cast<float>(image.lignes - image.haut));
    }
    FT_Done_Glyph(glyph);
    return image;
}

// Lays the pictures in rows on one texture, a blank texel around each so that
// the linear filter reads nothing of a neighbour, and uploads it.
GLuint assembler(const std::vector<Image>& images, std::vector<Glyphe>& glyphes)
{
    constexpr int kMarge = 1;
    int cote = 64;
    int hauteur = 0;
    std::vector<std::pair<int, int>> places(images.size());
    // Tries widths of 64, 128 and so on until the rows fit in a height no greater than the width.
    // The height is rounded up to a power of two by itself, so the texture may be wider than tall.
    // The search stops at 4096 even if the rows are taller.
    for (;; cote *= 2) {
        int x = 0, y = 0, ligne = 0;
        for (size_t k = 0; k < images.size(); ++k) {
            const int w = images[k].largeur + 2 * kMarge, h = images[k].lignes + 2 * kMarge;
            // The next row starts below the tallest picture of this one. In a width of 64, a
            // picture needing 16 at x = 50 would reach 66, so it moves down.
            if (x + w > cote) {
                x = 0;
                y += ligne;
                ligne = 0;
            }
            places[k] = {x + kMarge, y + kMarge};
            x += w;
            ligne = std::max(ligne, h);
        }
        hauteur = next_p2(y + ligne);
        if (hauteur <= cote || cote >= 4096)
            break;
    }

    // Two bytes per texel, luminance and alpha. Zero leaves the margins fully transparent.
    std::vector<GLubyte> data(static_cast<size_t>(2) * cote * hauteur, 0);
    glyphes.assign(images.size(), Glyphe{});
    for (size_t k = 0; k < images.size(); ++k) {
        const Image& im = images[k];
        const int px = places[k].first, py = places[k].second;
        for (int j = 0; j < im.lignes; ++j)
            for (int i = 0; i < im.largeur; ++i) {
                const GLubyte v = im.valeurs[static_cast<size_t>(i + j * im.largeur)];
                // In a texture 64 wide, the first texel of a picture placed at (1, 1) is number
                // 65, hence byte 130.
                const size_t at = 2 * (static_cast<size_t>(px + i) + static_cast<size_t>(py + j) * cote);
                data[at] = v;
                data[at + 1] = v;
            }
        Glyphe& g = glyphes[k];
        // An empty picture, such as a space, keeps a width of 0: print() draws nothing for it but
        // still moves the pen.
        if (im.largeur == 0 || im.lignes == 0)
            continue;
        g.gauche = static_cast<float>(im.gauche);
        // The bottom edge relative to the baseline: a picture of 12 rows whose top is at 9 gives
        // -3, a descender.
        g.bas = static_cast<float>(im.haut - im.lignes);
        g.largeur = static_cast<float>(im.largeur);
        g.hauteur = static_cast<float>(im.lignes);
        g.s0 = static_cast<float>(px) / cote;
        g.s1 = static_cast<float>(px + im.largeur) / cote;
        // The rows were stored top first, so t0 is the glyph's upper edge and print() pairs it
        // with the higher y.
        g.t0 = static_cast<float>(py) / hauteur;
        g.t1 = static_cast<float>(py + im.lignes) / hauteur;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, cote, hauteur, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, data.data());
    // Back to GL's default, which other uploads may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return texture;
}

} // namespace

// The smallest power of two not below a: 100 gives 128, 64 stays 64, and 0 gives 1.
int next_p2(int a)
{
    int rval = 1;
    while (rval < a)
        rval <<= 1;
    return rval;
}

// Gives up this record's hold on its glyphs and leaves it empty. A second call finds texture 0 and
// has nothing to release.
void font_data::clean()
{
    if (texture != 0) {
        auto& sets = glyphesPartages();
        // The name alone would not do: a new context can hand out a number that an older set still
        // carries.
        const auto set = std::find_if(sets.begin(), sets.end(), [this](const GlyphesPartages& g) {
            return g.texture == texture && g.generation == generation;
        });
        if (set != sets.end()) {
            if (--set->detenteurs > 0) {
                // Other records still draw with these glyphs.
                texture = 0;
                glyphes.clear();
                mesures = Mesures{};
                return;
            }
            sets.erase(set);
        }
    }
    // Names of a GL context that no longer exists must not be deleted: the
    // new context may have given the same numbers to something else.
    if (texture != 0 && generation == Aldisplay::contextGeneration() && glContextReady())
        glDeleteTextures(1, &texture);
    texture = 0;
    glyphes.clear();
    mesures = Mesures{};
}

// Releases what the record held, then shares a matching set or builds one. Needs a current GL
// context. On failure it throws with the record already emptied, so the old font is gone too.
void font_data::init(const char* file, unsigned int height)
{
    clean();
    h = static_cast<float>(height);

    auto& sets = glyphesPartages();
    for (GlyphesPartages& g : sets)
        if (g.fichier == file && g.hauteur == height && g.generation == Aldisplay::contextGeneration()) {
            texture = g.texture;
            glyphes = g.glyphes;
            mesures = g.mesures;
            generation = g.generation;
            // Without this count, another record's clean() would delete the texture while this one
            // still draws with it.
            ++g.detenteurs;
            return;
        }

    FT_Library library;
    if (FT_Init_FreeType(&library))
        throw std::runtime_error("FT_Init_FreeType failed");
    FT_Face face;
    // The file is checked before FreeType opens it. No face exists on this path, so only the
    // library has to be freed.
    if (!regularFile(file, "font") || FT_New_Face(library, file, 0, &face)) {
        FT_Done_FreeType(library);
        throw std::runtime_error("FT_New_Face failed (there is probably a problem with your font file)");
    }
    // Sizes are in 64ths of a point at 96 dots per inch, so a height of 12 gives 12 * 96 / 72 = 16
    // pixels.
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(height) * 64, static_cast<FT_F26Dot6>(height) * 64, 96, 96);

    Mesures lues;
    lues.avances.assign(kGlyphs, 0);
    std::vector<Image> images;
    // FreeType's objects have no destructors, so both are freed by hand before the exception goes
    // on.
    try {
        for (int i = 0; i < kGlyphs; ++i)
            images.push_back(rendre(face, static_cast<char>(i), lues));
    } catch (...) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        throw;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    texture = assembler(images, glyphes);
    mesures = lues;
    generation = Aldisplay::contextGeneration();

    GlyphesPartages set;
    set.fichier = file;
    set.hauteur = height;
    set.generation = generation;
    set.texture = texture;
    set.glyphes = glyphes;
    set.mesures = mesures;
    set.detenteurs = 1;
    sets.push_back(std::move(set));
}

// The form of init() that does not pass on standard exceptions: it reports the failure and returns
// false. The record is then empty and print() ignores it.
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

// Width of the widest line, before any scaling by the model-view matrix. For "ab\nc" the last line
// loses its only character, so the result is the width of "ab". A font that is not loaded gives 0.
float largeur(const font_data& font, const std::string& ligne)
{
    if (font.mesures.avances.size() < static_cast<size_t>(kGlyphs))
        return 0;
    // What print() draws of it: the last character is left out.
    const std::vector<std::string> lignes = printLines(ligne);
    float plusLarge = 0;
    for (const std::string& l : lignes) {
        float w = 0;
        for (char c : l)
            w += avance(font, c);
        plusLarge = std::max(plusLarge, w);
    }
    return plusLarge;
}

// Bytes from 128 up get the advance of '?', the glyph print() shows for them.
float avance(const font_data& font, char c)
{
    if (font.mesures.avances.size() < static_cast<size_t>(kGlyphs))
        return 0;
    const unsigned char u = static_cast<unsigned char>(c);
    return font.mesures.avances[u < kGlyphs ? u : static_cast<unsigned char>('?')];
}

void pushScreenCoordinateMatrix()
{
    // Saves the matrix mode, so the caller's mode survives the switch to the projection stack.
    // Each call must be matched by pop_projection_matrix().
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

// Cuts the text to its printable length first, then splits it: "ab\ncd" gives "ab" and "c", and
// "ab\n" gives "ab" and an empty line. Empty text gives no lines.
std::vector<std::string> printLines(const std::string& whole)
{
    std::vector<std::string> lines;
    const std::string text = whole.substr(0, kCaracteresImprimes);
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

// Prints one text in the current GL colour by handing the batch version a single trace. Components
// are clamped first because GL can hold values outside 0 to 1; 0.5 becomes 128.
void print(const font_data& font, float x, float y, const std::string& text)
{
    Trace trace;
    trace.x = x;
    trace.y = y;
    trace.texte = text;
    GLfloat couleur[4] = {1, 1, 1, 1};
    glGetFloatv(GL_CURRENT_COLOR, couleur);
    for (int k = 0; k < 4; ++k)
        trace.couleur[k] = static_cast<GLubyte>(std::lround(std::clamp(couleur[k], 0.0f, 1.0f) * 255));
    print(font, {trace});
}

void print(const font_data& font, const std::vector<Trace>& traces)
{
    // A font from an earlier context is skipped, as its texture name may now belong to something
    // else.
    if (!font.loaded() || font.generation != Aldisplay::contextGeneration() ||
        font.glyphes.size() < static_cast<size_t>(kGlyphs))
        return;
    pushScreenCoordinateMatrix();
    // Distance between lines: a height of 12 gives about 19 pixels.
    const float h = font.h / 0.63f;

    // The blend function is not in these groups, so it stays as set below after the call.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The glyphs are placed by the model-view matrix in force, then moved to
    // their pen origin in window pixels: the corners are worked out here and
    // the whole batch is sent under an identity matrix.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glBegin(GL_QUADS);
    for (const Trace& trace : traces) {
        glColor4ubv(trace.couleur);
        const std::vector<std::string> lines = printLines(trace.texte);
        for (size_t i = 0; i < lines.size(); ++i) {
            const float ox = trace.x, oy = trace.y - h * static_cast<float>(i);
            // The matrix is stored by columns, with its translation in 12 to 14. The pen origin is
            // added after the transform, so scaling enlarges glyphs without moving the text's
            // start: at scale 2 with no translation, a corner at 10 with origin 100 lands at 120.
            const auto sommet = [&](float s, float t, float vx, float vy) {
                glTexCoord2f(s, t);
                glVertex3f(m[0] * vx + m[4] * vy + m[12] + ox, m[1] * vx + m[5] * vy + m[13] + oy,
                           m[2] * vx + m[6] * vy + m[14]);
            };
            float stylo = 0;
            for (char c : lines[i]) {
                // The font has glyphs for 0 to 127 only: other bytes show as '?'.
                const unsigned char u = static_cast<unsigned char>(c);
                const unsigned char code = u < kGlyphs ? u : static_cast<unsigned char>('?');
                const Glyphe& g = font.glyphes[code];
                if (g.largeur > 0) {
                    const float x0 = stylo + g.gauche, x1 = x0 + g.largeur;
                    const float y0 = g.bas, y1 = y0 + g.hauteur;
                    sommet(g.s0, g.t0, x0, y1);
                    sommet(g.s0, g.t1, x0, y0);
                    sommet(g.s1, g.t1, x1, y0);
                    sommet(g.s1, g.t0, x1, y1);
                    ++g_glyphesDessines;
                }
                // Moves on for every character, including those with no picture.
                stylo += font.mesures.avances[code];
            }
        }
    }
    glEnd();
    // Popped while the mode is still model-view; glPopAttrib() may bring back another mode, and
    // the pop would then hit the wrong stack.
    glPopMatrix();
    glPopAttrib();
    pop_projection_matrix();
}

std::size_t glyphesDessines() { return g_glyphesDessines; }

} // namespace freetype

#ifndef ORVANE_ENGINE_FREETYPE_H
#define ORVANE_ENGINE_FREETYPE_H

#include <cstddef>
#include <string>
#include <vector>

#include <GL/gl.h>

// Text renderer: a TrueType font turned into one texture holding the glyphs of
// the character codes 0 to 127 side by side, so that a text is drawn as one
// batch of quads under one texture. Records loading the same file at the same
// height in the same GL context share one set of glyphs, freed with the last
// record that holds it.
namespace freetype {

// What the glyphs of a loaded font measure, in pixels at the height it was
// loaded at: how far each character code moves the pen, and how far the
// visible glyphs reach above and below the baseline.
struct Mesures
{
    std::vector<float> avances;
    float montee = 0;
    float descente = 0;
};

// Where one glyph lies in the font's texture and where it stands from the pen,
// in pixels at the font's height (y up from the baseline).
struct Glyphe
{
    float gauche = 0, bas = 0;       // lower-left corner from the pen
    float largeur = 0, hauteur = 0;  // 0 for a glyph that shows nothing
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;  // texture coordinates, t0 at the top
};

struct font_data
{
    font_data() = default;
    // A record is the one holder of its share of the glyphs.
    font_data(const font_data&) = delete;
    font_data& operator=(const font_data&) = delete;

    float h = 0;                  // height the font was loaded at
    GLuint texture = 0;           // every glyph in one texture, 0 when not loaded
    std::vector<Glyphe> glyphes;  // one per character code, empty when not loaded
    Mesures mesures;              // empty when not loaded

    // Loads the font; throws std::runtime_error when FreeType fails. A font
    // loaded before is released first.
    void init(const char* file, unsigned int h);
    // The same without the exception: a failure is reported on the error
    // stream ("can't load font <file>: <reason>") and the record stays empty,
    // so the screen goes on without text.
    bool load(const std::string& file, unsigned int h);
    // Lets go of the glyphs; the last record holding them frees their
    // texture when it was made in the current GL context.
    void clean();
    bool loaded() const { return texture != 0; }

    unsigned generation = 0;  // GL context the names belong to
};

// print() draws at most the first 255 characters of a text.
constexpr std::size_t kCaracteresImprimes = 255;

// The lines print() draws for a text: at most 255 characters, cut at "\n",
// the last line without its last character.
std::vector<std::string> printLines(const std::string& text);

// How far print() moves the pen over the widest line of text, in pixels at
// the font's own size; 0 for a font that is not loaded.
float largeur(const font_data& font, const std::string& text);
// How far print() moves the pen over one character, as largeur() counts it.
float avance(const font_data& font, char c);

// Draws text with its pen origin at window pixel (x, y) from the bottom-left
// corner, in the current colour. A font that is not loaded draws nothing.
void print(const font_data& font, float x, float y, const std::string& text);

// One text of a batch: its pen origin in window pixels and its colour.
struct Trace
{
    float x = 0, y = 0;
    std::string texte;
    GLubyte couleur[4] = {255, 255, 255, 255};
};
// Draws the texts in their order as print() draws each, in one batch.
void print(const font_data& font, const std::vector<Trace>& traces);

// How many glyphs (one quad each) print() has drawn since the program
// started, on the main thread: what a text costs a frame.
std::size_t glyphesDessines();

// The smallest power of two not below a (1 for a of 1 or less).
int next_p2(int a);

void pushScreenCoordinateMatrix();
void pop_projection_matrix();

} // namespace freetype

#endif

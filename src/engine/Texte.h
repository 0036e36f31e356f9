#ifndef ORVANE_ENGINE_TEXTE_H
#define ORVANE_ENGINE_TEXTE_H

#include <string>
#include <vector>

namespace freetype {
struct font_data;
}
class Texture;

// One screen text placed in fractions of the window (from the bottom-left
// corner), with a colour, an opacity, a scale and an optional icon beside it.
// A "#" ends a line and the character after it is skipped, so texts are
// written with a blank on both sides of each "#".
class Texte
{
public:
    Texture* m_texture = nullptr;  // optional icon, not owned

    // Window size and font; an m_x of -0.5 is turned once into a centred x.
    void ini(int largeur, int hauteur, freetype::font_data* font);
    void ini(int largeur, int hauteur);

    // Stores s with one blank appended (the printer drops the last character).
    void setTexte(const std::string& s);
    const std::string& getTexte() const { return m_texte; }
    int getSize() const { return static_cast<int>(m_texte.size()) - 1; }
    void setX(float x) { m_x = x; }
    void setY(float y) { m_y = y; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setTaille(float t) { m_taille = t; }
    float getTaille() const { return m_taille; }
    void setRota(float r) { m_rota = r; }
    // Opacity 0 to 255, fraction dropped.
    void setAlpha(float a) { m_alpha = static_cast<int>(a); }
    int getAlpha() const { return m_alpha; }
    freetype::font_data* getFont() const { return m_font; }

    // Draws the text in (r, g, b) with its opacity, then the icon.
    void draw(int r, int g, int b);
    // With an opacity above 0, draw lays a halo of (r, g, b) around the
    // glyphs first, so the text stays readable over any picture behind it.
    void setContour(int r, int g, int b, int alpha);
    void killFont() {}

    // The strings handed to the printer, one per line, for a stored text;
    // the first maxLignes of them.
    static std::vector<std::string> lignes(const std::string& stored,
                                           std::size_t maxLignes = static_cast<std::size_t>(-1));

    // Lines follow one another a twentieth of the window's height apart.
    static constexpr float kInterligne = 1.0f / 20.0f;
    // In window pixels at this text's size and window: the width one line of
    // text takes when drawn, the widest line of the text held, how far one
    // character moves the pen, and how far the font's glyphs reach above and
    // below a baseline. 0 while the font is not loaded.
    float largeurPixels(const std::string& ligne) const;
    float largeurPixels() const;
    float avancePixels(char c) const;
    float monteePixels() const;
    float descentePixels() const;

    // Screen icons (of texts and buttons) are drawn in window pixels:
    // lighting off, the icon's texture bound, a pixel projection, blending on
    // and the model-view matrix pushed. Then back to the usual 70-degree
    // projection (the matrix mode is left on the projection).
    static void commencerIcone(Texture& icone, int largeur, int hauteur);
    static void perspective70(int largeur, int hauteur);

private:
    freetype::font_data* m_font = nullptr;
    std::string m_texte = " ";
    int m_hauteur = 480;
    int m_largeur = 640;
    float m_x = 0;
    float m_y = 0;
    float m_taille = 1;
    float m_rota = 0;
    int m_alpha = 255;
    int m_contour[4] = {0, 0, 0, 0};
};

#endif

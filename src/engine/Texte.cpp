/*
 * Lays out a text of one or more lines, draws it with an optional halo and puts an optional icon
 * beside it. Positions are fractions of the window, while glyph sizes are scaled from a 640 x 480
 * window, so ini must give the real size before anything is measured or drawn. The stored text is
 * split by lignes, both for measuring and for drawing. draw() hands the visible lines to the
 * printer in one batch, then sets a 70 degree perspective in place of the caller's projection.
 */
#include "engine/Texte.h"

#include "engine/FreeType.h"
#include "engine/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iterator>

void Texte::ini(int largeur, int hauteur, freetype::font_data* font)
{
    m_font = font;
    ini(largeur, hauteur);
}

void Texte::ini(int largeur, int hauteur)
{
    m_largeur = largeur;
    m_hauteur = hauteur;
    // An m_x of exactly -0.5 asks for centring, estimated from the character count: 10 characters
    // in a width of 640 give 0.5 - 130 / 1920, about 0.43. The result replaces the mark, so the
    // text must be set first and a later ini does not centre again.
    if (m_x == -0.5f && largeur > 0)
        m_x = 0.5f - 13.0f * static_cast<float>(m_texte.size()) / (3.0f * static_cast<float>(largeur));
}

// Replaces the projection instead of restoring an earlier one, and leaves the projection matrix
// mode selected.
void Texte::perspective70(int largeur, int hauteur)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70, static_cast<double>(largeur) / std::max(hauteur, 1), 0.01, 1000);
}

// Sets window pixels with the origin at the bottom left. The identity is loaded before the push,
// so the caller's pop gives back the identity and not its former matrix. Blending stays on and
// lighting off for the caller to undo.
void Texte::commencerIcone(Texture& icone, int largeur, int hauteur)
{
    glDisable(GL_LIGHTING);
    icone.bind(true);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, largeur, 0, hauteur);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
}

void Texte::setTexte(const std::string& s) { m_texte = s + " "; }

// An alpha of 0 turns the halo off in draw().
void Texte::setContour(int r, int g, int b, int alpha)
{
    m_contour[0] = std::clamp(r, 0, 255);
    m_contour[1] = std::clamp(g, 0, 255);
    m_contour[2] = std::clamp(b, 0, 255);
    m_contour[3] = std::clamp(alpha, 0, 255);
}

// Cuts at each '#' and drops the one character after it, whatever it is: "Un # deux " gives "Un "
// and "deux ". An empty remainder after the last '#' adds no line, while a text without '#' is one
// line even when empty.
std::vector<std::string> Texte::lignes(const std::string& stored, std::size_t maxLignes)
{
    std::vector<std::string> out;
    if (maxLignes == 0)
        return out;
    if (stored.find('#') == std::string::npos) {
        out.push_back(stored);
        return out;
    }
    std::string line;
    bool skip = false;
    for (char c : stored) {
        if (skip) {
            skip = false;
            continue;
        }
        if (c == '#') {
            out.push_back(line);
            // Stops early so that a long text costs only the lines asked for.
            if (out.size() >= maxLignes)
                return out;
            line.clear();
            skip = true;
            continue;
        }
        line += c;
    }
    if (!line.empty())
        out.push_back(line);
    return out;
}

float Texte::largeurPixels(const std::string& ligne) const
{
    // The printer leaves out the last character it is given, as the blank
    // after each line of a stored text.
    return m_font ? freetype::largeur(*m_font, ligne + " ") * m_taille * static_cast<float>(m_largeur) / 640.0f : 0;
}

// The width of the widest line. Lines keep the blank the printer leaves out, so none is added here
// as in the overload above.
float Texte::largeurPixels() const
{
    float plusLarge = 0;
    if (m_font)
        for (const std::string& l : lignes(m_texte))
            plusLarge = std::max(plusLarge, freetype::largeur(*m_font, l));
    return plusLarge * m_taille * static_cast<float>(m_largeur) / 640.0f;
}

float Texte::avancePixels(char c) const
{
    return m_font ? freetype::avance(*m_font, c) * m_taille * static_cast<float>(m_largeur) / 640.0f : 0;
}

// Heights scale with the window's height over 480 and widths with its width over 640, so the
// glyphs stretch with the window's shape.
float Texte::monteePixels() const
{
    return m_font ? m_font->mesures.montee * m_taille * static_cast<float>(m_hauteur) / 480.0f : 0;
}

float Texte::descentePixels() const
{
    return m_font ? m_font->mesures.descente * m_taille * static_cast<float>(m_hauteur) / 480.0f : 0;
}

void Texte::draw(int r, int g, int b)
{
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(m_taille * static_cast<float>(m_largeur) / 640.0f, m_taille * static_cast<float>(m_hauteur) / 480.0f, 1);
    const GLubyte alpha = static_cast<GLubyte>(std::clamp(m_alpha, 0, 255));
    // r, g and b are not clamped as alpha is: they must lie in 0 to 255, since the cast turns 256
    // into 0.
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b), alpha);
    if (m_font) {
        // Only the lines that reach into the viewport are handed to the
        // printer, so a text of any number of lines costs a frame what the
        // window can show of it. Lines go down from the first: the walk stops
        // at the first one wholly below the bottom edge, and those wholly
        // above the top edge are passed over.
        GLint vue[4] = {0, 0, m_largeur, m_hauteur};
        glGetIntegerv(GL_VIEWPORT, vue);
        const float halo = m_contour[3] > 0 ? std::max(1.0f, std::round(static_cast<float>(m_hauteur) / 400.0f)) : 0;
        // The halo widens the margin so that a line is kept while only its halo reaches the
        // window.
        const float marge = halo + 2;
        const float pas = kInterligne * static_cast<float>(m_hauteur);
        const float premiere = m_y * static_cast<float>(m_hauteur);
        const float plusBas = static_cast<float>(vue[1]) - monteePixels() - marge;
        const float plusHaut = static_cast<float>(vue[3]) + descentePixels() + marge;
        std::size_t debut = 0, fin = 1;
        if (pas > 0) {
            const float avant = std::floor((premiere - plusBas) / pas) + 1;
            // Bounded before the cast, because converting a negative or too large float to size_t
            // is undefined.
            fin = avant <= 0 ? 0 : avant >= 1e9f ? static_cast<std::size_t>(1e9) : static_cast<std::size_t>(avant);
            const float dessus = std::ceil((premiere - plusHaut) / pas);
            debut = dessus <= 0 ? 0 : dessus >= 1e9f ? static_cast<std::size_t>(1e9) : static_cast<std::size_t>(dessus);
        }
        // The halo's passes and the text's own, every line of each, in one batch.
        const std::vector<std::string> lines = debut < fin ? lignes(m_texte, fin) : std::vector<std::string>();
        std::vector<freetype::Trace> traces;
        const auto imprimer = [&](float dx, float dy, const GLubyte (&couleur)[4]) {
            for (size_t k = debut; k < lines.size(); ++k) {
                freetype::Trace t;
                t.x = m_x * static_cast<float>(m_largeur) + dx;
                // k counts from the first line of the text and not from debut, so skipped lines
                // still take up their height.
                t.y = (m_y - static_cast<float>(k) * kInterligne) * static_cast<float>(m_hauteur) + dy;
                t.texte = lines[k];
                std::copy(std::begin(couleur), std::end(couleur), t.couleur);
                traces.push_back(std::move(t));
            }
        };
        if (m_contour[3] > 0) {
            // The halo: the glyphs shifted around by about a pixel of a 640 x 480 window.
            const float d = std::max(1.0f, std::round(static_cast<float>(m_hauteur) / 400.0f));
            // The halo's alpha is scaled by the text's, so both fade together: 200 with a text
            // alpha of 128 gives 100.
            const GLubyte halo[4] = {static_cast<GLubyte>(m_contour[0]), static_cast<GLubyte>(m_contour[1]),
                                     static_cast<GLubyte>(m_contour[2]),
                                     static_cast<GLubyte>(m_contour[3] * std::clamp(m_alpha, 0, 255) / 255)};
            for (int i = 0; i < 8; ++i) {
                // Eight steps of 45 degrees, rounded to whole pixels: with d 1 the second shift is
                // (1, 1).
                const float a = static_cast<float>(i) * 0.785398f;
                imprimer(std::round(d * std::cos(a)), std::round(d * std::sin(a)), halo);
            }
        }
        const GLubyte couleur[4] = {static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b), alpha};
        // Queued after the halo's passes, so the text itself comes last in the batch.
        imprimer(0, 0, couleur);
        freetype::print(*m_font, traces);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    perspective70(m_largeur, m_hauteur);

    if (m_texture) {
        commencerIcone(*m_texture, m_largeur, m_hauteur);
        // The icon starts a twentieth of the width left of the text, on whole pixels: m_x 0.5 in a
        // width of 640 gives 288.
        glTranslated(std::floor((m_x - 0.05) * m_largeur), std::floor(m_y * m_hauteur), 0);
        glScaled(m_largeur / 640.0, m_hauteur / 480.0, 1);
        glRotated(m_rota, 0, 0, 1);
        // The picture's left edge (s = 0) on the left: icons show the right way round.
        glBegin(GL_QUADS);
        // A turned icon is centred on the origin, so it spins about its middle; otherwise its
        // lower-left corner sits there. Both are 30 units wide.
        if (m_rota > 0) {
            glTexCoord2d(0, 0);
            glVertex2d(-15, -15);
            glTexCoord2d(0, 1);
            glVertex2d(-15, 15);
            glTexCoord2d(1, 1);
            glVertex2d(15, 15);
            glTexCoord2d(1, 0);
            glVertex2d(15, -15);
        } else {
            glTexCoord2d(0, 0);
            glVertex2d(0, 0);
            glTexCoord2d(0, 1);
            glVertex2d(0, 30);
            glTexCoord2d(1, 1);
            glVertex2d(30, 30);
            glTexCoord2d(1, 0);
            glVertex2d(30, 0);
        }
        glEnd();
        glRotated(-m_rota, 0, 0, 1);
        glPopMatrix();
        // Undoes what commencerIcone left on, and sets the perspective again because the icon
        // replaced it.
        glDisable(GL_BLEND);
        perspective70(m_largeur, m_hauteur);
        glEnable(GL_LIGHTING);
    }
    // Callers go on in model-view space.
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
}

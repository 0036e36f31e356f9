/*
 * Lays out, draws and hit-tests a button made of text, an icon or both. ini places the text object
 * and gives it the string to show, which the addAuTexte overloads build from the label and a
 * value. applyChangesVariable chains the two after writing to the bound variable. The window size
 * stored by ini serves both click and display, so ini has to run again when the window changes
 * size.
 */
#include "engine/Bouton.h"

#include "engine/Texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <sstream>

void Bouton::ini(int largeur, int hauteur, freetype::font_data* font)
{
    m_largeur = largeur;
    m_hauteur = hauteur;
    t.ini(largeur, hauteur, font);
    ini(largeur, hauteur);
}

void Bouton::ini(int largeur, int hauteur)
{
    m_largeur = largeur;
    m_hauteur = hauteur;
    t.ini(largeur, hauteur);
    // Centres the label at 13 pixels a character: 10 characters in a 650-pixel window give 0.5 -
    // 130 / 1300 = 0.4. The result replaces -0.5, so later calls keep that place even if the width
    // changes.
    if (m_x == -0.5 && largeur > 0)
        m_x = 0.5 - 13.0 * static_cast<double>(texte.size()) / (2.0 * largeur);
    t.setX(static_cast<float>(m_x));
    t.setY(static_cast<float>(m_y));
    // Text that already carries a value is kept; only an empty one falls back to the label.
    if (textefinal.empty())
        textefinal = texte;
    t.setTexte(textefinal);
}

bool Bouton::click(int x, int y, const std::string& touche)
{
    if (!clicable)
        return false;
    const double W = m_largeur;
    const double H = m_hauteur;
    // Mouse y runs down from the top while m_y runs up from the bottom: y = 100 in a 480-pixel
    // window becomes 380.
    const double yb = H - y;
    bool hit = false;
    if (afficheTexte && !textefinal.empty()) {
        const double n = static_cast<double>(textefinal.size());
        // Each character counts for a fiftieth of the window's width, whatever size the letters
        // are drawn at: 10 characters cover 128 of 640 pixels. The band is 20 pixels high.
        hit = m_x * W < x && x < (m_x + n / 50.0) * W && m_y * H < yb && yb < m_y * H + 20;
    }
    if (!hit && colImage) {
        const double cx = afficheTexte ? (m_x - 0.1) * W : m_x * W;
        const double cy = m_y * H;
        // The drawn square, or less where the owner narrows what counts for clicks.
        const double d = std::min(m_icone / 2, static_cast<double>(m_demiIcone));
        hit = cx - d < x && x < cx + d && cy - d < yb && yb < cy + d;
    }
    if (hit)
        m_touche = touche;
    return hit;
}

void Bouton::display()
{
    glDisable(GL_DEPTH_TEST);
    if (afficheTexte) {
        const Vector3D& c = selec && clicable ? m_color_select : m_color;
        if (contour) {
            // Perceived brightness of the text colour: the default (0, 112, 48) gives about 71, so
            // a light halo; the default selected grey gives 200, so a dark one.
            const double lum = 0.299 * c.X + 0.587 * c.Y + 0.114 * c.Z;
            if (lum < 128)
                t.setContour(235, 235, 225, 200);
            else
                t.setContour(0, 0, 0, 200);
        } else {
            t.setContour(0, 0, 0, 0);
        }
        t.draw(static_cast<int>(c.X), static_cast<int>(c.Y), static_cast<int>(c.Z));
    }
    if (m_texture) {
        if (selec)
            glColor4ub(200, 200, 200, 255);
        else
            glColor4ub(255, 255, 255, 255);
        Texte::commencerIcone(*m_texture, m_largeur, m_hauteur);
        const double cx = afficheTexte ? std::floor((m_x - m_ix) * m_largeur) : std::floor(m_x * m_largeur);
        glTranslated(cx, std::floor((m_y - m_iy) * m_hauteur), 0);
        // The picture's left edge (s = 0) on the left: icons show the right way round.
        const double d = m_icone / 2;
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(-d, -d);
        glTexCoord2d(1, 0);
        glVertex2d(d, -d);
        glTexCoord2d(1, 1);
        glVertex2d(d, d);
        glTexCoord2d(0, 1);
        glVertex2d(-d, d);
        glEnd();
        glPopMatrix();
        glDisable(GL_BLEND);
        // The usual 70-degree view: anything drawn in 3D next stays valid.
        Texte::perspective70(m_largeur, m_hauteur);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
    }
    glColor3ub(255, 255, 255);
    glEnable(GL_DEPTH_TEST);
}

void Bouton::addAuTexte(int v, bool delprec)
{
    // With "Vie 5" shown for the label "Vie ", adding 7 gives "Vie 7" when delprec is true and
    // "Vie 57" when it is false.
    if (delprec)
        textefinal = texte;
    textefinal += std::to_string(v);
}

void Bouton::addAuTexte(double v, bool delprec)
{
    if (delprec)
        textefinal = texte;
    std::ostringstream out;
    // The stream's default precision shows six significant digits, so 0.12345678 reads 0.123457.
    out << v;
    textefinal += out.str();
}

void Bouton::addAuTexte(const std::string& v, bool delprec)
{
    if (delprec)
        textefinal = texte;
    textefinal += v;
}

void Bouton::addAuTexte(const Vector3D& v, bool delprec)
{
    if (delprec)
        textefinal = texte;
    std::ostringstream out;
    out << v.X << ", " << v.Y << ", " << v.Z;
    textefinal += out.str();
}

void Bouton::bouger(double dx, double dy)
{
    m_x += dx;
    m_y += dy;
    t.setX(static_cast<float>(m_x));
    t.setY(static_cast<float>(m_y));
}

// The argument's type picks the binding, not needwhat: an int passed to a button bound to a double
// leaves the double unchanged.
void Bouton::applyChangesVariable(int v)
{
    if (int_change)
        *int_change = v;
    addAuTexte(v, true);
    // The text is no longer empty here, so ini keeps it and passes it on to the text object.
    ini(m_largeur, m_hauteur);
}

void Bouton::applyChangesVariable(double v)
{
    if (dou_change)
        *dou_change = v;
    addAuTexte(v, true);
    ini(m_largeur, m_hauteur);
}

void Bouton::applyChangesVariable(const std::string& v)
{
    if (str_change)
        *str_change = v;
    addAuTexte(v, true);
    ini(m_largeur, m_hauteur);
}

void Bouton::applyChangesVariable(const Vector3D& v)
{
    if (vec_change)
        *vec_change = v;
    addAuTexte(v, true);
    ini(m_largeur, m_hauteur);
}

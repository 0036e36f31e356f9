#ifndef ORVANE_ENGINE_BOUTON_H
#define ORVANE_ENGINE_BOUTON_H

#include <string>

#include "engine/Texte.h"
#include "engine/Vector3D.h"

class Texture;
namespace freetype {
struct font_data;
}

// Clickable text and/or square icon (60 x 60 pixels unless its owner makes it
// smaller) placed in fractions of the window. The
// owner asks it whether a click hit it and decides what a hit does; a button
// may be bound to one int, double, string or vector of its owner.
class Bouton
{
public:
    std::string needwhat;             // "int", "double", "string", "vector" or empty
    std::string* str_change = nullptr;
    double* dou_change = nullptr;
    int* int_change = nullptr;
    Vector3D* vec_change = nullptr;
    std::string m_touche;             // "gauche" or "droite" of the last hit
    std::string texte;                // the label
    std::string textefinal;           // the label followed by the value
    std::string texte_cache;          // owner's hidden payload
    double m_x = 0, m_y = 0;          // text position, window fractions; m_x -0.5 centres at ini
    double m_ix = 0.1, m_iy = 0;      // icon centre offset, left of and below the text
    double m_icone = 60;              // side of the icon's square, in pixels
    bool selec = false;
    bool colImage = false;
    int m_demiIcone = 30;             // at most this far from the icon's centre a click counts
    bool afficheTexte = true;
    bool clicable = true;
    // A halo around the text, light behind a dark colour and dark behind a
    // light one: for buttons drawn over a live or frozen scene.
    bool contour = false;
    Vector3D m_color{0, 112, 48};
    Vector3D m_color_select{200, 200, 200};
    Texture* m_texture = nullptr;     // the icon, not owned

    void ini(int largeur, int hauteur, freetype::font_data* font);
    void ini(int largeur, int hauteur);
    void display();
    // Hit test for a mouse event at window pixel (x, y), y from the top edge.
    bool click(int x, int y, const std::string& touche);

    void addAuTexte(int v, bool delprec);
    void addAuTexte(double v, bool delprec);
    void addAuTexte(const std::string& v, bool delprec);
    void addAuTexte(const Vector3D& v, bool delprec);
    void bouger(double dx, double dy);

    // Writes the value through the binding of its own kind (if set), shows
    // label + value and lays the button out again.
    void applyChangesVariable(int v);
    void applyChangesVariable(double v);
    void applyChangesVariable(const std::string& v);
    void applyChangesVariable(const Vector3D& v);

    const Texte& getTexteObj() const { return t; }
    // How wide the text shown is drawn, in window pixels; 0 while the font
    // is not loaded.
    double largeurTexte() const { return t.largeurPixels(); }
    // Size of the drawn letters, 1 for the font's own; the place and the
    // clickable area stay as they are.
    void setTailleTexte(float taille) { t.setTaille(taille); }

private:
    Texte t;
    int m_largeur = 640;
    int m_hauteur = 480;
};

#endif

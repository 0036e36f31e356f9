#ifndef ORVANE_ENGINE_ETIQUETTE_H
#define ORVANE_ENGINE_ETIQUETTE_H

#include <string>

#include "engine/GTemps.h"
#include "engine/Texte.h"

class Texture;
namespace freetype {
struct font_data;
}

// Animated HUD counter label: when the watched integer changes it slides in
// from a window edge, counts its shown number one step at a time towards the
// watched value, stays, then slides back out and hides.
class Etiquette
{
public:
    Etiquette();

    bool m_forcedessin = false;  // drawn even while hidden, at its current place

    void ini(int largeur, int hauteur, freetype::font_data* font);
    void setTexte(const std::string& s) { texte.setTexte(s); }
    void setTexture(Texture* t) { texte.m_texture = t; }
    void setX(float x);
    void setY(float y);
    void setYP(float y) { m_yp = y; }
    // Side it slides along: 0 right edge, 1 left, 2 top, 3 bottom.
    void setOu(int o) { ou = o; }
    void setTimeAdd(int ms) { timeadd = ms; }
    // -1: never leaves by itself.
    void setTimeStay(int ms) { timestay = ms; }
    // Written before the number: a label that shows a count asked for says so.
    void setPrefixe(const std::string& p) { prefixe = p; }
    const std::string& getPrefixe() const { return prefixe; }
    void setValeur(int* v) { valeur = v; }
    void setValeur(int n) { cur_valeur = n; }
    void addV(int v);
    void reini();
    bool valeuratteinte() const { return valeur != nullptr && cur_valeur == *valeur; }
    void activer();
    // Hidden at once, wherever it stands; the next activer() slides it in from its edge.
    void cacher()
    {
        m_active = false;
        needrq = false;
    }
    // Asks the label to hide; now also makes it leave right after its last step.
    void faireRQ(bool now);
    // Per-frame update with the frame factor.
    void bouger(double ft);
    void dessiner(int r, int g, int b);

    bool getActive() const { return m_active; }
    bool getRQ() const { return needrq; }
    int getValeur() const { return cur_valeur; }
    int getTimeStay() const { return timestay; }
    double getX() const { return m_x; }
    double getY() const { return m_y; }
    const Texte& getTexteObj() const { return texte; }

private:
    void slide(double amount);
    bool enPlace(bool entering) const;
    // Along the side's axis: where the slide in starts, where the label rests
    // once shown, and where it hides.
    double depart() const;
    double repos() const;
    double sortie() const;
    void placer(double v);
    bool auDelaDuRepos() const;

    bool m_active = false;
    bool needrq = false;
    int* valeur = nullptr;
    int cur_valeur = 0;
    GTemps lastAdd;
    GTemps depuisactive;
    int timeadd = 100;
    int timestay = 2000;
    int timestaysave = 2000;
    double m_x = 1.0, m_y = 0.3;
    double m_xp = 0, m_yp = 0;
    int ou = 0;
    std::string prefixe;
    Texte texte;
};

#endif

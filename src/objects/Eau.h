#ifndef ORVANE_OBJECTS_EAU_H
#define ORVANE_OBJECTS_EAU_H

#include <vector>

#include "engine/Vector3D.h"
#include "world/Objet.h"

// A water volume (type "eau"): a box in which objects with physics swim,
// float and sink, drawn as a translucent, additively blended box whose
// texture can scroll. The collision code sends it code 0 each time a moving
// object's box touches it; the water then decides whether the object is in
// it, lands it in water and pushes it up or lets it sink, so that it floats
// with its upper test point near the surface.
class Eau : public Objet
{
public:
    // Gravity step of a frame factor unit.
    static constexpr double kGravite = 1.0 / 120;

    Eau();

    void display() override;
    // Any code: the swimming rule.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    // Freezes or releases the scrolling texture.
    void freezMD2(bool f) override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // o is in the water: the point at half the hero's height (35 % of any
    // other object's) is below the surface.
    bool inWater(Objet* o);
    // The point at three quarters of the hero's height (60 % of any other
    // object's) is below the surface.
    bool inTopWater(Objet* o);

    // One face of the drawn box as four vertices (x, y, z, s, t) around the
    // box centre, in drawing order: 0 +y, 1 +x, 2 -y, 3 -x, 4 top, 5 bottom.
    struct Sommet
    {
        double x, y, z, s, t;
    };
    std::vector<Sommet> sommetsFace(int face) const;
    // Whether the side faces are drawn (the drawn half-size x is below 1000).
    bool cotesDessines() const;

    Vector3D getDirmov() const { return dirmov; }
    void setDirmov(Vector3D d) { dirmov = d; }
    Vector3D getTxtcord() const { return txtcord; }
    bool getSwimable() const { return swimable; }
    void setSwimable(bool s) { swimable = s; }
    int getMosaic() const { return mosaic; }
    // Below 1 counts as 1 (one repeat per unit).
    void setMosaic(int m);
    bool getAnime() const { return anime; }

private:
    bool dansLEau(Objet* o, double hero, double autre);

    Vector3D dirmov;
    Vector3D txtcord;
    bool anime = true;
    bool swimable = true;
    int mosaic = 1;
};

#endif

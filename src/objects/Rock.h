#ifndef ORVANE_OBJECTS_ROCK_H
#define ORVANE_OBJECTS_ROCK_H

#include "objects/Forme.h"

// A rock (type "rock"): a low five-sided sphere (plain quads) of radius 1.5 times its x
// half-size, its centre half its half-height above its base. The turret's
// shots are rocks too. "tx:" sets its three half-sizes.
class Rock : public Forme
{
protected:
    void dessinerForme(void* quadrique) override;
    bool sansFaces() const override { return false; }
    double hauteurOrigine() const override { return m_taille.Z / 2; }
};

#endif

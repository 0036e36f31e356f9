#ifndef ORVANE_CHARACTERS_CANON_H
#define ORVANE_CHARACTERS_CANON_H

#include <string>
#include <vector>

#include "characters/Monster.h"
#include "engine/GTemps.h"

// A fixed turret (map type "canon"): a box with a black barrel tilted 45
// degrees, standing at the heading its record gives. While it sees a hero it
// lets the game loop fire a black ball along its barrel every timeEntreTir
// ms. It never turns, walks or chases, and can be killed. Its type stays
// "canon": the game loop has a rule of its own for it (not the monsters').
class Canon : public Monster
{
public:
    // The barrel's tilt up from the body's front, in degrees: its drawing sets the x of
    // m_rotation to it (a turret read and never drawn keeps the tilt its line gives).
    static constexpr double kInclinaison = 45;
    // Distance beyond which the target is lost, whatever the sight radius.
    static constexpr double kPortee = 15;

    Canon();

    // The box and its barrel, only with the sculpture "canon" and while alive.
    void display() override;
    // Damage with a 1000 ms guard; no knock-back.
    void perdreVie(int valeur) override;
    // 1 (while alive): target choice against the hero o; others nothing.
    void specific(Objet* o, int lequel) override;
    // 1: the firing permit (tirer); others false.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // 2: the address of the shot strength (range); others null.
    int* specificIntP(int lequel, Objet* o = nullptr) override;
    // The common keys and its own; it always blocks.
    void readObj(TokenReader& in) override;
    // The common record under "canon" (mesh scale 0.001), then its own keys.
    std::string ecrireObj() override;
    // range, timeEntreTir, spotrange, the destructible switch, then the common panel.
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;
    // A living hero in sight that is not the target becomes the target (so
    // with several in sight the last one asked keeps it); the target is lost
    // beyond kPortee units or when it dies; a target that is no hero is dropped.
    void checkDetect(Objet* o) override;

    // Firing permit: at least timeEntreTir ms since the last granted one,
    // alive and a hero in sight.
    bool tirer();

    int getTimeEntreTir() const { return timeEntreTir; }
    int getRange() const { return range; }
    int getSpotrange() const { return spotrange; }
    void setSpotrange(int s) { spotrange = s; }

private:
    // Whether o is a living hero within the sight radius.
    bool enVue(Objet* o) const;

    GTemps timeTir;
    int timeEntreTir = 1000;
    // Shot strength: the shot's speed is multiplied by range / 1200.
    int range = 1300;
    // Sight radius; -1 unlimited.
    int spotrange = -1;
};

#endif

#ifndef ORVANE_CHARACTERS_KINGSLIME_H
#define ORVANE_CHARACTERS_KINGSLIME_H

#include <string>

#include "characters/Boss.h"
#include "engine/GTemps.h"

class CMesh;

// The king slime (map type "kingslime"): a crowned slime boss. It waits for
// a switch to start its fight, then hops after the hero and, every few
// seconds on the ground, runs one of three attacks drawn at random: a charge
// (faster, higher hops), a leap (it rises high above the hero, hovers, drops,
// and its landing sends out a shock that hurts the hero) or a cast (its four
// minion slimes come back to their places with fresh life). When it dies its
// minions die with it, its body shrinks away and it bursts once.
//
// Pattern objects: entries 0 to 3 are markers, the return points of the
// minions; entries 4 to 7 are the minions. Marker i belongs to minion i + 4;
// a pair takes part only when both of its entries name an object.
class Kingslime : public Boss
{
public:
    // Attack indexes of the attack list.
    enum Attaque { Charge = 0, Bond = 1, Sort = 2 };
    // Below this height an airborne king has left the ground of the map: it is
    // brought back (a fall below 0 would kill it).
    static constexpr double kHauteurPerdue = 0.5;

    Kingslime();

    // The mesh turned to its heading and the crown above it, red while hurt.
    void display() override;
    // The common landing; the landing that ends a leap's drop makes the shock.
    void atterir(std::string ou) override;
    // The common gravity, except in a leap's rise and hover, which are flown:
    // the rise is aimed and the hover held at each step of the movement.
    void applyGravity() override;
    // Damage with a 1000 ms guard, then a knock-back away from the target;
    // the killing hit starts the death sequence.
    void perdreVie(int valeur) override;
    // The common saved state; a beaten king is kept switched off, with its
    // flag set: beaten.
    slot getSlot() override;
    // The common restoring; a slot that says beaten leaves the king dead and
    // its minions with it, all of them out of play: the fight is over for
    // this save.
    void useSlot(slot s) override;
    // Alive: 0 contact (no pause), 1 target choice, 2 forget the target,
    // 3 action step, 4 hop, 5 set-up at map load, 6 start the fight.
    // Dead: 3 runs one step of the death sequence; every other code is ignored.
    void specific(Objet* o, int lequel) override;
    // The attack cycle: chase, then a random attack every 6000 ms.
    void agir() override;
    // A hop towards the current direction; refused while frozen.
    void jump();
    // The king's attack list (charge, leap, cast) and its crown.
    void iniAttacks();

    double getVitesseZJump() const { return vitesseZJump; }
    int getTimeJump() const { return timeJump; }
    bool getAnneanti() const { return anneanti; }
    bool getCombat() const { return agressive; }
    // The step of the running leap or cast (-1 when that attack is not set up).
    int etape(int attaque) const;
    CMesh* getCrown() const { return crown; }

private:
    // One frame of the death sequence: the minions die, the body shrinks for
    // 2000 ms, then the king bursts once.
    void sequenceMort();
    // The leap's rise: towards the point 25 above the target at 0.2 on each
    // axis, without rising while more than 25 above it.
    void viserHauteur();
    // The cast's call-back of the minions.
    void rappelerServants();
    // A burst of particles of the given kind at the king's position.
    void eclater(const std::string& genre, double vitesse, int duree, double taille);
    // Puts the king back where it last stood on the ground and lands it
    // there (a hop or a knock-back carried it off the ground of the map).
    void revenirAuSol();

    GTemps timeLastJump;
    int timeJump = 2000;
    double vitesseZJump = 0.25;
    GTemps lastCast;
    bool anneanti = false;
    CMesh* crown = nullptr;
    // Where the king last stood on the ground, once it has stood somewhere.
    Vector3D m_sol;
    bool m_solConnu = false;
    // The king's death has been handed to the autosave.
    bool m_mortGardee = false;
};

#endif

#ifndef ORVANE_CHARACTERS_SLIME_H
#define ORVANE_CHARACTERS_SLIME_H

#include "characters/Monster.h"

// A monster that moves only by hops (map type "slime"): towards the hero it
// has chosen every 2000 ms, or towards random nearby points while it has
// none; it cries when it spots a hero and stays where it died, drawn
// flattened, after always dropping one loot item.
class Slime : public Monster
{
public:
    Slime();

    // The mesh, flattened once dead.
    void display() override;
    // The common landing, then the hop ends where it lands.
    void atterir(std::string ou) override;
    // Damage with a 1000 ms guard; the death is sent to the other players.
    void perdreVie(int valeur) override;
    // Ignored while dead. 0 contact, 1 target choice, 2 forget the target,
    // 3 decision step, 4 hop, 10 range 200, 20 loot may drop again.
    void specific(Objet* o, int lequel) override;
    // 1: true once after death (a slime always drops loot); others false.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    // The record under the type "slime".
    std::string ecrireObj() override;
    // Notice, chase (a hop every 2000 ms) or wander (a hop only when a new
    // point is drawn, at least 4000 ms apart).
    void agir() override;
    // A hop: in flight, upwards along the direction; refused while frozen.
    void jump();

    int getTimeJump() const { return timeJump; }

protected:
    // The type its record line carries.
    virtual const char* typeLigne() const { return "slime"; }

    GTemps timeLastJump;
    int timeJump = 1000;
};

#endif

#ifndef ORVANE_CHARACTERS_ZOMBIE_H
#define ORVANE_CHARACTERS_ZOMBIE_H

#include <string>

#include "characters/Monster.h"

// A walking monster (map type "zombie") built on the hero's body models with
// zombie skins. It takes the first hero it meets within 2 units of height,
// changes only to a closer hero or, when its hero dies, to any other, chases
// without ever pausing after a contact, groans every few seconds, is drawn
// only within 20 units of its target, drops no loot, and its corpse goes
// 7000 ms after its death. Spawners make five kinds (plain, rush, tank,
// giant, boss); the boss (mesh scale exactly 1.4) fires rockets.
class Zombie : public Monster
{
public:
    Zombie();

    void display() override;
    // Damage with a 500 ms guard; no hurt sound, no knock-back.
    void perdreVie(int valeur) override;
    // Codes 0 to 8 ignored while dead, but 6. 0 contact (no effect on the
    // chase), 1 target choice, 3 decision step, 5 common skin, 7 giant skin,
    // 8 boss skin, 6 network mark (at most every 1500 ms).
    void specific(Objet* o, int lequel) override;
    // 1 false (no loot); 2 dead for 7000 ms; 3 a dead boss (its death wins a
    // survival match); 4 the boss's fire permit, at most every 3000 ms and
    // only while alive.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    // The record under the type "zombie".
    std::string ecrireObj() override;
    void checkDetect(Objet* o) override;
    void agir() override;

    double getDistanceToCible() const { return m_distanceToCible; }
    bool estBoss() const { return scale_mesh == 1.4; }
    int getNextGroan() const { return nextGroan; }

private:
    // Empties the MD2 set and dresses the zombie: code 5, 7 or 8.
    void habiller(int code);
    // Adds a body part from the model cache at scale 1.2, with its skin.
    void ajouterPartie(const std::string& modele, const std::string& texture);

    GTemps lastCheckDist;
    double m_distanceToCible = 100000;
    GTemps deaddepuis;
    // The first groan comes at once (lastgroan counts from the start).
    int nextGroan = 3000;
    GTemps lastgroan;
    GTemps lastattack;
    GTemps lastSendOnline;
};

#endif

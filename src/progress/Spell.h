#ifndef ORVANE_PROGRESS_SPELL_H
#define ORVANE_PROGRESS_SPELL_H

#include "engine/GTemps.h"

// One spell the player owns: its id, the damage its zones carry and its
// cooldown. The progress record holds them by value.
//
//   id  name          damage  cooldown
//   0   "firedance"   3       5000 ms
//   1   "fireball"    20      3000 ms
//   2   "nova"        1       6000 ms
//   3   "shield"      0       10000 ms
// Any other id gives the invalid spell -1 with no damage and no cooldown.
class Spell
{
public:
    static constexpr int kNombre = 4;  // valid ids are 0 .. kNombre - 1
    static bool idValide(int id) { return id >= 0 && id < kNombre; }

    // Starts the cooldown clock: a new spell is castable once its cooldown has passed.
    explicit Spell(int id);

    // Damage and cooldown from the id.
    void iniAttributes();
    // True (and the cooldown starts again) when the cooldown has passed.
    bool cast();
    // Castable at once, as if its cooldown had just passed: for a spell the
    // player already owned before this play, which no cast has started.
    void pret();
    int getID() const { return m_id; }
    int getDmg() const { return m_dmg; }
    int getCooldown() const { return m_cd; }
    // 100 once the cooldown has passed, else the part of it gone by (0..99).
    int percentCooldown();
    // Milliseconds until the spell can be cast again, 0 once it can.
    int resteCooldown();

private:
    int m_id;
    int m_cd = 0;
    int m_dmg = 0;
    GTemps lastused;
};

#endif

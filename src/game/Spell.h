#ifndef ORVANE_GAME_SPELL_H
#define ORVANE_GAME_SPELL_H

#include "engine/GTemps.h"

// A spell the player owns: its id (the picture "data/textures/spells/<id>.png")
// and its cooldown in ms, counted from its last use.
class Spell
{
public:
    Spell(int id = 0, int cooldown = 0);

    int getId() const { return m_id; }
    int getCooldown() const { return m_cooldown; }
    // Marks the spell as used now.
    void utiliser() { m_depuis.reset(); }
    // 100 once the cooldown has passed since the last use, else the elapsed
    // time x 100 / cooldown, truncated.
    int percentCooldown() const;

private:
    int m_id;
    int m_cooldown;
    GTemps m_depuis;
};

#endif

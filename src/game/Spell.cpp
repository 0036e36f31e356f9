/*
 * Tracks a spell's cooldown with a timer set at construction as if one full cooldown had already
 * passed.
 */
#include "game/Spell.h"

Spell::Spell(int id, int cooldown) : m_id(id), m_cooldown(cooldown)
{
    m_depuis.reset();
    m_depuis.setTimePast(cooldown);
}

int Spell::percentCooldown() const
{
    // Advances a copy, since this const method must leave m_depuis unchanged.
    GTemps t = m_depuis;
    t.couler();
    const long long passe = t.timePast();
    // Also keeps a zero cooldown from reaching the division below.
    if (m_cooldown <= 0 || passe >= m_cooldown)
        return 100;
    if (passe <= 0)
        return 0;
    // With 250 ms passed of 1000, this gives 25.
    return static_cast<int>(passe * 100 / m_cooldown);
}

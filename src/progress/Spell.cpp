/*
 * Looks up a spell's damage and cooldown by id, then times every cast and cooldown query against
 * one shared clock, lastused.
 */
#include "progress/Spell.h"

Spell::Spell(int id) : m_id(idValide(id) ? id : -1)
{
    lastused.reset();
    iniAttributes();
}

void Spell::iniAttributes()
{
    static const struct
    {
        int dmg;
        int cd;
    } table[kNombre] = {{3, 5000}, {20, 3000}, {1, 6000}, {0, 10000}};
    // The invalid id -1 must not index the table.
    if (!idValide(m_id))
        return;
    m_dmg = table[m_id].dmg;
    m_cd = table[m_id].cd;
}

bool Spell::cast()
{
    lastused.couler();
    if (!lastused.ecouler(m_cd))
        return false;
    // Only a successful cast restarts the clock, so refused tries don't prolong the wait.
    lastused.reset();
    return true;
}

void Spell::pret() { lastused.setTimePast(m_cd); }

int Spell::percentCooldown()
{
    lastused.couler();
    if (lastused.ecouler(m_cd))
        return 100;
    // m_cd is above 0 here: a cooldown of 0 has always passed.
    const long long passe = lastused.timePast() > 0 ? lastused.timePast() : 0;
    // Rounds down: 2999 of 3000 ms gives 99.
    return static_cast<int>(passe * 100 / m_cd);
}

int Spell::resteCooldown()
{
    lastused.couler();
    if (lastused.ecouler(m_cd))
        return 0;
    const int passe = lastused.timePast() > 0 ? lastused.timePast() : 0;
    return m_cd - passe;
}

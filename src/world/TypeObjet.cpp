/*
 * Turns a type name into its Genre by searching a fixed table, and writes a type to a stream as
 * its bare name.
 */
#include "world/TypeObjet.h"

#include <ostream>

TypeObjet::Genre TypeObjet::genreDe(const std::string& nom)
{
    static const struct
    {
        const char* nom;
        Genre genre;
    } kGenres[] = {
        {"ambient", Genre::Ambient},
        {"block", Genre::Block},
        {"bonus", Genre::Bonus},
        {"camera", Genre::Camera},
        {"canon", Genre::Canon},
        {"cone", Genre::Cone},
        {"cylindre", Genre::Cylindre},
        {"decor", Genre::Decor},
        {"eau", Genre::Eau},
        {"herbe", Genre::Herbe},
        {"heros", Genre::Heros},
        {"kingslime", Genre::Kingslime},
        {"LDC", Genre::LDC},
        {"monstre", Genre::Monstre},
        {"npc", Genre::Npc},
        {"pente", Genre::Pente},
        {"porte", Genre::Porte},
        {"rock", Genre::Rock},
        {"spawner", Genre::Spawner},
        {"switch", Genre::Switch},
        {"target_move", Genre::TargetMove},
        {"teleporteur", Genre::Teleporteur},
        {"well", Genre::Well},
    };
    // The comparison is exact, case included: "LDC" gives Genre::LDC, while "ldc" matches no row
    // and falls through to Autre. A new kind needs a row in the table to be recognised.
    for (const auto& g : kGenres)
        if (nom == g.nom)
            return g.genre;
    return Genre::Autre;
}

std::ostream& operator<<(std::ostream& out, const TypeObjet& t) { return out << t.m_nom; }

#ifndef ORVANE_WORLD_DOMMAGE_H
#define ORVANE_WORLD_DOMMAGE_H

#include <string>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"

class Objet;

// A short-lived invisible box that hurts whatever it overlaps: the hero's
// punch and ball, the fairy's spells, a boss landing, projectile impacts.
// Held by value in the game's list; a maker appends a default zone, then
// calls initialiser and setDuree on the copy at the end of the list.
class Dommage
{
public:
    Dommage() = default;

    // Makes the zone live with its kind, life taken per hit, base centre and
    // half-sizes. The lifetime stopwatch is left alone (see setDuree).
    void initialiser(const std::string& type, double valeur, Vector3D position, Vector3D taille);
    // Lifetime in ms from now; a positive value also makes the zone live.
    void setDuree(int ms);
    void setNiveau(int n) { m_niveau = n; }
    void setAtteintHero(bool a) { atteintHero = a; }
    bool active() const { return m_active; }

    // Whether the live zone overlaps cible (the object-object test of the world).
    bool testeCollision(Objet* cible) const;
    // Applies one hit to cible; call only after testeCollision answered true.
    void affecter(Objet* cible) const;
    // Once per frame: the zone ends when its lifetime has passed.
    void update();
    // Zones are invisible.
    void dessiner() const {}

    int getNiveau() const { return m_niveau; }
    double getValeur() const { return m_valeur; }
    int getDuree() const { return m_duree; }
    Vector3D getPos() const { return m_position; }
    Vector3D getTaille() const { return m_taille; }
    const std::string& getType() const { return m_type; }
    bool getAtteintHero() const { return atteintHero; }

    // Online id of the hero who made the zone; -1 nobody, -2 a monster.
    int herosOrigine = -1;
    // Cause reported when the zone kills a player: 1 punch, 2 rolled over,
    // 3 exploded, 4 shot, 5 blown up, 6 team kill, 7 burned.
    int type = 0;

private:
    bool atteintHero = true;
    bool m_active = false;
    std::string m_type = "brut";
    Vector3D m_position;
    Vector3D m_taille;
    double m_valeur = 1.0;
    int m_duree = 100;
    GTemps temps_duree;
    int m_niveau = 1;
};

#endif

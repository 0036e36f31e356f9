#ifndef ORVANE_CHARACTERS_HEROCONTROLS_H
#define ORVANE_CHARACTERS_HEROCONTROLS_H

#include "engine/Vector3D.h"

class World;

// What the game loop asks of a hero beyond the object hooks and message
// codes: the operations its input, map change and play start call. The hero
// class implements it beside Objet; the game loop reaches it from the hero's
// Objet pointer with dynamic_cast and skips it for an object without it.
class HeroControls
{
public:
    virtual ~HeroControls() = default;

    // Jumps when the hero may (timing, water, jumps left are the hero's).
    virtual void jump() = 0;
    // Left and right mouse buttons: pressed (attack / cast the selected spell) and released.
    virtual void clicGauche() = 0;
    virtual void clicDroit() = 0;
    virtual void clicGaucheUp() = 0;
    virtual void clicDroitUp() = 0;
    // Selects spell id when the progress record owns it; otherwise nothing.
    virtual void switchToSpell(int id) = 0;
    // Selects the next owned spell in direction dir (+1 or -1), wrapping.
    virtual void switchSpell(int dir) = 0;
    // Sets the selected spell only (the fairy made next copies it).
    virtual void setSelectedSpell(int id) = 0;
    // Creates the hero's fairy companion.
    virtual void iniFairy() = 0;
    // The point the hero comes back to.
    virtual void setDepart(Vector3D p) = 0;
    // The player id in a multiplayer game, -1 offline.
    virtual int getIdOnline() const = 0;
    // The fairy asks for an object to shape into a fireball: the game makes a
    // block in its object list and sends it to the hero with code 30.
    virtual bool fairyNeedsNewObj() const { return false; }
    // Links the progress record (the local hero, at the start of a play).
    virtual void initialiserStats(World* /*w*/) {}
    // Jumps allowed before landing, from the map's "jumps:" key.
    virtual void setJumps(unsigned /*n*/) {}
    // The hero's own maximum life, from the record after each map load.
    virtual void setVieMax(int /*v*/) {}

    // Multiplayer: the player id this hero plays for.
    virtual void setIdOnline(int /*id*/) {}
    // Prepares a remote player's copy from the local hero (services, size, look).
    virtual void copyHero(HeroControls* /*local*/) {}
    // The skin of the player with this id (id modulo 5; a negative id the first).
    virtual void skinPourJoueur(int /*id*/) {}
    // The multiplayer start and respawn: full multiplayer life and mana, every spell, the fairy.
    virtual void rezOnline() {}
    // 1 when a monster's touch killed the hero in a multiplayer game, else -1.
    virtual int getHowDied() const { return -1; }
    virtual void setHowDied(int /*h*/) {}

    // End of the game loop's pass over the objects: a landing from a ledge
    // refuses a new grip until then, and from then on grips are taken again.
    virtual void clearImpagrip() {}
    // Once a frame, after the moves: the developer's trace of the hero's
    // state as the frame leaves it (a frame moved in several steps is
    // between steps, with the water flag cleared, while they run).
    virtual void tracer() {}
};

#endif

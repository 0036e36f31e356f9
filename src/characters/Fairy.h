#ifndef ORVANE_CHARACTERS_FAIRY_H
#define ORVANE_CHARACTERS_FAIRY_H

#include "engine/GTemps.h"
#include "engine/Vector3D.h"
#include "world/Objet.h"

class World;

// The hero's companion: a small glowing orb circling above the hero's head
// that casts the four spells (0 firedance, 1 fireball, 2 nova, 3 shield).
// Owned by its hero, which draws and moves it; never in the game's object
// list. Its target (m_cible) is the hero.
//
// States: 0 resting (position is an offset from the rest point), 1 casting,
// 2 returning (positions are world positions in both).
class Fairy : public Objet
{
public:
    static constexpr double kTailleRepos = 0.125;

    Fairy();

    // Loads the two textures (with a texture cache) and takes the look of the
    // selected spell.
    void ini();
    // At rest only: the spell and the texture follow the selection.
    void actuSkin();
    void setSelectedSpell(int s);
    int getSelectedSpell() const { return selectedSpell; }
    int getSpell() const { return spell; }
    int getEtat() const { return etat; }
    int* getEtatP() { return &etat; }
    bool needNewObj() const { return needNewObject; }
    // The point above the hero's head.
    Vector3D posRepos() const;
    // Starts casting spell a towards dir.
    void useSpell(int a, Vector3D dir);
    // One movement step; ft is the hero's frame factor.
    void updateMovement(double ft);
    // A firedance zone (at most one per 200 ms) and its burst.
    void createDamage();
    // Shapes the fireball or the shield object o.
    void setNewObj(Objet* o);
    void display() override;
    // The body colour of the current spell.
    void colorSphere() const;

    void setWorld(World* w) { world = w; }
    void setIdOnline(int id) { idonline = id; }
    int getIdOnline() const { return idonline; }
    void setIdHeros(int id) { id_heros = id; }

    GTemps startspell;
    GTemps cdNextDamage;

private:
    // The damage of the selected spell of the record; 1 without a record.
    double degats() const;
    void son(const std::string& chemin, bool aLaPlace);

    int idonline = -1;
    int id_heros = 1;
    World* world = nullptr;
    int etat = 0;
    int spell = 0;
    int selectedSpell = 0;
    bool soundPlayed = false;
    Vector3D dirSpell;
    bool needNewObject = false;
};

#endif

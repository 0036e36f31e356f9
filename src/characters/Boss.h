#ifndef ORVANE_CHARACTERS_BOSS_H
#define ORVANE_CHARACTERS_BOSS_H

#include <string>
#include <vector>

#include "characters/Monster.h"
#include "engine/GTemps.h"

// Base of the level bosses (species "boss", never placed by itself). A boss
// stays passive until a switch script starts its fight (code 6); from then on
// its kind runs an attack cycle once per frame. It uses other objects of its
// map (its pattern objects, named by their ids after "params:" on its own
// record line) and notices every living hero, whatever the distance.
//
// Pattern objects are kept as ids and looked up in the map's id registry at
// each use, so that an object the game deletes during play simply counts as
// an empty entry from then on.
class Boss : public Monster
{
public:
    // One attack of a boss, addressed by its index in the attack list.
    struct attack
    {
        // Ids of the objects the attack uses (0: empty entry).
        std::vector<unsigned> pat;
        // One flag per step of the attack.
        std::vector<bool> etape;
        // The step the attack is in.
        int cur_etape = 0;
        bool finished = false;
        GTemps lastperformed;
    };

    Boss();

    // Ignored while dead. 1 target choice only, 2 forget the target, 3 one
    // action step, 5 set-up at map load (pattern ids, attack list), 6 start
    // the fight.
    void specific(Objet* o, int lequel) override;
    // 2 true (a boss); other codes as every monster.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // The common keys; "params:" takes every further token of the record as
    // a pattern id. Other keys ("name:", "item_need:", "sit!") are passed over.
    void readObj(TokenReader& in) override;
    // The record under the species' type, " params: " and the ids last.
    std::string ecrireObj() override;
    // "params: " bound to the id list, then the common panel.
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    // Any living hero becomes the target; a target is never dropped here.
    void checkDetect(Objet* o) override;

    // Reads the pattern ids of parametres against the id registry (nothing
    // without one); an id that names no object gives an empty entry.
    void iniParameters();
    // The base boss has no attack.
    void iniAttacks();

    const std::string& getParametres() const { return parametres; }
    void setParametres(const std::string& p) { parametres = p; }
    std::size_t nombrePatterns() const { return patterns.size(); }
    // Pattern entry i as it stands now: null for an empty entry, an index
    // past the list, or an object that is gone from the registry.
    Objet* pattern(std::size_t i) const;
    const std::vector<attack>& getAttacks() const { return attacks; }
    int getPerformingAttack() const { return performingAttack; }
    int getTimeBetweenAttacks() const { return timeBetweenAttacks; }

protected:
    // The pattern id list as read from the record: each id followed by one blank.
    std::string parametres;
    // Ids of the pattern objects, in the order of parametres (0: empty entry).
    std::vector<unsigned> patterns;
    std::vector<attack> attacks;
    // Index of the running attack; -1 none (the boss chases).
    int performingAttack = -1;
    // Least time in ms without an attack before the next is chosen.
    int timeBetweenAttacks = 4000;
    // Restarted when the fight starts, when an attack is chosen and when it ends.
    GTemps lastattack;
    // Restarted by the kinds at the killing hit.
    GTemps deadsince;
};

#endif

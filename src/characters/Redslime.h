#ifndef ORVANE_CHARACTERS_REDSLIME_H
#define ORVANE_CHARACTERS_REDSLIME_H

#include <vector>

#include "characters/Slime.h"

// A slime (map type "redslime") that the game loop splits when it dies: a
// dead red slime of level 2 or more gives two red slimes one level lower,
// each two thirds of its size, one on either side. A map's red slimes start
// at level 4, so one yields at most 1 + 2 + 4 + 8 = 15 red slimes.
class Redslime : public Slime
{
public:
    Redslime();
    // A copy is a red slime of the same level with no family of its own.
    Redslime(const Redslime& o);
    Redslime& operator=(const Redslime& o);
    // Leaves its family: no member keeps a pointer to it.
    ~Redslime() override;

    // Only while alive; the mesh scaled by level / 4.
    void display() override;
    // Ignored while dead. 0 contact, 1 target choice and decision step,
    // 2 become a child of the dying red slime o, 3 adopt the red slime o
    // (one without a family).
    void specific(Objet* o, int lequel) override;
    // 1 the loot roll once after death; 2 the one-shot split permit;
    // 3 the whole family (this red slime's first ancestor and every red
    // slime split from it) is dead.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // 1: the level.
    int specificInt(Objet* o, int lequel) override;

    // Becomes a child of the dying parent o: one level lower, two thirds of
    // its size, beside it (the drawn flag tells the two children apart).
    void spawn(Objet* o);
    // This red slime and every red slime it adopted or split into are dead.
    bool isDead() const;

    int getLevel() const { return level; }
    bool getSplited() const { return splited; }
    const std::vector<Redslime*>& getSlimes() const { return slimes; }

protected:
    const char* typeLigne() const override { return "redslime"; }

private:
    static constexpr int kProfondeur = 16;
    bool mortsDepuis(int profondeur) const;
    void adopter(Redslime* enfant);

    // Its children; not owned (the game's object list owns them, and never
    // removes a red slime during a play).
    std::vector<Redslime*> slimes;
    // The red slime it was split from; null for one read from a map.
    Redslime* parent = nullptr;
    int level = 4;
    bool splited = false;
};

#endif

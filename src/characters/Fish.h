#ifndef ORVANE_CHARACTERS_FISH_H
#define ORVANE_CHARACTERS_FISH_H

#include "characters/Monster.h"

// A small monster drawn as a mesh (map type "fish") that swims about without
// ever resting and chases a nearby hero. It has no water logic of its own:
// placed in water it floats by the water's buoyancy like any physical object.
class Fish : public Monster
{
public:
    Fish();

    // The mesh only, dead or alive.
    void display() override;
    // As the monster's, with the slime's sounds.
    void perdreVie(int valeur) override;
    // Ignored while dead. 0 contact, 1 target choice and decision step.
    void specific(Objet* o, int lequel) override;
    void readObj(TokenReader& in) override;
    // The record under the type "fish".
    std::string ecrireObj() override;
    // The monster's step, but it never pauses.
    void agir() override;
};

#endif

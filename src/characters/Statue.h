#ifndef ORVANE_CHARACTERS_STATUE_H
#define ORVANE_CHARACTERS_STATUE_H

#include "characters/Monster.h"

// A creature (map type "statue") that the hero's attacks cannot hurt: a
// damage zone that reaches it throws it away from its target instead
// (code 30). It hops towards its target like a slime but never wanders, and
// dies only by other damage (contact damage, a fall out of the world, a
// switch script). Drawn as a figure of cylinders, disks and spheres.
class Statue : public Monster
{
public:
    Statue();

    // The figure, only while alive.
    void display() override;
    // Its head stands above and wider than its box: the box its drawing
    // fills while it lives.
    void boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const override;
    void atterir(std::string ou) override;
    void perdreVie(int valeur) override;
    // Ignored while dead. 0 contact, 1 target choice, 2 forget the target,
    // 3 decision step, 4 hop, 10 range 200, 20 loot may drop again,
    // 30 a damage zone reached it: thrown away from the target, no guard.
    void specific(Objet* o, int lequel) override;
    // 1: true once after death; others false.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    // The record under the type "statue".
    std::string ecrireObj() override;
    // Notice, or chase with a hop every 2000 ms; nothing without a target.
    void agir() override;
    void jump();

    int getTimeJump() const { return timeJump; }

private:
    GTemps timeLastJump;
    int timeJump = 500;
};

#endif

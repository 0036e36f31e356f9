#ifndef ORVANE_CHARACTERS_BIRD_H
#define ORVANE_CHARACTERS_BIRD_H

#include "characters/Monster.h"

// A peaceful flying monster (map type "bird"): no gravity, it flies from one
// random point to the next around the place where it started, never pausing
// and never noticing the hero. Its species also gives it free vertical
// movement along its direction in the movement code.
class Bird : public Monster
{
public:
    Bird();

    // The MD2 set raised by 0.5, only while alive.
    void display() override;
    // As the monster's, with bird sounds; the knock-back through ejecter.
    void perdreVie(int valeur) override;
    // No gravity; ends a knock-back 1000 ms after it began.
    void applyGravity() override;
    // Ignored while dead. 0 contact, 1 target choice and decision step.
    void specific(Objet* o, int lequel) override;
    // The default model scale, then the monster's record; type "monstre".
    void readObj(TokenReader& in) override;
    // The record under the type "bird" (or "angrybird").
    std::string ecrireObj() override;
    // Always taken: restarts the knock-back stopwatch.
    void ejecter(Vector3D from) override;
    void checkDetect(Objet* o) override;
    void agir() override;

    Vector3D getFirstPos() const { return firstPos; }
    Vector3D getRandomCible() const { return m_randomcible; }

    // Wander points lie within this distance of the home point (half of it in z).
    static constexpr int radiusChill = 7;

protected:
    // The model scale a record starts from, and the type its line carries.
    virtual double echelleDefaut() const { return 0.001; }
    virtual const char* typeLigne() const { return "bird"; }

    // Home point: the position at the first decision step; (0, 0, 0) unset.
    Vector3D firstPos;
    // Peaceful: never detects, never hunts.
    bool chillin = true;
    GTemps timerEjecte;
};

#endif

#ifndef ORVANE_MECHANISMS_TARGETMOVE_H
#define ORVANE_MECHANISMS_TARGETMOVE_H

#include <string>
#include <vector>

#include "world/Objet.h"

// A path point (type "target_move"): an invisible marker naming the next
// point of its chain by its target id (0: the last point). A moving object
// that comes within its capture radius (vitValue × ft × 10) is snapped onto
// it when it was heading for it, aimed at the next point and given the
// point's speed; at the last point an object heading for it stops following.
// Heroes, other path points and flying objects are never steered.
//
// With facteurTime above 0 the speed is set once per map load (code 2) so
// that the trip to the next point lasts facteurTime ticks of 15 ms; 0 or
// below keeps the untimed speed.
class TargetMove : public Objet
{
public:
    TargetMove();

    void display() override;
    // 0 contact with o, 1 becomes operational, 2 timed speed.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    bool getOperational() const { return operational; }
    void setOperational(bool o) { operational = o; }
    int getFacteurTime() const { return facteurTime; }
    void setFacteurTime(int f) { facteurTime = f; }
    double getVitValue() const { return vitValue; }
    double getDistanceToCible() const { return distanceToCible; }

private:
    Objet* suivant();
    void contact(Objet* o);

    bool operational = true;
    int facteurTime = -1;
    double distanceToCible = 0;
    double vitValue = 0.01;
};

#endif

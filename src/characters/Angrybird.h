#ifndef ORVANE_CHARACTERS_ANGRYBIRD_H
#define ORVANE_CHARACTERS_ANGRYBIRD_H

#include "characters/Bird.h"

// A bird (map type "angrybird") that flies straight at a living hero who
// comes within 15 units, in three dimensions, and gives up beyond 15.
class Angrybird : public Bird
{
public:
    Angrybird();

protected:
    double echelleDefaut() const override { return 0.002; }
    const char* typeLigne() const override { return "angrybird"; }
};

#endif

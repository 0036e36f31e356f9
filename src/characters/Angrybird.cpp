/*
 * Builds the hunting variant of Bird by switching its peaceful flag off.
 */
#include "characters/Angrybird.h"

Angrybird::Angrybird()
{
    name = "angrybird";
    chillin = false;
}

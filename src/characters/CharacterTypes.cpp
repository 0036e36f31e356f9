/*
 * Ties each type name a map record can carry to a function that builds its class. The names must
 * agree with those the classes write: a bird saves itself under typeLigne, the cannon under
 * "canon". Boss has no entry, being a base; Kingslime has its own.
 */
#include "characters/CharacterTypes.h"

#include "characters/Angrybird.h"
#include "characters/Bird.h"
#include "characters/Canon.h"
#include "characters/Fish.h"
#include "characters/Heros.h"
#include "characters/Kingslime.h"
#include "characters/Monster.h"
#include "characters/NPC.h"
#include "characters/Redslime.h"
#include "characters/Slime.h"
#include "characters/Statue.h"
#include "characters/Zombie.h"
#include "world/FTypes.h"

void registerCharacterTypes()
{
    registerFType("heros", &makeObjet<Heros>);
    registerFType("npc", &makeObjet<NPC>);
    registerFType("monstre", &makeObjet<Monster>);
    registerFType("bird", &makeObjet<Bird>);
    registerFType("angrybird", &makeObjet<Angrybird>);
    registerFType("fish", &makeObjet<Fish>);
    registerFType("slime", &makeObjet<Slime>);
    registerFType("redslime", &makeObjet<Redslime>);
    registerFType("statue", &makeObjet<Statue>);
    registerFType("zombie", &makeObjet<Zombie>);
    registerFType("kingslime", &makeObjet<Kingslime>);
    registerFType("canon", &makeObjet<Canon>);
}

#include "characters/CharacterTypes.h"

#include "characters/Heros.h"
#include "world/FTypes.h"

void registerCharacterTypes() { registerFType("heros", &makeObjet<Heros>); }

/*
 * Ties each type name used in level files to a function instantiated for its class, so that
 * objects can be made from a name read as text.
 */
#include "objects/ObjectTypes.h"

#include "objects/Ambient.h"
#include "objects/Block.h"
#include "objects/Bonus.h"
#include "objects/Cone.h"
#include "objects/Cylindre.h"
#include "objects/Decor.h"
#include "objects/Eau.h"
#include "objects/Herbe.h"
#include "objects/LDC.h"
#include "objects/Rock.h"
#include "world/FTypes.h"

void registerObjectTypes()
{
    // The strings belong to the file format: a class may be renamed freely, but changing its
    // string cuts off existing maps.
    registerFType("block", &makeObjet<Block>);
    registerFType("rock", &makeObjet<Rock>);
    registerFType("eau", &makeObjet<Eau>);
    registerFType("decor", &makeObjet<Decor>);
    registerFType("cylindre", &makeObjet<Cylindre>);
    registerFType("cone", &makeObjet<Cone>);
    registerFType("bonus", &makeObjet<Bonus>);
    registerFType("ambient", &makeObjet<Ambient>);
    registerFType("herbe", &makeObjet<Herbe>);
    registerFType("LDC", &makeObjet<LDC>);
}

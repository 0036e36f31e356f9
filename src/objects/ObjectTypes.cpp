#include "objects/ObjectTypes.h"

#include "objects/Block.h"
#include "world/FTypes.h"

void registerObjectTypes()
{
    registerFType("block", &makeObjet<Block>);
}

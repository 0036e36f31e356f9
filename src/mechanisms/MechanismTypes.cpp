/*
 * Ties type names to the makers of the mechanism classes. "porte" and "well" are also what those
 * classes store in m_type, so keep both in step.
 */
#include "mechanisms/MechanismTypes.h"

#include "mechanisms/Porte.h"
#include "mechanisms/Spawner.h"
#include "mechanisms/Switch.h"
#include "mechanisms/TargetMove.h"
#include "mechanisms/Teleporteur.h"
#include "world/FTypes.h"

void registerMechanismTypes()
{
    registerFType("switch", &makeObjet<Switch>);
    registerFType("spawner", &makeObjet<Spawner>);
    registerFType("porte", &makeObjet<Porte>);
    registerFType("well", &makeObjet<Well>);
    registerFType("target_move", &makeObjet<TargetMove>);
    registerFType("teleporteur", &makeObjet<Teleporteur>);
}

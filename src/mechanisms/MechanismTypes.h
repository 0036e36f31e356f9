#ifndef ORVANE_MECHANISMS_MECHANISMTYPES_H
#define ORVANE_MECHANISMS_MECHANISMTYPES_H

// Gives the object factory the classes of the level mechanisms ("switch",
// "spawner", "porte", "well", "target_move", "teleporteur"). Called once at
// start-up, before any map is read; calling it again changes nothing.
void registerMechanismTypes();

#endif

#ifndef ORVANE_WORLD_SLOT_H
#define ORVANE_WORLD_SLOT_H

#include <string>

// The saved state of one object of a map, kept by the progress object across
// maps and written into the save file: an object fills it from itself
// (Objet::getSlot) and later applies it back to itself (Objet::useSlot).
struct slot
{
    // Number of the world the map belongs to; filled by the progress object.
    int world = 0;
    // Path of the map; filled by the progress object.
    std::string map;
    // The object's id, by which the slot finds its object again.
    int id = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    // 1 when the object is physical.
    int p = 0;
    // The object is active.
    bool act = false;
    // The kind's own lasting flag: a switch pressed, a door open, a well filled.
    bool bouton_enfoncer = false;
};

#endif

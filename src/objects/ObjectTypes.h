#ifndef ORVANE_OBJECTS_OBJECTTYPES_H
#define ORVANE_OBJECTS_OBJECTTYPES_H

// Gives the object factory the classes of the level objects' type names
// ("block", "bonus", "LDC", "eau", ...). Called once at start-up, before any map is read; calling it
// again changes nothing.
void registerObjectTypes();

#endif

#ifndef ORVANE_CHARACTERS_CHARACTERTYPES_H
#define ORVANE_CHARACTERS_CHARACTERTYPES_H

// Gives the object factory the classes of the characters' type names
// ("heros", ...). Called once at start-up, before any map is read; calling it
// again changes nothing. The fairy is no map object: its hero makes it.
void registerCharacterTypes();

#endif

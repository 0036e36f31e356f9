#ifndef ORVANE_WORLD_FTYPES_H
#define ORVANE_WORLD_FTYPES_H

#include <string>
#include <vector>

class Objet;

// The object factory: the one place that knows every type name of the map
// format. Map and composite-object readers, the editor and the spawners all
// create objects through it.
//
// The world layer cannot see the kinds built on top of it (characters, level
// objects, mechanisms), so each name's class is given by the layer that owns
// it, with one line per kind at start-up:
//     registerFType("block", &makeObjet<Block>);
// A name whose class has not been given makes a plain Objet, which reads the
// common keys of its record and is drawn by the generic drawing.

using FTypeMaker = Objet* (*)();

template <class T>
Objet* makeObjet()
{
    return new T();
}

// True exactly for the type names of the table and for "objet"; exact and
// case-sensitive ("LDC" in capitals, every other name in lower case).
bool isFType(const std::string& read_name);

// Creates one object of the class named by t with its default constructor
// and appends it to objets, which owns it; any other name makes a plain Objet.
// Nothing is set beyond what the constructor sets.
void addFType(const std::string& t, std::vector<Objet*>& objets);
void addFType(const std::string& t, std::vector<Objet*>* objets);

// Gives the class of a type name of the table. Answers false (and reports it)
// for a name that is not in the table; a null maker goes back to plain Objet.
bool registerFType(const std::string& name, FTypeMaker maker);

// The type names of the table, in the order the factory tests them.
std::vector<std::string> fTypeNames();

#endif

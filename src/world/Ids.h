#ifndef ORVANE_WORLD_IDS_H
#define ORVANE_WORLD_IDS_H

#include <vector>

class Objet;

// One registered object and its number. The object is not owned.
struct Id
{
    Objet* adresse;
    unsigned num;
};

// Registry pairing every object of a loaded map with a unique number, so that
// map lines can name each other. Number 0 means "no object" to its callers.
class Ids
{
public:
    std::vector<Id> ids;

    // Registers a (or renumbers it) under num, or under the next free number
    // from num (from the entry count when num is 0); tells the object its number.
    void addId(Objet* a, unsigned num);
    // Drops a's entry, keeping the order of the others.
    void delId(Objet* a);
    // The object of the first entry numbered id, or null.
    Objet* getObj(unsigned id) const;
    // Drops every entry; no object is deleted.
    void delAll() { ids.clear(); }

private:
    bool taken(unsigned num) const;
};

#endif

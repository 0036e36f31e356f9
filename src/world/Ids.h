#ifndef ORVANE_WORLD_IDS_H
#define ORVANE_WORLD_IDS_H

#include <unordered_map>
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
//
// Look-ups by number or by object and registrations take constant time on
// average, however many objects ask for the same number: a map where
// thousands of lines carry one id loads as fast as any other.
class Ids
{
public:
    // The entries in order of registration. Read it; change the registry
    // only through the operations below, which keep their indexes in step.
    std::vector<Id> ids;

    // Registers a (or renumbers it) under num, or under the next free number
    // from num (from the entry count when num is 0); tells the object its number.
    void addId(Objet* a, unsigned num);
    // Drops a's entry, keeping the order of the others.
    void delId(Objet* a);
    // The object of the entry numbered id, or null.
    Objet* getObj(unsigned id) const;
    // Drops every entry; no object is deleted.
    void delAll();

private:
    // The first number from c that no entry holds.
    unsigned premierLibre(unsigned c);

    std::unordered_map<unsigned, Objet*> m_parNumero;
    std::unordered_map<const Objet*, std::size_t> m_place;  // index in ids
    // Jumps over runs of taken numbers: every number from k up to m_suite[k]
    // (excluded) was taken when the jump was noted. A number that becomes
    // free again makes every jump doubtful, so they are forgotten then.
    std::unordered_map<unsigned, unsigned> m_suite;
};

#endif

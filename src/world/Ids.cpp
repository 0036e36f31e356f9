#include "world/Ids.h"

#include "world/Objet.h"

#include <algorithm>

bool Ids::taken(unsigned num) const
{
    return std::any_of(ids.begin(), ids.end(), [num](const Id& id) { return id.num == num; });
}

void Ids::addId(Objet* a, unsigned num)
{
    auto own = std::find_if(ids.begin(), ids.end(), [a](const Id& id) { return id.adresse == a; });

    unsigned candidate = num != 0 ? num : static_cast<unsigned>(ids.size());
    while (taken(candidate))
        ++candidate;

    if (own != ids.end())
        own->num = candidate;
    else
        ids.push_back(Id{a, candidate});
    a->setID(candidate);
}

void Ids::delId(Objet* a)
{
    auto own = std::find_if(ids.begin(), ids.end(), [a](const Id& id) { return id.adresse == a; });
    if (own != ids.end())
        ids.erase(own);
}

Objet* Ids::getObj(unsigned id) const
{
    for (const Id& entry : ids)
        if (entry.num == id)
            return entry.adresse;
    return nullptr;
}

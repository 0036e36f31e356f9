/*
 * Keeps the list of registered objects in step with its indexes by number and by object.
 * Registration first searches for a free number, so two entries never share one, while removal has
 * to repair the places that shift.
 */
#include "world/Ids.h"

#include "world/Objet.h"

// With 5, 6 and 7 taken and no jumps noted, a search from 5 returns 8; once 8 is taken too, the
// next one goes 5, 8, 9.
unsigned Ids::premierLibre(unsigned c)
{
    const unsigned depart = c;
    while (m_parNumero.count(c) != 0) {
        const auto saut = m_suite.find(c);
        c = saut != m_suite.end() ? saut->second : c + 1;
    }
    // Every number passed on the way is taken up to c: the next search from
    // any of them jumps there at once.
    for (unsigned k = depart; k != c;) {
        const auto saut = m_suite.find(k);
        const unsigned suivant = saut != m_suite.end() ? saut->second : k + 1;
        m_suite[k] = c;
        k = suivant;
    }
    return c;
}

void Ids::addId(Objet* a, unsigned num)
{
    const auto own = m_place.find(a);
    // Chosen while a's old number still counts as taken: asking for 5 again for the object that
    // holds 5 moves it to 6 if that is free.
    const unsigned candidate = premierLibre(num != 0 ? num : static_cast<unsigned>(ids.size()));
    if (own != m_place.end()) {
        Id& entree = ids[own->second];
        m_parNumero.erase(entree.num);
        m_suite.clear();
        entree.num = candidate;
    } else {
        m_place.emplace(a, ids.size());
        ids.push_back(Id{a, candidate});
    }
    m_parNumero[candidate] = a;
    a->setID(candidate);
}

void Ids::delId(Objet* a)
{
    const auto own = m_place.find(a);
    if (own == m_place.end())
        return;
    const std::size_t i = own->second;
    m_parNumero.erase(ids[i].num);
    m_place.erase(own);
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t j = i; j < ids.size(); ++j)
        m_place[ids[j].adresse] = j;
    m_suite.clear();
}

Objet* Ids::getObj(unsigned id) const
{
    const auto it = m_parNumero.find(id);
    return it != m_parNumero.end() ? it->second : nullptr;
}

void Ids::delAll()
{
    ids.clear();
    m_parNumero.clear();
    m_place.clear();
    m_suite.clear();
}

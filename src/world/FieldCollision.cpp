#include "world/FieldCollision.h"

#include <algorithm>

void FieldCollision::addInstance(Objet* o)
{
    if (!holds(o))
        m_inst.push_back(o);
}

bool FieldCollision::holds(const Objet* o) const
{
    return std::find(m_inst.begin(), m_inst.end(), o) != m_inst.end();
}

void FieldCollision::findAndDeleteObj(Objet* o)
{
    m_inst.erase(std::remove(m_inst.begin(), m_inst.end(), o), m_inst.end());
}

#ifndef ORVANE_WORLD_OBJET_H
#define ORVANE_WORLD_OBJET_H

#include <string>

#include "world/Solide.h"

// Base of every object placed in a map. Lists that own objects delete them
// through this class.
class Objet : public Solide
{
public:
    ~Objet() override = default;

    // Own id, given by the id registry.
    void setID(unsigned id) { m_id = id; }
    unsigned getID() const { return m_id; }

    void setType(const std::string& type) { m_type = type; }
    const std::string& getType() const { return m_type; }

protected:
    unsigned m_id = 0;
    std::string m_type;
};

#endif

#ifndef ORVANE_TESTS_ONLINE_DATAGRAMFIELDS_H
#define ORVANE_TESTS_ONLINE_DATAGRAMFIELDS_H

#include "online/Datagram.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace onlinetest {

// A datagram of a type with the given fields (index, value) and text.
inline infosSocket fait(int type, std::vector<std::pair<int, float>> champs, const std::string& t = "")
{
    infosSocket d;
    d.type = static_cast<std::int8_t>(type);
    for (auto& c : champs)
        d.variable[c.first] = c.second;
    datagram::setTexte(d, t);
    return d;
}

} // namespace onlinetest

#endif

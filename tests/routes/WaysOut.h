#ifndef ORVANE_TESTS_ROUTES_WAYSOUT_H
#define ORVANE_TESTS_ROUTES_WAYSOUT_H

// The ways out of the adventure's shipped maps, as the maps' files give them.
#include "engine/Vector3D.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace routes {

// The ways out of map: the teleporters that lead to another map of the
// adventure (named without its folder), and where they stand.
inline std::vector<std::pair<std::string, Vector3D>> adventureWaysOut(const std::string& map)
{
    const std::string dossier = "data/maps/adventure/";
    std::vector<std::pair<std::string, Vector3D>> v;
    std::ifstream in(std::filesystem::path(ORVANE_SOURCE_DIR) / "content/data/maps/adventure" / (map + ".txt"));
    std::vector<std::string> t;
    for (std::string s; in >> s;)
        t.push_back(s);
    t.push_back("@");
    std::string record, destination;
    Vector3D pos;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == "@") {
            if (record == "teleporteur:" && destination.rfind(dossier, 0) == 0)
                v.emplace_back(destination.substr(dossier.size()), pos);
            record = t[i + 1];
            destination.clear();
            pos = Vector3D();
        } else if (t[i] == "destination:") {
            destination = t[i + 1];
        } else if (record == "teleporteur:" && (t[i] == "x:" || t[i] == "y:" || t[i] == "z:")) {
            (t[i] == "x:" ? pos.X : t[i] == "y:" ? pos.Y : pos.Z) = std::stod(t[i + 1]);
        }
    }
    return v;
}

} // namespace routes

#endif

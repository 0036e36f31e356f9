// Where the shipped maps bring a hero back: a map's start point (where the
// hero returns after a death) and its multiplayer spawn points lie at least
// 6 units from every teleporter that leads to another map, so that the
// first steps after a death never send the player away by mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kMaps = fs::path(ORVANE_SOURCE_DIR) / "content" / "data" / "maps";

constexpr double kEcartMin = 6;

struct Record
{
    std::string type;
    double x = 0, y = 0, z = 0;
    bool spawn = false;
    std::string destination;
};

std::vector<Record> records(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> t;
    std::string s;
    while (in >> s)
        t.push_back(s);
    std::vector<Record> v;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "@") {
            if (i + 1 < t.size()) {
                v.emplace_back();
                v.back().type = t[i + 1];
            }
            continue;
        }
        if (v.empty())
            continue;
        Record& r = v.back();
        const std::string val = i + 1 < t.size() ? t[i + 1] : std::string();
        if (t[i] == "x:")
            r.x = std::stod(val);
        else if (t[i] == "y:")
            r.y = std::stod(val);
        else if (t[i] == "z:")
            r.z = std::stod(val);
        else if (t[i] == "spawn!")
            r.spawn = true;
        else if (t[i] == "destination:" && val != "@")
            r.destination = val;
    }
    return v;
}

std::vector<fs::path> maps()
{
    std::vector<fs::path> v;
    for (const auto& e : fs::recursive_directory_iterator(kMaps))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(RespawnPoints, EveryStartAndSpawnPointLiesAwayFromTheWaysToOtherMaps)
{
    int points = 0;
    for (const fs::path& f : maps()) {
        const std::vector<Record> v = records(f);
        const std::string nom = fs::relative(f, kMaps).generic_string();
        for (const Record& p : v) {
            const bool retour = p.type == "heros:" || (p.type == "block:" && p.spawn);
            if (!retour)
                continue;
            ++points;
            for (const Record& t : v) {
                if (t.type != "teleporteur:" || t.destination.empty())
                    continue;
                const double d = std::hypot(t.x - p.x, t.y - p.y);
                EXPECT_GE(d, kEcartMin) << nom << ": the " << (p.type == "heros:" ? "start point" : "spawn point")
                                        << " at " << p.x << " " << p.y << " is " << d
                                        << " from the teleporter to " << t.destination << " at " << t.x << " "
                                        << t.y;
            }
        }
    }
    EXPECT_GT(points, 5) << "no start point found under " << kMaps;
}

} // namespace

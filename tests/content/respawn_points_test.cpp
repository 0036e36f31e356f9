// Where the shipped maps bring a hero back: a map's start point (where the
// hero returns after a death) and its multiplayer spawn points lie at least
// 6 units from every teleporter that leads to another map, so that the
// first steps after a death never send the player away by mistake. Where a
// teleporter lands the hero in another map lies a few units from every way
// out of that map and clear of what burns.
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
// Where a way in lands the hero: a few units from every way out of the map he
// lands in (the gateway he seems to come out of stands some two units
// across), and two units clear of any block that hurts him.
constexpr double kEcartArrivee = 3;
constexpr double kEcartDommage = 2;

struct Record
{
    std::string type;
    double x = 0, y = 0, z = 0;
    double tx = -1, ty = -1, t = 0.5;  // half sizes; -1: t's
    bool spawn = false;
    std::string destination;
    double dx = 0, dy = 0;  // a teleporter's arrival in its destination
    int damage = 0;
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
        else if (t[i] == "dx:")
            r.dx = std::stod(val);
        else if (t[i] == "dy:")
            r.dy = std::stod(val);
        else if (t[i] == "tx:")
            r.tx = std::stod(val);
        else if (t[i] == "ty:")
            r.ty = std::stod(val);
        else if (t[i] == "t:")
            r.t = std::stod(val);
        else if (t[i] == "damage:")
            r.damage = std::stoi(val);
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

TEST(RespawnPoints, EveryArrivalLiesAwayFromTheWaysOutAndTheFireOfItsMap)
{
    int arrivees = 0;
    for (const fs::path& f : maps()) {
        const std::string nom = fs::relative(f, kMaps).generic_string();
        for (const Record& a : records(f)) {
            if (a.type != "teleporteur:" || a.destination.empty())
                continue;
            const fs::path cible = kMaps.parent_path().parent_path() / (a.destination + ".txt");
            ASSERT_TRUE(fs::exists(cible)) << nom << " leads to " << a.destination;
            ++arrivees;
            for (const Record& r : records(cible)) {
                if (r.type == "teleporteur:" && !r.destination.empty()) {
                    const double d = std::hypot(r.x - a.dx, r.y - a.dy);
                    EXPECT_GE(d, kEcartArrivee) << "the way from " << nom << " lands the hero at " << a.dx << " "
                                                << a.dy << " in " << a.destination << ", " << d
                                                << " from its way to " << r.destination << " at " << r.x << " "
                                                << r.y;
                }
                if (r.type == "block:" && r.damage != 0) {
                    const double hx = r.tx >= 0 ? r.tx : r.t, hy = r.ty >= 0 ? r.ty : r.t;
                    const double ex = std::max(0.0, std::abs(a.dx - r.x) - hx);
                    const double ey = std::max(0.0, std::abs(a.dy - r.y) - hy);
                    EXPECT_GE(std::hypot(ex, ey), kEcartDommage)
                        << "the way from " << nom << " lands the hero at " << a.dx << " " << a.dy << " in "
                        << a.destination << ", by the block that hurts at " << r.x << " " << r.y;
                }
            }
        }
    }
    EXPECT_GT(arrivees, 5) << "no way between maps found under " << kMaps;
}

} // namespace

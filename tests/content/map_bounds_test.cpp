// Where the player and the monsters stand in the shipped maps: every start,
// arrival and spawn point of the adventure, challenge and multiplayer maps
// lies on ground inside the map and clear of every solid, and the ground
// reachable from them is walled wherever it ends, high enough that neither
// the hero nor a monster of the map can jump or hop out into the void.
// The maps are read by the game's own loader and probed with the hero's and
// a slime's collision boxes, without moving anything.
#include "characters/CharacterTypes.h"
#include "characters/Heros.h"
#include "characters/Slime.h"
#include "engine/TokenReader.h"
#include "game/Dialogue.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "game/instruction.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"
#include "world/Case.h"
#include "world/FTypes.h"
#include "content/ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

using contenttest::kContent;
using contenttest::kRuntime;
using contenttest::tokens;

// The hero's box, and the box the game gives a spawned monster.
const Vector3D kHero(0.4, 0.4, 0.8);
const Vector3D kMonster(0.5, 0.5, 0.75);
// How far above the ground a start or arrival point may lie.
constexpr double kHighestDrop = 3.0;

// The maps a player stands on, as the game names them (without ".txt").
std::vector<std::string> playedMaps()
{
    std::vector<std::string> maps;
    for (const char* folder : {"adventure", "challenge", "multiplayer"})
        for (const auto& e : fs::directory_iterator(kContent / "data/maps" / folder))
            if (e.path().extension() == ".txt")
                maps.push_back("data/maps/" + std::string(folder) + "/" + e.path().stem().string());
    std::sort(maps.begin(), maps.end());
    return maps;
}

// A point where someone appears: what puts him there, where, in which map.
struct Arrival
{
    std::string what;
    std::string map;
    Vector3D pos;
};

// The arrivals the shipped files name: the teleporters of every map, the
// map changes of the dialogues and the saved games' places.
std::vector<Arrival> namedArrivals()
{
    std::vector<Arrival> v;
    for (const auto& e : fs::recursive_directory_iterator(kContent / "data/maps")) {
        if (e.path().extension() != ".txt")
            continue;
        const std::vector<std::string> t = tokens(e.path());
        std::string record, destination;
        Vector3D d;
        auto close = [&] {
            if (record == "teleporteur:" && !destination.empty())
                v.push_back({"teleporter of " + e.path().filename().string(), destination, d});
            destination.clear();
            d = Vector3D();
        };
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == "@") {
                close();
                record = t[i + 1];
            } else if (t[i] == "destination:") {
                destination = t[i + 1];
            } else if (t[i] == "dx:" || t[i] == "dy:" || t[i] == "dz:") {
                const double n = std::stod(t[i + 1]);
                (t[i] == "dx:" ? d.X : t[i] == "dy:" ? d.Y : d.Z) = n;
            }
        }
        close();
    }
    for (const auto& e : fs::directory_iterator(kContent / "data/dialogs")) {
        TokenReader in;
        if (!in.open(e.path().string()))
            continue;
        testsupport::CapturedErrors capture;
        const std::vector<instruction> pas = Dialogue::lireScript(in);
        capture.end();
        for (std::size_t i = 0; i < pas.size(); ++i)
            if (pas[i].tp != -1)
                v.push_back({"step " + std::to_string(i) + " of " + e.path().filename().string(), pas[i].destimap,
                             Vector3D(pas[i].tpx, pas[i].tpy, pas[i].tpz)});
    }
    for (const auto& e : fs::directory_iterator(kContent / "data/save")) {
        const std::vector<std::string> t = tokens(e.path());
        Arrival a{"saved game " + e.path().filename().string(), "", Vector3D()};
        for (std::size_t i = 0; i + 1 < t.size() && t[i] != "@"; ++i) {
            if (t[i] == "x:")
                a.pos.X = std::stod(t[i + 1]);
            else if (t[i] == "y:")
                a.pos.Y = std::stod(t[i + 1]);
            else if (t[i] == "z:")
                a.pos.Z = std::stod(t[i + 1]);
            else if (t[i] == "rego:")
                a.map = t[i + 1];
        }
        v.push_back(a);
    }
    return v;
}

// How high above his ground a mover's feet may get: the hero's jumps chained
// at their tops (0.125 up per tick against a fall of 1/120 per tick: 0.94
// each), a slime's or a statue's hop (0.15 up: 1.35), the king slime's
// charging hop (0.6 up: 21.6), each with the step-up of 0.3 that lifts a
// mover onto what its feet reach.
double heroReach(unsigned jumps) { return jumps * 0.9375 + 0.3; }
double monsterReach(const std::string& species)
{
    if (species == "slime" || species == "redslime" || species == "statue")
        return 1.35 + 0.3;
    if (species == "kingslime")
        return 21.6 + 0.3;
    return 0.3;  // walking monsters; birds and fish swim or fly around their home
}

// One shipped map read by the game's loader, with the probes that stand
// where the hero or a monster would.
struct LoadedMap
{
    explicit LoadedMap(const std::string& path)
    {
        jeu.gtext = &caches.textures;
        jeu.models = &caches.models;
        jeu.world = &world;
        jeu.sortieTemps = &ligne;
        jeu.m_mode = path.find("/challenge/") != std::string::npos ? "challenge" : "perso";
        world.mode = jeu.m_mode;
        jeu.map = path;
        testsupport::CapturedErrors capture;
        jeu.commencer();
        capture.end();
        hero.setTaille(kHero);
        hero.setID(0);
        monster.setTaille(kMonster);
        monster.setID(0);
    }
    ~LoadedMap()
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }

    // Whether the probe at p overlaps a blocking object or a terrain surface.
    bool solidAt(Objet& probe, Vector3D p)
    {
        probe.setPos(p);
        if (!jeu.grille.objCol(&probe, true).empty())
            return true;
        const coord n = jeu.grille.getSize();
        for (int x : {static_cast<int>(std::floor(p.X)), static_cast<int>(std::ceil(p.X))})
            for (int y : {static_cast<int>(std::floor(p.Y)), static_cast<int>(std::ceil(p.Y))})
                for (int z = 0; z < n.z; ++z)
                    if (x >= 0 && y >= 0 && x < n.x && y < n.y)
                        if (Case* c = jeu.grille.getCase(x, y, z))
                            if (c->getSorte() != 0 && !c->move_okay(&probe))
                                return true;
        return false;
    }
    // How far the probe falls from p before something holds it; -1 when it
    // falls out of the map.
    double drop(Objet& probe, Vector3D p)
    {
        for (double d = 0; p.Z - d > -1; d += 0.02)
            if (solidAt(probe, p - Vector3D(0, 0, d + 0.02)))
                return d;
        return -1;
    }
    bool insideGrid(Vector3D p) const
    {
        const coord n = jeu.grille.getSize();
        return p.X >= 0 && p.Y >= 0 && p.Z >= 0 && p.X < n.x && p.Y < n.y && p.Z < n.z;
    }
    // The heights one can stand at over the middle of the cell (x, y): its
    // terrain surfaces and the tops of the still blocking objects over it.
    std::vector<double> surfaces(int x, int y) const
    {
        std::vector<double> v;
        const coord n = jeu.grille.getSize();
        if (x >= 0 && y >= 0 && x < n.x && y < n.y)
            for (int z = 0; z < n.z; ++z)
                if (Case* c = jeu.grille.getCase(x, y, z))
                    if (c->getSorte() != 0)
                        v.push_back(c->posToZ(Vector3D(x, y, z)).z);
        for (Objet* o : jeu.objets) {
            const std::string t = o->getType();
            if (!o->getActive() || !o->getBlock() || o->getPhysik() || t == "LDC" || t == "teleporteur")
                continue;
            const Vector3D p = o->getPos(), s = o->getTaille();
            if (std::abs(x - p.X) <= s.X && std::abs(y - p.Y) <= s.Y)
                v.push_back(p.Z + 2 * s.Z);
        }
        return v;
    }
    // The hero's jumps in this map, and how high a mover of the map reaches.
    double reach()
    {
        double r = 0.3;
        if (auto* h = dynamic_cast<Heros*>(jeu.heros()))
            r = heroReach(h->getJumps());
        for (Objet* o : jeu.objets) {
            if (o->getType() == "monstre")
                r = std::max(r, monsterReach(o->specificString(1)));
            else if (o->getType() == "spawner")
                r = std::max(r, monsterReach(o->specificString(1)));
        }
        return r;
    }

    testsupport::ModelCaches caches;
    World world;
    std::ostringstream ligne;
    Jeu jeu;
    Heros hero;
    Slime monster;
};

class MapBounds : public ::testing::Test
{
protected:
    MapBounds() : dir("map_bounds")
    {
        fs::create_directories("data/save");
        fs::copy_file(kRuntime / "settings.txt", "settings.txt");
        for (const auto& e : fs::directory_iterator(kRuntime / "data"))
            if (e.path().filename() != "save")
                fs::create_symlink(e.path(), fs::path("data") / e.path().filename());
        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
    }
    ~MapBounds() override
    {
        for (const std::string& nom : fTypeNames())
            if (nom != "objet")
                registerFType(nom, nullptr);
    }

    testsupport::TempWorkDir dir;
};

// The points of a loaded map where the hero or a monster appears.
std::vector<std::tuple<std::string, Vector3D, bool>> appearances(LoadedMap& m, const std::string& path,
                                                                   const std::vector<Arrival>& named)
{
    std::vector<std::tuple<std::string, Vector3D, bool>> v;  // what, where, a monster's
    v.emplace_back("the hero's start", m.jeu.posdepart, false);
    for (const Arrival& a : named)
        if (a.map == path)
            v.emplace_back(a.what, a.pos, false);
    for (Objet* o : m.jeu.objets) {
        const std::string id = " " + std::to_string(o->getId());
        if (o->getType() == "spawner")
            v.emplace_back("spawner" + id, o->getPos(), true);
        else if (o->getType() == "block" && o->specificBool(4))
            v.emplace_back("spawn point" + id, o->getPos(), false);
        else if (o->getType() == "teleporteur" && o->destimap.empty() && o->getCible() != nullptr)
            v.emplace_back("target of the teleporter" + id, o->getCible()->getPos(), false);
    }
    return v;
}

TEST_F(MapBounds, EveryStartArrivalAndSpawnPointStandsOnGroundClearOfSolids)
{
    const std::vector<Arrival> named = namedArrivals();
    const std::vector<std::string> maps = playedMaps();
    ASSERT_GE(maps.size(), 16u);
    for (const std::string& path : maps) {
        SCOPED_TRACE(path);
        LoadedMap m(path);
        for (const auto& [what, p, monstre] : appearances(m, path, named)) {
            Objet& probe = monstre ? static_cast<Objet&>(m.monster) : static_cast<Objet&>(m.hero);
            EXPECT_TRUE(m.insideGrid(p)) << what << " at " << p.X << " " << p.Y << " " << p.Z
                                         << " lies outside the map";
            EXPECT_FALSE(m.solidAt(probe, p)) << what << " at " << p.X << " " << p.Y << " " << p.Z
                                              << " lies inside a solid";
            const double d = m.drop(probe, p);
            EXPECT_GE(d, 0) << what << " at " << p.X << " " << p.Y << " " << p.Z << " has no ground below";
            EXPECT_LE(d, kHighestDrop) << what << " at " << p.X << " " << p.Y << " " << p.Z << " lies " << d
                                       << " above its ground";
        }
    }
}

// From every place where someone appears, the ground he can walk, jump or
// hop onto is followed cell by cell; wherever it ends over the void, a
// blocking object stands between the cell's middle and its edge, at every
// height the map's movers reach, across the whole edge.
TEST_F(MapBounds, EveryPlayableAreaIsWalledWhereItEndsOverTheVoid)
{
    const std::vector<Arrival> named = namedArrivals();
    for (const std::string& path : playedMaps()) {
        SCOPED_TRACE(path);
        LoadedMap m(path);
        const double reach = m.reach();
        // A place: a cell and one of its surfaces.
        using Place = std::tuple<int, int, double>;
        std::set<Place> seen;
        std::vector<Place> todo;
        auto enter = [&](int x, int y, double from) {
            // The highest surface he falls to, and those he can jump onto.
            bool any = false;
            for (double s : m.surfaces(x, y)) {
                if (s > from + reach)
                    continue;
                any = true;
                if (seen.insert({x, y, s}).second)
                    todo.push_back({x, y, s});
            }
            return any;
        };
        for (const auto& [what, p, monstre] : appearances(m, path, named))
            enter(static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y)), p.Z);
        for (Objet* o : m.jeu.objets)
            if (o->getType() == "monstre")
                enter(static_cast<int>(std::lround(o->getPos().X)), static_cast<int>(std::lround(o->getPos().Y)),
                      o->getPos().Z);
        ASSERT_FALSE(todo.empty());
        std::vector<std::string> open;
        while (!todo.empty()) {
            const auto [x, y, h] = todo.back();
            todo.pop_back();
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                if (enter(x + dx, y + dy, h))
                    continue;
                // Over the void: something must stand in the way at every
                // height the movers reach and across the whole edge.
                bool walled = true;
                for (double up = 0; walled && up <= reach + 0.05; up += 0.2)
                    for (double side : {-0.45, 0.0, 0.45}) {
                        bool held = false;
                        for (double out = 0.1; !held && out <= 0.51; out += 0.2)
                            held = m.solidAt(m.hero, Vector3D(x + dx * out + dy * side, y + dy * out + dx * side,
                                                              h + up + 0.01));
                        if (!held) {
                            walled = false;
                            break;
                        }
                    }
                if (!walled)
                    open.push_back("from " + std::to_string(x) + " " + std::to_string(y) + " at height " +
                                   std::to_string(h) + " towards " + std::to_string(dx) + " " + std::to_string(dy));
            }
        }
        std::string list;
        for (std::size_t i = 0; i < open.size() && i < (std::getenv("BOUNDS_ALL") ? 1000u : 12u); ++i)
            list += "  " + open[i] + "\n";
        EXPECT_TRUE(open.empty()) << open.size() << " open edges over the void, such as\n" << list;
    }
}

} // namespace

// A host plays each shipped multiplayer map, chosen from the lobby's map
// list: the map's own mode starts on it, the map loads without one complaint,
// and the co-operative and survival maps bring their monsters.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

struct Carte
{
    const char* nom;
    int rang;       // its place in the lobby's list (file names in order)
    bool monstres;  // monsters walk it from the start
};

// The test's name in the run's list: the map, not the record's bytes.
void PrintTo(const Carte& c, std::ostream* os) { *os << c.nom; }

const Carte kCartes[] = {
    {"coop", 0, true},
    {"coop_meadow", 1, true},
    {"deathmatch", 2, false},
    {"deathmatch_arena", 3, false},
    {"survival", 4, true},
};

// Lines the game wrote from index debut on.
std::vector<std::string> depuis(GameProcess& g, std::size_t debut)
{
    const std::vector<std::string> l = g.lines(Stream::Err);
    return debut < l.size() ? std::vector<std::string>(l.begin() + static_cast<long>(debut), l.end())
                            : std::vector<std::string>();
}

class ModeE2E : public ::testing::TestWithParam<Carte>
{
};

TEST_P(ModeE2E, TheMapStartsItsModeAndLoadsCleanly)
{
    const Carte& c = GetParam();
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    const WindowSize size{1024, 768};
    GameProcess hote;
    hote.setSettings("1024 768 0 0 0 0");
    hote.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Hote");
    hote.setEnv("ORVANE_TRACE_MONSTERS", "1");
    ASSERT_TRUE(hote.start());
    ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, page(15)));

    const std::string chemin = std::string("data/maps/multiplayer/") + c.nom;
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.55, page(10)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.7 - c.rang / 20.0, page(15)));
    const std::size_t debut = hote.lines(Stream::Err).size();
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35, "menu: command \"jouer\", map \"" + chemin + "\", mode \"host\""));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "Chargement de la map " + chemin + ".txt", kSlow));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // Let the spawners and the monsters start: a spawner's first monster comes
    // after its cooldown of play time, which a loaded machine stretches.
    if (c.monstres)
        EXPECT_TRUE(hote.waitForLine(Stream::Err, std::regex("^monster: "), kSlow));
    else {
        // No monster: three seconds and thirty frames of play without one
        // (a slow game has played little of its first seconds).
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_TRUE(waitForFrames(hote, 30, playFrames)) << "no play on " << chemin;
    }
    EXPECT_TRUE(hote.waitForScreen(frameDrawn, kSlow)) << hote.saveScreenshot(std::string("map-") + c.nom);
    int plaintes = 0, monstres = 0;
    for (const std::string& l : depuis(hote, debut)) {
        if (l.rfind(chemin + ".txt:", 0) == 0 || l.find("can't open") != std::string::npos ||
            l.find("is not a monster kind") != std::string::npos) {
            ++plaintes;
            ADD_FAILURE() << l;
        }
        monstres += l.rfind("monster: ", 0) == 0;
    }
    EXPECT_EQ(plaintes, 0);
    if (c.monstres)
        EXPECT_GT(monstres, 0) << "no monster on " << chemin << "; " << hote.saveScreenshot(std::string("map-") + c.nom);
    else
        EXPECT_EQ(monstres, 0) << chemin;
    EXPECT_TRUE(hote.running());
}

INSTANTIATE_TEST_SUITE_P(MultiplayerE2E, ModeE2E, ::testing::ValuesIn(kCartes),
                         [](const ::testing::TestParamInfo<Carte>& i) { return std::string(i.param.nom); });

} // namespace
} // namespace orvane::test

// The boss arena of the adventure played in the real game: a saved game
// brings the hero there, near the turrets. The king slime waits for its
// switch (its trace lines, ORVANE_TRACE_MONSTERS, give its life and place),
// a turret that sees the hero fires at him, and the hero's punches hurt the
// king. The hero's own trace (ORVANE_TRACE_HERO) tells where he stands.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

// The hero walks at the king (id 2, six units wide), from the traces' last
// places: the view stays as the arena set it, so W walks north, S south, A
// west and D east, each held while the king's middle is more than a unit
// away on its axis (two of them together walk diagonally); the body stops
// him, facing it. The keys change only on a new hero line. How the walk
// goes (a turret's shots throw him about, a busy machine's late keys carry
// him further) does not matter: he steers again. True once the king was
// hurt by a punch; the limit only stops a hung game.
bool marcherSurLeRoi(GameProcess& game)
{
    static const std::regex heros(R"(^hero: (-?[0-9.]+) (-?[0-9.]+) )");
    static const std::regex roi(R"(^monster: 2 kingslime \S+ life: -?[0-9]+ at (-?[0-9.]+) (-?[0-9.]+) )");
    static const std::regex touche(R"(^monster: 2 kingslime hurt life: 1[0-4] at )");
    std::vector<std::string> tenues;
    const auto tenir = [&game, &tenues](const std::vector<std::string>& voulues) {
        bool ok = true;
        for (const std::string& k : tenues)
            if (std::find(voulues.begin(), voulues.end(), k) == voulues.end())
                ok = game.keyUp(k) && ok;
        for (const std::string& k : voulues)
            if (std::find(tenues.begin(), tenues.end(), k) == tenues.end())
                ok = game.keyDown(k) && ok;
        tenues = voulues;
        return ok;
    };
    bool ok = false;
    std::size_t vues = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!ok && game.running() && std::chrono::steady_clock::now() < limite) {
        const std::vector<std::string> lignes = game.lines(Stream::Err);
        double hx = 0, hy = 0, rx = 20, ry = 25;
        std::size_t n = 0;
        for (const std::string& l : lignes) {
            std::smatch m;
            if (std::regex_search(l, m, touche)) {
                ok = true;
            } else if (std::regex_search(l, m, heros)) {
                hx = std::stod(m[1]);
                hy = std::stod(m[2]);
                ++n;
            } else if (std::regex_search(l, m, roi)) {
                rx = std::stod(m[1]);
                ry = std::stod(m[2]);
            }
        }
        if (ok || n == 0 || n == vues) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            continue;
        }
        vues = n;
        std::vector<std::string> voulues;
        if (hy > ry + 1)
            voulues.push_back("s");
        else if (hy < ry - 1)
            voulues.push_back("w");
        if (hx > rx + 1)
            voulues.push_back("a");
        else if (hx < rx - 1)
            voulues.push_back("d");
        if (!tenir(voulues))
            return false;
    }
    tenir({});
    if (!ok)
        std::cout << "the king was not hurt in five minutes of walking at it: a hung game" << std::endl;
    return ok;
}

TEST(BossE2E, TheArenaKingWaitsItsTurretFiresAndPunchesHurtIt)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_MONSTERS", "1");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    // A saved game standing in the arena behind the king, a few steps from the
    // eastern turret on the north wall, facing that wall as every game resumed
    // in the arena does.
    game.writeFile("data/save/save1.txt",
                   "vie: 30 viemax: 30 mana: 4 manamax: 4 x: 25.5 y: 34.5 z: 2 moment: day "
                   "rego: data/maps/adventure/arene played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\n"
                   "map: data/maps/adventure/arene\n");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("arena-menu");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // The loader set the king up with its markers and minions.
    EXPECT_GT(game.countLines(Stream::Err, "8 patterns found"), 0) << game.output(Stream::Err);

    // The king, at the full life the arena gives it (15 blows), in the middle of the arena, waits for its switch.
    const std::regex attend(R"(^monster: 2 kingslime waits life: 15 at 20\.[0-9]+ 25\.[0-9]+ )");
    ASSERT_TRUE(game.waitForLine(Stream::Err, attend, kSlow)) << game.output(Stream::Err);
    // A turret sees the hero and fires.
    EXPECT_TRUE(game.waitForLine(Stream::Err, "spawn projectile", kSlow)) << game.output(Stream::Err);
    game.saveScreenshot("arena");

    // The hero walks at the king, which turns him to face it, with his
    // punches going (the left button held): they hurt it (its life falls)
    // even before its fight has started.
    ASSERT_TRUE(game.mouseDown(1));
    const bool touche = marcherSurLeRoi(game);
    ASSERT_TRUE(game.mouseUp(1));
    EXPECT_TRUE(touche) << game.saveScreenshot("arena-punch");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

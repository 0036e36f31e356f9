// The boss arena of the adventure played in the real game: a saved game
// brings the hero there, near the turrets. The king slime waits for its
// switch (its trace lines, ORVANE_TRACE_MONSTERS, give its life and place),
// a turret that sees the hero fires at him, and the hero's punches hurt the
// king. The hero's own trace (ORVANE_TRACE_HERO) tells where he stands.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace orvane::test {
namespace {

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

    // The hero steps sideways (west) until he stands in line with the king,
    // then walks back towards it, which turns him to face it, and punches it:
    // it is hurt (its life falls) even before its fight has started.
    ASSERT_TRUE(game.keyDown("a"));
    const bool enFace = game.waitForLine(Stream::Err, std::regex(R"(^hero: (19|20)\.[0-9]+ )"), Timeout{20000});
    ASSERT_TRUE(game.keyUp("a"));
    ASSERT_TRUE(enFace) << game.saveScreenshot("arena-step");
    ASSERT_TRUE(game.keyDown("s"));
    ASSERT_TRUE(game.mouseDown(1));
    const bool touche =
        game.waitForLine(Stream::Err, std::regex(R"(^monster: 2 kingslime hurt life: 1[0-4] at )"), Timeout{40000});
    ASSERT_TRUE(game.mouseUp(1));
    ASSERT_TRUE(game.keyUp("s"));
    EXPECT_TRUE(touche) << game.saveScreenshot("arena-punch");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

// The first level's mechanisms played with real X input: walking east from
// the new game's start the hero steps on a switch, whose script slides the
// plank door of the northern passage into the rock beside it (seen in the
// switch trace, ORVANE_TRACE_MECHANISMS); a saved game standing in the
// gateway past the gate and the well walks into its teleporter, which fades
// out and loads the second level with the hero at its arrival point (seen in
// the hero trace, ORVANE_TRACE_HERO).
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace orvane::test {
namespace {

// The door's trace line once it has slid past y 4.5 (it starts at 2.1).
const std::regex kPorteGlissee(R"(^switch 40: target 41 at \S+ (4\.[5-9]|5)[0-9.]* )");
// A hero trace line near the second level's arrival point (4, 8).
const std::regex kArrive(R"(^hero: [345](\.[0-9]+)? [789](\.[0-9]+)? )");

TEST(MechanismsE2E, ASwitchByTheStartSlidesTheDoorOfTheNorthernPassage)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    game.setEnv("ORVANE_TRACE_MECHANISMS", "1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("mechanisms-main-page");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Err, std::regex("^hero: "), kSlow));
    EXPECT_EQ(game.countLines(Stream::Err, "bouton appuy"), 0);

    // East: between the crates, onto the switch, up to the rock.
    ASSERT_TRUE(game.keyDown("w"));
    const bool presse = game.waitForLine(Stream::Err, "bouton appuy\xc3\xa9: 0", kSlow);
    const bool glissee = presse && game.waitForLine(Stream::Err, kPorteGlissee, kSlow);
    ASSERT_TRUE(game.keyUp("w"));
    ASSERT_TRUE(presse) << "W held, the switch was never pressed";
    ASSERT_TRUE(glissee) << "the switch's script never slid its door";
    game.saveScreenshot("mechanisms-door-open");
    // The door moved once: the switch is single-use.
    EXPECT_EQ(game.countLines(Stream::Err, "bouton appuy"), 1);
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

TEST(MechanismsE2E, TheGatewayTeleporterLeadsToTheSecondLevel)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    // A saved game standing in the gateway, west of its teleporter (the
    // first level's heading faces east).
    game.writeFile("data/save/save1.txt",
                   "vie: 4 viemax: 4 mana: 4 manamax: 4 x: 22.4 y: 22.7 z: 2 moment: day "
                   "rego: data/maps/adventure/bosquet2 played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\n"
                   "map: data/maps/adventure/bosquet2\n");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("gateway-main-page");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Err, std::regex("^hero: "), kSlow));

    ASSERT_TRUE(game.keyDown("w"));
    const bool charge = game.waitForLine(Stream::Err, "Chargement de la map data/maps/adventure/bosquet3.txt", kSlow);
    ASSERT_TRUE(game.keyUp("w"));
    ASSERT_TRUE(charge) << "the teleporter never changed the map";
    EXPECT_TRUE(game.waitForLine(Stream::Err, kArrive, kSlow)) << "the hero is not at the arrival point";
    game.saveScreenshot("mechanisms-second-level");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

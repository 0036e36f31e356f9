// The front end driven as a player would: the main page, a new adventure and
// back, the sound switch, a new video mode and a new map for the editor.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvane::test {
namespace {

TEST(MenuE2E, NewAdventureThenBackAndTheSoundSwitchIsSaved)
{
    GameProcess game;
    game.setSettings("800 600 0 0 1 1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("main-page");

    // Adventure, the first save slot, Play.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    // The game holds the pointer while it plays: other tests wait for the input meanwhile.
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    EXPECT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map data/maps/adventure/bosquet2.txt", kSlow));
    EXPECT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));

    // Escape opens the pause screen; its "Quit game" button leaves for the menu.
    const bool backInMenu = quitPlay(game, size, 2);
    ASSERT_TRUE(backInMenu) << game.saveScreenshot("pause-screen");
    ASSERT_EQ(game.countLines(Stream::Err, "Initialisation menu..."), 2);
    ASSERT_TRUE(game.keyUp("F12"));

    // Options, Audio, Sound: off, written to the settings file.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.3, page(3)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, page(5)));
    // A second click only for a first one plainly lost: one answered late
    // and followed by another would switch the sound back on.
    bool saved = false;
    for (int attempt = 0; attempt < 2 && !saved; ++attempt) {
        ASSERT_TRUE(clickButton(game, size, 0.1, 0.5));
        saved = testsupport::attendreQue(
            [&game] { return !game.running() || game.readFile("settings.txt") == "800 600 0 0 0 1"; }) &&
                game.readFile("settings.txt") == "800 600 0 0 0 1";
    }
    EXPECT_TRUE(saved) << game.readFile("settings.txt");

    // Escape twice: the main page, then out.
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(game.key("Escape"));
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

TEST(MenuE2E, NewVideoModeThenANewMapForTheEditor)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));

    // Options, Video, the resolution one step back, Apply.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.3, page(3)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(4)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, "j: "));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, "menu: command \"\""));
    ASSERT_TRUE(waitForCount(game, page(0), 2));
    ASSERT_EQ(game.countLines(Stream::Err, "Initialisation menu..."), 2);

    std::istringstream settings(game.readFile("settings.txt"));
    settings >> size.width >> size.height;
    ASSERT_NE(size, (WindowSize{800, 600})) << game.readFile("settings.txt");
    const bool resized =
        testsupport::attendreQue([&game, &size] { return !game.running() || game.windowSize() == size; }) &&
        game.windowSize() == size;
    EXPECT_TRUE(resized) << "window " << *game.windowSize() << ", settings " << size;
    // The logo and the page's text still draw in the new context.
    Image frame;
    EXPECT_TRUE(game.waitForScreen(
        [](const Image& i) { return frameDrawn(i) && i.distinctColours(200) > 50; }, kSlow, &frame))
        << game.saveScreenshot("after-apply");

    // Editor, New map, a name, Return.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, "menu: text entry"));
    ASSERT_TRUE(game.type("e2e_map"));
    ASSERT_TRUE(game.key("Return"));
    EXPECT_TRUE(game.waitForLine(Stream::Err, "menu: command \"editeur\", map \"data/maps/e2e_map\"", kSlow));
    EXPECT_TRUE(game.fileExists("data/maps/e2e_map.txt"));
    EXPECT_EQ(game.readFile("data/maps/e2e_map.txt").substr(0, 28), "@ settings: mode: perso jump");

    // The editor opens on the new map; Escape leaves it for the menu.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: data/maps/e2e_map.txt, mode map", kSlow));
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, "Initialisation menu...", 3));
    ASSERT_TRUE(waitForCount(game, page(0), 3));
    ASSERT_TRUE(game.key("Escape"));
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

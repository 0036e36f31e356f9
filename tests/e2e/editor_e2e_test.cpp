// The level editor driven as a player does: a new map from the menu, a block
// placed with the right button, "Sauver", out to the menu, then the map
// chosen from the custom map list and played.

#include "e2e/EditorJourney.h"
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

// The position of the last "editeur: block placed at x y z" line.
bool dernierePose(GameProcess& game, double& x, double& y, double& z)
{
    static const std::regex ligne(R"(^editeur: block placed at (-?[0-9.e+-]+) (-?[0-9.e+-]+) (-?[0-9.e+-]+), id [0-9]+$)");
    bool trouve = false;
    for (const std::string& l : game.lines(Stream::Err)) {
        std::smatch m;
        if (std::regex_match(l, m, ligne)) {
            x = std::stod(m[1]);
            y = std::stod(m[2]);
            z = std::stod(m[3]);
            trouve = true;
        }
    }
    return trouve;
}

TEST(EditorE2E, NewMapBlockPlacedSavedThenPlayedFromTheCustomList)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    nouvelleCarte(game, size, "e2e_edit");
    if (HasFatalFailure())
        return;
    Image vue;
    EXPECT_TRUE(game.waitForScreen(frameDrawn, kSlow, &vue)) << game.saveScreenshot("editor-800x600");
    photo(game, "editor-800x600");

    // Up a little from the hero the template starts on (nothing is placed
    // where the hero starts), then a block with the right button.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: brush at 20 16 8", kSlow));
    ASSERT_TRUE(allerA(game, 20, 16, 10));
    ASSERT_TRUE(game.click(size.width / 2, size.height / 2, 3));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: block placed at", kSlow));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(dernierePose(game, x, y, z));
    photo(game, "editor-800x600-placed");

    // "Sauver" at the panel's bottom left.
    ASSERT_TRUE(clickFor(game, size, 0.05, 0.1, "map saved: data/maps/e2e_edit.txt"));
    const std::string carte = game.readFile("data/maps/e2e_edit.txt");
    std::ostringstream attendu;
    attendu << " x: " << x << " y: " << y << " z: " << z << " ";
    std::istringstream lignes(carte);
    std::string l;
    int blocs = 0;
    bool place = false;
    while (std::getline(lignes, l)) {
        if (l.rfind("@ block:", 0) != 0)
            continue;
        ++blocs;
        place = place || (l + " ").find(attendu.str()) != std::string::npos;
    }
    EXPECT_EQ(blocs, 2) << carte;
    EXPECT_TRUE(place) << attendu.str() << "\n" << carte;
    EXPECT_NE(carte.find("@ heros:"), std::string::npos);
    EXPECT_NE(carte.find("@ case:"), std::string::npos);

    // Out of the editor, then the custom map list: its folders, then e2e_edit before meadow.
    const int menus = game.countLines(Stream::Err, "Initialisation menu...");
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, "Initialisation menu...", menus + 1));
    ASSERT_TRUE(waitForCount(game, page(0), 2));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: page"));
    const int chargements = game.countLines(Stream::Err, "Chargement de la map terminé");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, "menu: command \"jouer\", map \"data/maps/e2e_edit\""));
    ASSERT_TRUE(waitForCount(game, "Chargement de la map terminé", chargements + 1));
    EXPECT_EQ(game.countLines(Stream::Err, "unknown record"), 0);
    EXPECT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    photo(game, "play-e2e_edit");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

TEST(EditorE2E, DrawsItsSceneAndPanelAt1024x768)
{
    GameProcess game;
    game.setSettings("1024 768 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{1024, 768};
    nouvelleCarte(game, size, "e2e_view");
    if (HasFatalFailure())
        return;
    // The panel's text and icons and the scene: many colours.
    EXPECT_TRUE(game.waitForScreen([](const Image& i) { return frameDrawn(i) && i.distinctColours(200) > 50; },
                                   kSlow));
    photo(game, "editor-1024x768");
    // The close button leaves the whole game.
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

TEST(EditorE2E, ANewCompositeIsEditedAndSavedWithoutSettingsOrTerrain)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    // New LDC, a name, Return.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, "menu: text entry"));
    ASSERT_TRUE(game.type("e2e_ldc"));
    ASSERT_TRUE(game.key("Return"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: data/models/ldc/e2e_ldc.txt, mode ldc", kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Out, std::regex("^[0-9]+ fps$"), kSlow));
    photo(game, "editor-ldc-800x600");

    // One more block beside the template's, then "Sauver".
    ASSERT_TRUE(game.click(size.width / 2, size.height / 2, 3));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: block placed at", kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.05, 0.1, "map saved: data/models/ldc/e2e_ldc.txt"));
    const std::string ldc = game.readFile("data/models/ldc/e2e_ldc.txt");
    EXPECT_EQ(ldc.find("settings:"), std::string::npos) << ldc;
    EXPECT_EQ(ldc.find("ter_set:"), std::string::npos) << ldc;
    EXPECT_EQ(ldc.substr(0, 8), "@ block:") << ldc;
    ASSERT_GE(ldc.size(), 2u);
    EXPECT_EQ(ldc.substr(ldc.size() - 2), "@ ") << ldc;

    // "Quitter" leaves for the menu.
    const int menus = game.countLines(Stream::Err, "Initialisation menu...");
    ASSERT_TRUE(clickFor(game, size, 0.05, 0.05, "Initialisation menu..."));
    EXPECT_GE(game.countLines(Stream::Err, "Initialisation menu..."), menus + 1);
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

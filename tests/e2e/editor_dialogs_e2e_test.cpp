// The level editor's dialogs driven as a user would: a new map, a pick on the object in
// the middle of the view, its texture changed through the file chooser and
// its position through the vector entry, saved, opened again from the menu
// and saved again: the changes are there.

#include "e2e/EditorJourney.h"
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

// The editor's frame loop writes its frame count once a second.
int frameCounts(GameProcess& game)
{
    static const std::regex count("^[0-9]+ fps$");
    int n = 0;
    for (const std::string& l : game.lines(Stream::Out))
        n += std::regex_match(l, count);
    return n;
}

// True once the editor has written a frame count more than before: its
// frames are on screen and it reads the clicks. The limit only stops a hung game.
bool waitForEditorFrames(GameProcess& game, int before)
{
    const auto limit = std::chrono::steady_clock::now() + kSlow;
    while (frameCounts(game) <= before) {
        if (!game.running() || std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(EditorE2E, PickedObjectTakesATextureAndAMoveThatAreSaved)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));

    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, "menu: text entry"));
    ASSERT_TRUE(game.type("e2e_props"));
    const int counts = frameCounts(game);
    ASSERT_TRUE(game.key("Return"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: data/maps/e2e_props.txt, mode map", kSlow));
    ASSERT_TRUE(waitForEditorFrames(game, counts));

    // The view follows the template object, which stands on the map's first object.
    ASSERT_TRUE(game.click(size.width / 2, size.height / 2));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: properties of ", kSlow))
        << game.saveScreenshot("editor-pick");

    // texture: the chooser lists the pictures by name; take the last one on screen
    // once it has drawn them.
    const int montres = game.countLines(Stream::Err, "editeur: file chooser shown");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, "editeur: choosing une texture in data/textures"));
    ASSERT_TRUE(waitForCount(game, "editeur: file chooser shown", montres + 1));
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(game.workDir() / "data/textures"))
        if (e.is_regular_file()) {
            const std::string n = e.path().filename().string();
            for (const char* f : {".jpg", ".JPG", ".png"})
                if (n.size() > 4 && n.compare(n.size() - 4, 4, f) == 0)
                    noms.push_back(n);
        }
    std::sort(noms.begin(), noms.end());
    ASSERT_GE(noms.size(), 2u);
    const std::size_t rang = std::min<std::size_t>(noms.size() - 1, 5);
    const std::string choisi = "data/textures/" + noms[rang];
    // The clicks and keys go one after the other without waiting: each dialog
    // reads the queued events until it ends and leaves the rest to the dialog
    // that is open then, so each reaches the one it is meant for however
    // late the game takes them.
    const int fermees = game.countLines(Stream::Err, "editeur: properties closed");
    ASSERT_TRUE(clickButton(game, size, 0.2, 0.8 - static_cast<double>(rang) / 15));

    // position: X one step up ("+" stands after the value and "-"), Ok.
    ASSERT_TRUE(clickButton(game, size, 0.1, 0.75));
    ASSERT_TRUE(clickButton(game, size, 0.625, 0.6));
    ASSERT_TRUE(clickButton(game, size, 0.45, 0.4));
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, "editeur: properties closed", fermees + 1));

    // Sauver on the side panel.
    ASSERT_TRUE(clickFor(game, size, 0.05, 0.1, "map saved: data/maps/e2e_props.txt"));
    const std::string carte = game.readFile("data/maps/e2e_props.txt");
    EXPECT_NE(carte.find("text: " + choisi), std::string::npos) << carte;
    const bool heros = carte.find("@ heros: id: 1 x: 20.5 y: 16 z: 8") != std::string::npos;
    const bool block = carte.find("@ block: id: 2 x: 20.5 y: 19 z: 8") != std::string::npos;
    EXPECT_TRUE(heros || block) << carte;

    // Back in the menu, Editor, Open map: the map browser lists folders, then
    // maps, each by name. The saved map opens with the change.
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, page(0), 2));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(13)));
    const std::size_t ouvertures = static_cast<std::size_t>(
        game.countLines(Stream::Err, "editeur: data/maps/e2e_props.txt, mode map"));
    const int countsAgain = frameCounts(game);
    ASSERT_TRUE(clickButton(game, size, 0.1, ligneCarte(game, "e2e_props")));
    ASSERT_TRUE(waitForCount(game, "editeur: data/maps/e2e_props.txt, mode map", static_cast<int>(ouvertures) + 1));
    ASSERT_TRUE(waitForEditorFrames(game, countsAgain));
    ASSERT_TRUE(clickFor(game, size, 0.05, 0.1, "map saved: data/maps/e2e_props.txt"));
    const std::string relue = game.readFile("data/maps/e2e_props.txt");
    EXPECT_NE(relue.find("text: " + choisi), std::string::npos) << relue;
    EXPECT_TRUE(relue.find("@ heros: id: 1 x: 20.5 y: 16 z: 8") != std::string::npos ||
                relue.find("@ block: id: 2 x: 20.5 y: 19 z: 8") != std::string::npos)
        << relue;

    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, page(0), 3));
    ASSERT_TRUE(game.key("Escape"));
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

// The live scene behind the menu: it loads without a complaint, it moves
// while the player looks at the page, and every menu run builds it again.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

const std::string kLoading = "Chargement de la map data/maps/menu.txt....";
const std::string kMenuLoaded = "Chargement de la map menu terminé (";

// Pixels that changed between two pictures in the part of the window right of
// the page's buttons and under the logo.
int sceneChanges(const Image& a, const Image& b)
{
    int changed = 0;
    const int w = a.width(), h = a.height();
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w * 45 / 100; x < w; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30)
                ++changed;
        }
    return changed;
}

// The error-stream lines from the start of the scene's loading to its end.
std::vector<std::string> loadingLines(GameProcess& game)
{
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : game.lines(Stream::Err)) {
        if (l.find(kLoading) != std::string::npos)
            in = true;
        if (in)
            out.push_back(l);
        if (l.find(kMenuLoaded) != std::string::npos)
            break;
    }
    return out;
}

TEST(MenuSceneE2E, TheSceneLoadsQuietlyMovesAndIsBuiltAgainAfterAPlay)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, kMenuLoaded, kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));

    // The scene file is read without one diagnostic line.
    const std::vector<std::string> lines = loadingLines(game);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& l : lines)
        for (const char* bad : {"can't", "Echec", "bad value", "unknown", "missing", "ignored", "skipped", "refused"})
            EXPECT_EQ(l.find(bad), std::string::npos) << l;
    // Nor does the start-up complain about the texture cache's first picture.
    EXPECT_EQ(game.countLines(Stream::Err, "Echec du chargement de la texture data/red.jpg"), 0);

    // Two moments of the main page differ in the scene beside the buttons.
    Image first;
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow, &first)) << game.saveScreenshot("menu-scene");
    // A busy machine draws few frames a second: the scene is watched until it
    // has moved, the limit only stops a hung game.
    Image later;
    EXPECT_TRUE(game.waitForScreen([&first](const Image& i) { return sceneChanges(first, i) >= 50; }, kSlow, &later))
        << (later.width() > 0 ? sceneChanges(first, later) : -1) << " pixels changed; " << game.saveScreenshot("menu-scene-later");

    // A play and back: the next menu run builds its scene again.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    EXPECT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    const bool backInMenu = quitPlay(game, size, 2);
    ASSERT_TRUE(backInMenu) << game.saveScreenshot("pause-screen");
    ASSERT_TRUE(game.keyUp("F12"));
    EXPECT_TRUE(waitForCount(game, kMenuLoaded, 2));
    EXPECT_EQ(game.countLines(Stream::Err, kLoading), 2);
    EXPECT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("menu-scene-again");

    ASSERT_TRUE(game.key("Escape"));
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

// A challenge level won from the menu: its result is written to the challenge
// file at once and the challenge page shows it afterwards.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

TEST(ChallengeE2E, AWonLevelKeepsItsResultInTheChallengeFile)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    // The shipped level with the hero dropped onto its shrine, the block that wins it.
    std::string level = game.readFile("data/maps/challenge/1.Grove.txt");
    const std::string start = "@ heros: id: 1 x: 3 y: 8 z: 2 ";
    const std::size_t at = level.find(start);
    ASSERT_NE(at, std::string::npos) << level.substr(0, 300);
    const std::size_t autel = level.find("@ block: id: 2 x: 39 y: 8 z: 1.4 t: 0.5 ");
    ASSERT_NE(autel, std::string::npos);
    EXPECT_NE(level.substr(autel, level.find('\n', autel) - autel).find(" win: 1"), std::string::npos);
    level.replace(at, start.size(), "@ heros: id: 1 x: 39 y: 8 z: 3.5 ");
    game.writeFile("data/maps/challenge/1.Grove.txt", level);
    ASSERT_EQ(game.readFile("data/challenge.txt").substr(0, 41), "level: data/maps/challenge/1.Grove\nb1: 0\n");

    const WindowSize size{800, 600};
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(8)));
    // The game holds the pointer while it plays: other tests wait for the input meanwhile.
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.7, "menu: command \"jouer\", map \"data/maps/challenge/1.Grove\""));
    // The challenge file lists the six levels.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "savelevel 6", kSlow));

    // Written when the level is won, before the player leaves the level-complete screen.
    // The Grove's record comes first; the other levels' records follow, not won.
    const auto grove = [](const std::string& file) { return file.substr(0, file.find("level:", 1)); };
    // The level-complete screen opens in the frame that won, once the file is written.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "level complete: ", kSlow)) << game.saveScreenshot("not-won");
    std::string kept = game.readFile("data/challenge.txt");
    EXPECT_EQ(grove(kept).find("score: 0\n"), std::string::npos) << kept;
    EXPECT_EQ(grove(kept).find("time: 0\n"), std::string::npos) << kept;
    EXPECT_EQ(kept.substr(0, 35), "level: data/maps/challenge/1.Grove\n");
    EXPECT_NE(kept.find("level: data/maps/challenge/6.Rollo\nb1: 0\nb2: 0\nb3: 0\ntime: 0\nscore: 0\n"),
              std::string::npos)
        << kept;

    // "Quit" on the level-complete screen goes back to the menu.
    const std::string quit = "Quit";
    const int quitX = static_cast<int>(0.5 * size.width - 13.0 * quit.size() / 2.0) + 16;
    const int quitY = size.height - static_cast<int>(0.4 * size.height) - 8;
    bool backInMenu = false;
    // Clicked again while unanswered: the menu's main page has nothing there.
    for (int attempt = 0; attempt < kHarmlessClicks && !backInMenu; ++attempt) {
        ASSERT_TRUE(game.click(quitX, quitY));
        backInMenu = waitForCount(game, page(0), 2, 400);
    }
    ASSERT_TRUE(backInMenu) << game.saveScreenshot("level-complete");
    ASSERT_TRUE(game.keyUp("F12"));
    // The challenge page reads the file again and keeps the result.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(8)));
    EXPECT_EQ(game.readFile("data/challenge.txt"), kept);

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

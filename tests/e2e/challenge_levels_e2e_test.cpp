// The six challenge levels from the menu's challenge page: each starts from
// its row without a diagnostic at two window sizes, and the first one is won
// by a player who only holds the forward key and keeps tapping jump, after
// which the level-complete screen is up and the result is kept with its time.
//
// With ORVANE_SCREENSHOT_DIR set, the screenshots taken are copied there.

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
#include <vector>

namespace orvane::test {
namespace {

const std::vector<std::string> kLevels = {"1.Grove", "2.Entrance", "3.Cave", "4.Tower", "5.Battlements", "6.Rollo"};

const char* const kLoaded = "Chargement de la map termin";

void keep(GameProcess& game, const std::string& name)
{
    const std::filesystem::path shot = game.saveScreenshot(name);
    const char* dir = std::getenv("ORVANE_SCREENSHOT_DIR");
    if (dir != nullptr && !shot.empty()) {
        std::error_code ignored;
        std::filesystem::copy_file(shot, std::filesystem::path(dir) / shot.filename(),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

// Lines a game writes when something it reads is wrong or missing: a file it
// cannot open or load, a key or value it refuses, an object it renumbers.
bool diagnostic(const std::string& line)
{
    static const std::regex bad("(Echec|can't|cannot|unknown|refused|ignored|missing|not found|invalid|already given|"
                                "skipped|error|Error)");
    return std::regex_search(line, bad);
}

// From the main page to the challenge page, then the level on row `row`.
bool startLevel(GameProcess& game, WindowSize size, int row)
{
    if (!game.waitForLine(Stream::Err, page(0), kSlow) || !game.waitForScreen(frameDrawn, kSlow))
        return false;
    if (!clickFor(game, size, 0.1, 0.5, page(8)))
        return false;
    // The game holds the pointer while it plays: other tests wait for the input meanwhile.
    if (!game.keyDown("F12"))
        return false;
    const std::string command = "menu: command \"jouer\", map \"data/maps/challenge/" + kLevels[row] + "\"";
    // The level's greeting is read once the map and the sounds are loaded and play begins.
    return clickFor(game, size, 0.1, 0.7 - row / 20.0, command) && game.waitForLine(Stream::Err, kLoaded, kSlow) &&
           game.waitForLine(Stream::Err, "Chargement du dialogue data/dialogs/" + kLevels[row], kSlow);
}

class ChallengeLevelStart : public ::testing::TestWithParam<int>
{
};

TEST_P(ChallengeLevelStart, StartsFromItsRowWithoutADiagnostic)
{
    const int row = GetParam();
    for (const WindowSize size : {WindowSize{800, 600}, WindowSize{1024, 768}}) {
        SCOPED_TRACE(size);
        GameProcess game;
        game.setSettings(std::to_string(size.width) + " " + std::to_string(size.height) + " 0 0 0 0");
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(startLevel(game, size, row));
        ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
        // The greeting with the par time is on the screen by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        keep(game, "level-" + kLevels[row] + "-" + std::to_string(size.width));
        ASSERT_TRUE(game.keyUp("F12"));
        ASSERT_TRUE(game.requestClose());
        EXPECT_EQ(game.waitForExit(kSlow), 0);
        std::istringstream err(game.output(Stream::Err));
        std::string line;
        bool inLevel = false;
        while (std::getline(err, line)) {
            if (line.find("menu: command \"jouer\"") != std::string::npos)
                inLevel = true;
            if (inLevel) {
                EXPECT_FALSE(diagnostic(line)) << line;
            }
        }
        EXPECT_TRUE(inLevel);
    }
}

INSTANTIATE_TEST_SUITE_P(SixLevels, ChallengeLevelStart, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kLevels[static_cast<std::size_t>(info.param)];
                             name.erase(0, 2);
                             return name;
                         });

TEST(ChallengePageE2E, ListsTheSixLevels)
{
    for (const WindowSize size : {WindowSize{800, 600}, WindowSize{1024, 768}}) {
        SCOPED_TRACE(size);
        GameProcess game;
        game.setSettings(std::to_string(size.width) + " " + std::to_string(size.height) + " 0 0 0 0");
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
        ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
        ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(8)));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        keep(game, "challenge-page-" + std::to_string(size.width));
        // The last row plays the last level.
        ASSERT_TRUE(game.keyDown("F12"));
        ASSERT_TRUE(clickFor(game, size, 0.1, 0.7 - 5 / 20.0,
                             "menu: command \"jouer\", map \"data/maps/challenge/6.Rollo\""));
        ASSERT_TRUE(game.keyUp("F12"));
        ASSERT_TRUE(game.requestClose());
        EXPECT_EQ(game.waitForExit(kSlow), 0);
    }
}

// The first level, played by keys alone: forward held, jump tapped.
TEST(ChallengeLevelsE2E, TheGroveIsWonByForwardAndJumpAndTheResultKeepsItsTime)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(startLevel(game, size, 0));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    keep(game, "grove-run-start");

    ASSERT_TRUE(game.keyDown("w"));
    bool won = false;
    // A busy machine draws the run in few frames a second, each playing at
    // most 120 ms: the run is not timed, and the limit only stops a game
    // that hung or a run that never ends.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(8);
    for (int i = 0; !won && game.running() && std::chrono::steady_clock::now() < limit; ++i) {
        ASSERT_TRUE(game.key("space"));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        won = game.countLines(Stream::Err, "level complete: ") > 0;
        if (i == 40)
            keep(game, "grove-run-middle");
    }
    ASSERT_TRUE(game.keyUp("w"));
    ASSERT_TRUE(won) << "not won in eight minutes of jumps " << game.saveScreenshot("grove-not-won");

    // The result is written as the level is won (before its screen opens),
    // with its time and the gems taken.
    const std::string kept = game.readFile("data/challenge.txt");
    const std::regex record("level: data/maps/challenge/1\\.Grove\nb1: ([0-9]+)\nb2: [0-9]+\nb3: [0-9]+\ntime: "
                            "([0-9]+)\nscore: (-?[0-9]+)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(kept, m, record)) << kept;
    EXPECT_GE(std::stoi(m[1].str()), 3) << kept;
    EXPECT_GT(std::stoi(m[2].str()), 0) << kept;
    EXPECT_NE(m[3].str(), "0") << kept;
    // The other five levels keep their records, still not won.
    for (std::size_t i = 1; i < kLevels.size(); ++i)
        EXPECT_NE(kept.find("level: data/maps/challenge/" + kLevels[i] + "\nb1: 0\nb2: 0\nb3: 0\ntime: 0\nscore: 0\n"),
                  std::string::npos)
            << kLevels[i];

    // The level-complete screen: the time, the score and its buttons over the frozen scene.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Image shot;
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow, &shot));
    keep(game, "grove-complete");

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
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

// The first level played, then the first challenge level (a sky cube, its
// sun's glow, the map's lighting), then the first level again, from the menu
// with clicks: the third play holds what the first held (the scene trace,
// ORVANE_TRACE_SCENE, on the error stream after each map's first frame), so
// it draws the same work. The timing line's parts of each play go into the
// test log for comparison; no time is asserted (the machine may be busy).

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

const std::string kFirstLevel = "data/maps/adventure/bosquet2";
const std::string kChallenge = "data/maps/challenge/1.Grove";

// The scene trace lines of the error stream, without the map's name.
std::vector<std::string> sceneTraces(GameProcess& game)
{
    std::vector<std::string> traces;
    for (const std::string& l : game.lines(Stream::Err))
        if (l.rfind("scene: ", 0) == 0)
            traces.push_back(l);
    return traces;
}

// Medians of the timing line's parts over the lines [from, to) of the standard output.
std::string timingSummary(GameProcess& game, std::size_t from, std::size_t to)
{
    static const std::regex parts(
        R"(ApplyMove: (\d+) ms, Cam[^:]*: (\d+) ms, Sky: (\d+) ms, Objets: (\d+) ms, Grille (\d+) ms, Orvane: (\d+) ms)");
    static const std::regex fps(R"(, (\d+) FPS\.)");
    const std::vector<std::string> lines = game.lines(Stream::Out);
    std::vector<std::vector<int>> columns(7);
    for (std::size_t i = from; i < std::min(to, lines.size()); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, parts))
            continue;
        for (int c = 0; c < 6; ++c)
            columns[static_cast<std::size_t>(c)].push_back(std::stoi(m[c + 1]));
        if (std::regex_search(lines[i], m, fps))
            columns[6].push_back(std::stoi(m[1]));
    }
    const char* names[] = {"ApplyMove", "Camera", "Sky", "Objets", "Grille", "Orvane", "FPS"};
    std::ostringstream out;
    out << columns[0].size() << " frames:";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::vector<int>& v = columns[c];
        std::sort(v.begin(), v.end());
        out << ' ' << names[c] << ' ' << (v.empty() ? -1 : v[v.size() / 2]);
    }
    return out.str();
}

class Replay
{
public:
    Replay(GameProcess& game, WindowSize size) : m_game(game), m_size(size) {}

    // From the menu's main page into the first level (a new adventure) or the
    // first challenge level; returns once the map's scene trace is out.
    bool enter(bool challenge)
    {
        const int traces = static_cast<int>(sceneTraces(m_game).size());
        if (challenge) {
            if (!clickFor(m_game, m_size, 0.1, 0.5, page(8)))
                return false;
        } else if (!clickFor(m_game, m_size, 0.1, 0.55, page(6)) || !clickFor(m_game, m_size, 0.1, 0.5, page(7))) {
            return false;
        }
        // The game holds the pointer while it plays: other tests wait for the input meanwhile.
        if (!m_game.keyDown("F12"))
            return false;
        const std::string command = challenge ? "menu: command \"jouer\", map \"" + kChallenge + "\", mode \"challenge\""
                                              : "menu: command \"jouer\", map \"campagne\", mode \"adventure\"";
        if (!clickFor(m_game, m_size, 0.1, challenge ? 0.7 : 0.4, command))
            return false;
        if (!waitForCount(m_game, "scene: ", traces + 1))
            return false;
        m_from = m_game.lines(Stream::Out).size();
        return true;
    }

    // Lets the play run, then leaves it through the pause screen's "Quit game";
    // the medians of the play's timing lines.
    std::string leave(int menuPages)
    {
        // The standard output reaches the test in blocks: a slow play's lines come later.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        for (int i = 0; i < 150 && m_game.lines(Stream::Out).size() < m_from + 100; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t to = m_game.lines(Stream::Out).size();
        const std::string summary = timingSummary(m_game, m_from, to);
        const bool back = quitPlay(m_game, m_size, menuPages);
        m_game.keyUp("F12");
        return back ? summary : std::string();
    }

private:
    GameProcess& m_game;
    WindowSize m_size;
    std::size_t m_from = 0;
};

TEST(ReplayE2E, TheFirstLevelAfterAChallengeHoldsWhatItHeldTheFirstTime)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_SCENE", "1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("main-page");
    Replay replay(game, size);

    ASSERT_TRUE(replay.enter(false)) << game.saveScreenshot("first-entry");
    const std::string first = replay.leave(2);
    ASSERT_FALSE(first.empty()) << game.saveScreenshot("first-pause");

    ASSERT_TRUE(replay.enter(true)) << game.saveScreenshot("challenge-entry");
    const std::string challenge = replay.leave(3);
    ASSERT_FALSE(challenge.empty()) << game.saveScreenshot("challenge-pause");

    ASSERT_TRUE(replay.enter(false)) << game.saveScreenshot("third-entry");
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("third-play");
    game.saveScreenshot("third-play");
    const std::string third = replay.leave(4);
    ASSERT_FALSE(third.empty()) << game.saveScreenshot("third-pause");

    const std::vector<std::string> traces = sceneTraces(game);
    ASSERT_EQ(traces.size(), 3u);
    // The maps are the ones entered.
    EXPECT_NE(traces[0].find(" map " + kFirstLevel), std::string::npos) << traces[0];
    EXPECT_NE(traces[1].find(" map " + kChallenge), std::string::npos) << traces[1];
    // The challenge level has its cube and the glow of its sun ...
    EXPECT_NE(traces[1].find(" glow 1 cube 1 "), std::string::npos) << traces[1];
    // ... and none of it, nor any other thing it built, is there when the first level comes back.
    EXPECT_EQ(traces[2], traces[0]) << "first play: " << traces[0] << "\nchallenge: " << traces[1];
    std::cout << "scene, first level, first play: " << traces[0] << "\n"
              << "scene, challenge level: " << traces[1] << "\n"
              << "scene, first level, third play: " << traces[2] << "\n"
              << "timing line medians (ms), first level, first play: " << first << "\n"
              << "timing line medians (ms), challenge level: " << challenge << "\n"
              << "timing line medians (ms), first level, third play: " << third << std::endl;
    ::testing::Test::RecordProperty("first_play", first);
    ::testing::Test::RecordProperty("third_play", third);

    ASSERT_TRUE(game.key("Escape"));
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

// The adventure's chain of maps in the real game: a saved game puts the hero
// on one map's way out (a teleporter), the game fades out and loads the map
// it leads to, with the hero at its arrival point (the hero trace,
// ORVANE_TRACE_HERO). Every way forward from the first level to the shrine
// after the boss's arena, and every way back, is taken once; each map is
// shown at 800x600 and at 1024x768. With ORVANE_SCREENSHOT_DIR set, the
// pictures of the arrivals are copied there.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

struct Passage
{
    const char* from;  // map name under data/maps/adventure/
    double x, y;       // the way out the hero stands on
    const char* to;
    double ax, ay;     // the arrival point in the next map
    int width, height;
    double z = 2;      // the height of the way out
};

std::ostream& operator<<(std::ostream& out, const Passage& p)
{
    return out << p.from << " -> " << p.to << " at " << p.width << "x" << p.height;
}

class AdventureChain : public ::testing::TestWithParam<Passage>
{
};

// The last hero trace position, or false.
bool lastHero(GameProcess& game, double& x, double& y)
{
    static const std::regex line(R"(^hero: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) )");
    bool found = false;
    for (const std::string& l : game.lines(Stream::Err)) {
        std::smatch m;
        if (std::regex_search(l, m, line)) {
            x = std::stod(m[1]);
            y = std::stod(m[2]);
            found = true;
        }
    }
    return found;
}

TEST_P(AdventureChain, TheWayOutLeadsToTheNextMap)
{
    const Passage p = GetParam();
    const std::string from = std::string("data/maps/adventure/") + p.from;
    const std::string to = std::string("data/maps/adventure/") + p.to;
    GameProcess game;
    game.setSettings(std::to_string(p.width) + " " + std::to_string(p.height) + " 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    char position[64];
    std::snprintf(position, sizeof position, "x: %g y: %g z: %g", p.x, p.y, p.z);
    game.writeFile("data/save/save1.txt", std::string("vie: 30 viemax: 30 mana: 4 manamax: 4 ") + position +
                                              " moment: day rego: " + from +
                                              " played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\nmap: " +
                                              from + "\n");
    ASSERT_TRUE(game.start());
    const WindowSize size{p.width, p.height};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("adventure-menu");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map " + from + ".txt", kSlow));

    // Standing on the way out, the hero is taken to the next map.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map " + to + ".txt", kSlow))
        << game.saveScreenshot("adventure-stuck.png");
    ASSERT_TRUE(waitForCount(game, "Chargement de la map termin", 2));
    // Its hero trace shows him at the arrival point. (The limit only stops a
    // hung game: a slow one traces him once it has played a few frames.)
    const std::size_t avant = game.lines(Stream::Err).size();
    bool arrive = false;
    double x = 0;
    double y = 0;
    const auto limite = std::chrono::steady_clock::now() + kSlow;
    while (!arrive && game.running() && std::chrono::steady_clock::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        arrive = game.lines(Stream::Err).size() > avant && lastHero(game, x, y) && std::hypot(x - p.ax, y - p.ay) < 2;
    }
    EXPECT_TRUE(arrive) << "the hero is at " << x << " " << y << ", not at " << p.ax << " " << p.ay;
    // The new map on screen, once the fade-in is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // (a map without a sky shows a black one: lit, not blank, is enough)
    EXPECT_TRUE(game.waitForScreen([](const Image& i) { return !i.allBlack() && i.notBlank(8); }, kSlow));
    const std::string nom =
        std::string("adventure-") + p.to + "-from-" + p.from + "-" + std::to_string(p.width) + ".png";
    const std::filesystem::path image = game.saveScreenshot(nom);
    if (const char* dossier = std::getenv("ORVANE_SCREENSHOT_DIR"); dossier != nullptr && !image.empty())
        std::filesystem::copy_file(image, std::filesystem::path(dossier) / nom,
                                   std::filesystem::copy_options::overwrite_existing);
    // No loader complained about either map.
    EXPECT_EQ(game.countLines(Stream::Err, "unknown"), 0) << game.output(Stream::Err);
    EXPECT_EQ(game.countLines(Stream::Err, "can't open file (map"), 0);

    ASSERT_TRUE(game.keyUp("F12"));
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forward, AdventureChain,
    ::testing::Values(Passage{"bosquet2", 23, 22.7, "bosquet3", 4, 8, 800, 600},
                      Passage{"bosquet3", 28.5, 5, "clairiere", 27, 4, 800, 600},
                      Passage{"clairiere", 3.5, 28, "arene", 20, 5, 800, 600},
                      Passage{"arene", 37.5, 3.5, "sanctuaire", 10, 4, 800, 600},
                      Passage{"arene", 37.5, 3.5, "sanctuaire", 10, 4, 1024, 768},
                      Passage{"sanctuaire", 10, 18.5, "bosquet2", 4, 4, 800, 600}));

INSTANTIATE_TEST_SUITE_P(
    Back, AdventureChain,
    ::testing::Values(Passage{"bosquet3", 2, 4, "bosquet2", 10, 14, 1024, 768},
                      Passage{"clairiere", 30, 3, "bosquet3", 25.5, 6.5, 1024, 768, 4},
                      Passage{"arene", 3.5, 3.5, "clairiere", 26.5, 2.5, 1024, 768},
                      Passage{"sanctuaire", 17.5, 4, "arene", 35.5, 6, 1024, 768}));

} // namespace
} // namespace orvane::test

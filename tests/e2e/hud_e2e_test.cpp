// What a new player sees at the largest usual window size, 1024 x 768: the
// menu's title above its buttons, the life hearts under the top edge once a
// new adventure starts, and the pause screen's counters inside the window.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvane::test {
namespace {

// Pixels of a kind in a part of the frame given in window fractions, the
// rows counted from the top.
int count(const Image& image, double fx0, double fy0, double fx1, double fy1, const std::function<bool(Rgb)>& kind)
{
    int n = 0;
    for (int y = static_cast<int>(fy0 * image.height()); y < static_cast<int>(fy1 * image.height()); ++y)
        for (int x = static_cast<int>(fx0 * image.width()); x < static_cast<int>(fx1 * image.width()); ++x)
            n += kind(image.at(x, y));
    return n;
}

bool gold(Rgb c) { return c.r > 190 && c.g > 110 && c.g < 235 && c.b < 120; }
bool heart(Rgb c) { return c.r > 180 && c.g < 80 && c.b < 100; }
bool buttonGreen(Rgb c) { return c.r < 40 && c.g > 80 && c.g < 140 && c.b < 90; }
bool digitWhite(Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; }

TEST(HudE2E, TitleHeartsAndPauseCountersInViewAt1024x768)
{
    GameProcess game;
    game.setSettings("1024 768 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{1024, 768};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));

    // The title in the band above the pages, the buttons' text clear of it.
    Image menu;
    const auto menuShown = [](const Image& i) {
        return frameDrawn(i) && count(i, 0, 0, 1, 0.22, gold) > 2000 && count(i, 0, 0.3, 0.5, 0.8, buttonGreen) > 500;
    };
    EXPECT_TRUE(game.waitForScreen(menuShown, kSlow, &menu)) << game.saveScreenshot("menu");
    // Under the band, where a title too tall would run over (the scene's
    // flag, further aside and down, may show gold of its own).
    EXPECT_EQ(count(menu, 0.2, 0.23, 0.7, 0.3, gold), 0) << game.saveScreenshot("menu");

    // Adventure, the first save slot, Play.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    // The game holds the pointer while it plays: other tests wait for the input meanwhile.
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));

    // The life bar comes down from the top edge and stays whole under it:
    // four hearts of 48 x 48 pixels side by side, overlapping.
    const auto hearts = [](const Image& i) { return count(i, 0, 0, 0.3, 0.08, heart) > 800; };
    EXPECT_TRUE(game.waitForScreen(hearts, kSlow)) << game.saveScreenshot("hearts");

    // The pause screen shows the totals at the bottom right, inside the window.
    ASSERT_TRUE(openPause(game));
    const auto counters = [](const Image& i) { return count(i, 0.9, 0.75, 1, 1, digitWhite) > 150; };
    EXPECT_TRUE(game.waitForScreen(counters, kSlow)) << game.saveScreenshot("pause");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test

// Two real games on loopback play a deathmatch to one kill: the client sees
// the host's hero in its window, Tab shows the score table in play, and the
// host's hero punches the client's hero to death. Both games tell who punched
// whom, show the score table of the finished match, and go back to the lobby
// after its end delay.

#include "e2e/MenuJourney.h"
#include "e2e/MultiplayerLane.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

// Pixels of the own row's orange (255, 127, 39) in a band of rows of the
// score table's columns; the other rows are a darker (200, 115, 25).
int orangePropre(const Image& im, int haut, int bas)
{
    int n = 0;
    for (int y = haut; y < bas; ++y)
        for (int x = 230; x < 560; ++x) {
            const Rgb c = im.at(x, y);
            if (c.r > 230 && c.g > 105 && c.g < 150 && c.b < 70)
                ++n;
        }
    return n;
}

// Rows of the table on an 800 by 600 window: the first at 0.7 of the height
// from the bottom, the second at 0.65.
bool premiereLignePropre(const Image& im) { return orangePropre(im, 150, 190) > 20; }
bool deuxiemeLignePropre(const Image& im) { return orangePropre(im, 190, 222) > 20 && orangePropre(im, 150, 190) == 0; }

// The host's hero wears a red shirt; the client's own hero a green one. Red
// in the middle of the client's lane is the host's hero standing in it.
int chemiseRouge(const Image& im)
{
    int n = 0;
    for (int y = 250; y < 520; ++y)
        for (int x = 200; x < 600; ++x) {
            const Rgb c = im.at(x, y);
            if (c.r > 100 && c.g < 60 && c.b < 60 && c.r > 2 * c.g + 40)
                ++n;
        }
    return n;
}

TEST(MultiplayerE2E, TheClientSeesTheHostsHeroWhoPunchesItToDeathInADeathmatchToOneKill)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    GameProcess hote, client;
    const WindowSize size{800, 600};
    lobbyADeux(hote, client, size, port);
    if (HasFatalFailure())
        return;

    // Start. From here on the pointer stays where it is: a move would turn the cameras.
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35,
                         "menu: command \"jouer\", map \"data/maps/multiplayer/deathmatch_arena\", mode \"host\""));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // Each game makes a hero for the other player.
    ASSERT_TRUE(client.waitForLine(Stream::Err, "add un orvane", kSlow));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "add un orvane", kSlow));

    // The client walks west to the lane's end wall, a step from the host's hero.
    clientAuBout(client);
    double hx = 0, hy = 0;
    ASSERT_TRUE(dernierePosition(hote, hx, hy));
    EXPECT_NEAR(hx, 15.0, 0.3);

    // The client's camera looks west over its own hero: the host's hero,
    // standing between them, fills the middle of the client's window.
    Image vue;
    EXPECT_TRUE(client.waitForScreen([](const Image& im) { return chemiseRouge(im) > 1500; }, kDefaultTimeout, &vue))
        << chemiseRouge(vue) << " red pixels; " << client.saveScreenshot("client-sees-host");
    client.saveScreenshot("client-sees-host");

    // Tab shows the score table in play; both players have no kill yet, so
    // each game's own row comes first, in orange.
    for (GameProcess* g : {&client, &hote}) {
        Image sans;
        ASSERT_TRUE(g->waitForScreen(frameDrawn, kSlow, &sans));
        EXPECT_FALSE(premiereLignePropre(sans)) << "the table shows without Tab";
        ASSERT_TRUE(g->keyDown("Tab"));
        EXPECT_TRUE(g->waitForScreen(premiereLignePropre)) << g->saveScreenshot("tab");
        g->saveScreenshot("tab");
        ASSERT_TRUE(g->keyUp("Tab"));
    }

    // The host holds its attack: its hero punches west, into the client's hero.
    ASSERT_TRUE(hote.mouseDown(1));
    const bool mort = client.waitForLine(Stream::Err, "Message reçu  ! (-2) Hote punched Ann to death.", kSlow);
    ASSERT_TRUE(hote.mouseUp(1));
    ASSERT_TRUE(mort) << client.saveScreenshot("no-kill");
    // The client reported the kill; the host counts it, tells everyone and wins.
    EXPECT_EQ(client.countLines(Stream::Err, "Envoi d'un kill0 1"), 1);
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "chat: Hote punched Ann to death."));
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "chat: Hote won!"));
    EXPECT_TRUE(client.waitForLine(Stream::Err, "Message reçu  ! (-2) Hote won!"));

    // The finished match shows the table without Tab, most kills first: the
    // host's row (one kill) on top, so the client's own row is the second.
    EXPECT_TRUE(hote.waitForScreen(premiereLignePropre, kSlow)) << hote.saveScreenshot("host-match-over");
    EXPECT_TRUE(client.waitForScreen(deuxiemeLignePropre, kSlow)) << client.saveScreenshot("client-match-over");
    hote.saveScreenshot("host-match-over");
    client.saveScreenshot("client-match-over");

    // Back in the lobby after the end delay, both of them.
    EXPECT_TRUE(waitForCount(hote, page(15), 2)) << hote.saveScreenshot("host-after-match");
    EXPECT_TRUE(waitForCount(client, page(15), 2)) << client.saveScreenshot("client-after-match");
    EXPECT_TRUE(hote.running());
    EXPECT_TRUE(client.running());
}

} // namespace
} // namespace orvane::test

// Two real games on loopback play a deathmatch to one kill: the client sees
// the host's hero in its window, Tab shows the score table in play, and the
// host's hero punches the client's hero to death. Both games tell who punched
// whom, show the score table of the finished match, and go back to the lobby
// after its end delay.

#include "e2e/MenuJourney.h"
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

// A lane between three walls, open to the east, with the map's hero start
// near its mouth. With no spawn point both heroes start there, facing west,
// and the camera looks the same way, so "w" walks west to the end wall.
std::string ruelle()
{
    std::ostringstream m;
    m << "@ settings: mode: perso jumps: 1 skybox: blue meteo: sun lighting: 1 world: 0\n"
         "@ heros: id: 1 x: 15 y: 15 z: 8 rz: 0 t: 0.5 p: 1 md2: data/models/md2/orva-corps.md2 "
         "md2: data/models/md2/orva-short.md2 md2: data/models/md2/orva-top.md2 "
         "md2: data/models/md2/orva-hair.md2 scale_mesh: 1.2\n"
         "@ block: id: 2 x: 13 y: 15 z: 8 tx: 0.3 ty: 1.5 tz: 1.5 text: data/textures/rockwall.jpg\n"
         "@ block: id: 3 x: 15 y: 13.8 z: 8 tx: 2 ty: 0.5 tz: 1.5 text: data/textures/rockwall.jpg\n"
         "@ block: id: 4 x: 15 y: 16.2 z: 8 tx: 2 ty: 0.5 tz: 1.5 text: data/textures/rockwall.jpg\n"
         "@ ter_set: xmax: 40 ymax: 40 zmax: 20";
    for (int x = 11; x <= 18; ++x)
        for (int y = 12; y <= 18; ++y)
            m << "\n@ case: x: " << x << " y: " << y << " z: 8 s: 1 p: -1 text: data/textures/herbe.jpg";
    m << "\n";
    return m.str();
}

// The last "hero: x y z" trace line of a game, once there is one.
bool dernierePosition(GameProcess& g, double& x, double& y)
{
    static const std::regex motif(R"(^hero: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+))");
    const std::vector<std::string> l = g.lines(Stream::Err);
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        std::smatch m;
        if (std::regex_search(*it, m, motif)) {
            x = std::stod(m[1]);
            y = std::stod(m[2]);
            return true;
        }
    }
    return false;
}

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
    for (GameProcess* g : {&hote, &client}) {
        g->setSettings("800 600 0 0 0 0");
        g->writeFile("data/maps/multiplayer/deathmatch_arena.txt", ruelle());
        g->setEnv("ORVANE_TRACE_HERO", "1");
    }
    hote.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Hote");
    client.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Ann");
    const WindowSize size{800, 600};

    ASSERT_TRUE(hote.start());
    ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, page(15)));
    // The deathmatch's goal: first to one kill.
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, "menu: number entry from 15"));
    for (const char* k : {"BackSpace", "BackSpace", "KP_1"})
        ASSERT_TRUE(hote.key(k)) << k;
    ASSERT_TRUE(clickFor(hote, size, 0.45, 0.6, "menu: number entry gives 1"));

    ASSERT_TRUE(client.start());
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.35, page(12)));
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(15), kSlow)) << client.saveScreenshot("joining");

    // Start. From here on the pointer stays where it is: a move would turn the cameras.
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35,
                         "menu: command \"jouer\", map \"data/maps/multiplayer/deathmatch_arena\", mode \"host\""));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // Each game makes a hero for the other player.
    ASSERT_TRUE(client.waitForLine(Stream::Err, "add un orvane", kSlow));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "add un orvane", kSlow));

    // The client walks west to the lane's end wall, a step from the host's hero.
    double hx = 0, hy = 0, cx = 0, cy = 0;
    ASSERT_TRUE(client.keyDown("w"));
    for (int i = 0; i < 200 && !(dernierePosition(client, cx, cy) && cx < 14.0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(client.keyUp("w"));
    ASSERT_TRUE(dernierePosition(client, cx, cy));
    ASSERT_TRUE(dernierePosition(hote, hx, hy));
    EXPECT_NEAR(cy, 15.0, 0.3);
    EXPECT_NEAR(hx, 15.0, 0.3);
    EXPECT_NEAR(cx, 13.75, 0.4) << "the client's hero is not at the lane's end";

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
    EXPECT_TRUE(waitForCount(hote, page(15), 2, 600)) << hote.saveScreenshot("host-after-match");
    EXPECT_TRUE(waitForCount(client, page(15), 2, 600)) << client.saveScreenshot("client-after-match");
    EXPECT_TRUE(hote.running());
    EXPECT_TRUE(client.running());
}

} // namespace
} // namespace orvane::test

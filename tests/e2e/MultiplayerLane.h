#ifndef ORVANE_TESTS_E2E_MULTIPLAYERLANE_H
#define ORVANE_TESTS_E2E_MULTIPLAYERLANE_H

// A small map for two real games that meet: a lane the client walks down to
// stand next to the host's hero, and the hero trace that tells where they are.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

// A lane between three walls, open to the east, with the map's hero start
// near its mouth. With no spawn point both heroes start there, facing west,
// and the camera looks the same way, so "w" walks west to the end wall.
inline std::string ruelle()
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
inline bool dernierePosition(GameProcess& g, double& x, double& y)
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

// Two games on the lane map, the host named Hote and the client Ann, both in
// the lobby of a deathmatch to one kill on port `port`.
inline void lobbyADeux(GameProcess& hote, GameProcess& client, WindowSize size, int port)
{
    for (GameProcess* g : {&hote, &client}) {
        g->setSettings(std::to_string(size.width) + " " + std::to_string(size.height) + " 0 0 0 0");
        g->writeFile("data/maps/multiplayer/deathmatch_arena.txt", ruelle());
        g->setEnv("ORVANE_TRACE_HERO", "1");
    }
    hote.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Hote");
    client.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Ann");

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
}

// The number of "hero: " trace lines a game has written.
inline int lignesHeros(GameProcess& g) { return g.countLines(Stream::Err, "hero: "); }

// The client's hero walks west to the lane's end wall, a step from the host's
// hero, which stays at the lane's mouth. W is held until he stands against
// the wall: past x 14, and a new trace line gives the place of the one before.
inline void clientAuBout(GameProcess& client)
{
    double cx = 0, cy = 0;
    ASSERT_TRUE(client.keyDown("w"));
    const auto limite = std::chrono::steady_clock::now() + kSlow;
    double px = 0, py = 0;
    int vues = -1;
    bool contreLeMur = false;
    while (!contreLeMur && std::chrono::steady_clock::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int n = lignesHeros(client);
        if (n == vues || !dernierePosition(client, cx, cy))
            continue;
        contreLeMur = vues >= 0 && cx < 14.0 && std::hypot(cx - px, cy - py) < 1e-3;
        vues = n;
        px = cx;
        py = cy;
    }
    ASSERT_TRUE(client.keyUp("w"));
    EXPECT_TRUE(contreLeMur) << "W held, the client's hero never stood against the lane's end wall";
    ASSERT_TRUE(dernierePosition(client, cx, cy));
    EXPECT_NEAR(cy, 15.0, 0.3);
    EXPECT_NEAR(cx, 13.75, 0.4) << "the client's hero is not at the lane's end";
}

} // namespace orvane::test

#endif

// Two games on one display: one hosts from the menu, the other joins it on
// 127.0.0.1; they play the host's map together, chat, and the client is left
// alone when the host goes away.
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace orvane::test;

namespace {

TEST(MultiplayerE2E, JoinPlayChatAndTheHostLeaves)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    const WindowSize size{800, 600};

    GameProcess hote;
    hote.setSettings("800 600 0 0 0 0");
    hote.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Hote");
    ASSERT_TRUE(hote.start());
    ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, page(15)));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "En attente d'un joueur..."));

    GameProcess client;
    client.setSettings("800 600 0 0 0 0");
    client.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Cli");
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.35, page(12)));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "Map reçu  ! data/maps/multiplayer/deathmatch_arena", kSlow));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "id 1 reçue et attribuée"));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "nouveau orvane d'id 1"));

    // The host starts the match; the client follows.
    ASSERT_TRUE(hote.keyDown("F12"));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35, "mode \"host\""));
    ASSERT_TRUE(hote.keyUp("F12"));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "Chargement de la map data/maps/multiplayer/deathmatch_arena.txt", kSlow));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // The host's hero gets its copy in the client's game.
    ASSERT_TRUE(client.waitForLine(Stream::Err, "add un orvane", kSlow));
    EXPECT_TRUE(client.waitForScreen(frameDrawn, kSlow)) << client.saveScreenshot("multiplayer-client");

    // A line typed on the client in one go with the Return that opens the
    // box and the one that sends it shows whole on the host: no letter is lost.
    ASSERT_TRUE(client.keys({"Return", "h", "e", "l", "l", "o", "Return"}));
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "Message reçu  ! (1) Cli: ", kSlow));
    EXPECT_EQ(hote.countLines(Stream::Err, "Message reçu  ! (1) Cli: hello"), 1) << hote.output(Stream::Err);

    // Lines typed by a program with no delay at all, each in one run: X gives
    // the game the opening Return's press and the closing one's release only,
    // and every line still goes, whole, without waiting for the next one.
    const char* vite[] = {"qwerty", "asdfgh", "zxcvbn", "poiuyt", "lkjhgf", "mnbvcx"};
    for (const char* ligne : vite) {
        std::vector<std::string> touches{"Return"};
        for (const char* c = ligne; *c != '\0'; ++c)
            touches.push_back(std::string(1, *c));
        touches.push_back("Return");
        ASSERT_TRUE(client.keys(touches, 0));
        EXPECT_TRUE(hote.waitForLine(Stream::Err, std::string("Message reçu  ! (1) Cli: ") + ligne, kSlow))
            << ligne << "\n" << client.output(Stream::Err);
    }

    // The host goes away: the client is told and keeps running.
    hote.stop();
    EXPECT_TRUE(client.waitForLine(Stream::Err, "server down.", kSlow));
    EXPECT_TRUE(client.running());
    client.stop();
}

}  // namespace

// Two real games on loopback through a whole cycle of a network game: host,
// join, a match won after a nova cast, the way back to the lobby, a second
// match with a chat line and the client's pause, and the host's "Return to
// Lobby". The ThreadSanitizer build runs this test too: the threads of both
// games go through every step.

#include "e2e/MenuJourney.h"
#include "e2e/MultiplayerLane.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

const std::string kDebutHote = "menu: command \"jouer\", map \"data/maps/multiplayer/deathmatch_arena\", mode \"host\"";
const std::string kCarteChargee = "Chargement de la map terminé";

// The host clicks Start; both games load the map and make a hero for the other.
void debutMatch(GameProcess& hote, GameProcess& client, WindowSize size, int numero)
{
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35, kDebutHote));
    ASSERT_TRUE(waitForCount(hote, kCarteChargee, numero));
    ASSERT_TRUE(waitForCount(client, kCarteChargee, numero)) << client.saveScreenshot("no-match");
    ASSERT_TRUE(waitForCount(client, "add un orvane", numero));
    ASSERT_TRUE(waitForCount(hote, "add un orvane", numero));
}

TEST(MultiplayerCycleE2E, ChatNovaKillLobbyAndASecondMatchEndedFromThePause)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    GameProcess hote, client;
    const WindowSize size{800, 600};
    lobbyADeux(hote, client, size, port);
    if (HasFatalFailure())
        return;

    // First match: the client walks next to the host's hero, and the host's
    // fairy casts the nova (spell 3) on it.
    debutMatch(hote, client, size, 1);
    if (HasFatalFailure())
        return;
    clientAuBout(client);
    ASSERT_TRUE(hote.key("3"));
    ASSERT_TRUE(hote.mouseDown(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(hote.mouseUp(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    hote.saveScreenshot("nova");
    // Then the host punches until the client's hero falls (a second nova may do it first).
    const std::regex tue(R"(Message reçu  ! \(-2\) Hote (blew Ann up|punched Ann to death)\.)");
    ASSERT_TRUE(hote.mouseDown(1));
    const bool mort = client.waitForLine(Stream::Err, tue, kSlow);
    ASSERT_TRUE(hote.mouseUp(1));
    ASSERT_TRUE(mort) << client.saveScreenshot("no-kill");
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "chat: Hote won!"));
    EXPECT_TRUE(client.waitForLine(Stream::Err, "Message reçu  ! (-2) Hote won!"));
    // The end delay, then the lobby for both.
    EXPECT_TRUE(waitForCount(hote, page(15), 2)) << hote.saveScreenshot("host-after-match");
    EXPECT_TRUE(waitForCount(client, page(15), 2)) << client.saveScreenshot("client-after-match");

    // Second match, ended by the host from its pause screen.
    debutMatch(hote, client, size, 2);
    if (HasFatalFailure())
        return;
    // A chat line typed by the client in play in one go with the Return that
    // opens the box and the one that sends it reaches the host whole: no
    // letter is lost.
    ASSERT_TRUE(client.keys({"Return", "h", "e", "l", "l", "o", "space", "h", "o", "s", "t", "Return"}));
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "Message reçu  ! (1) Ann: ", kSlow)) << client.saveScreenshot("chat-not-sent");
    EXPECT_EQ(hote.countLines(Stream::Err, "Message reçu  ! (1) Ann: hello host"), 1) << hote.output(Stream::Err);

    // The client opens its pause mid-match: its game loop reads the match's
    // status, which the client's receive thread writes from the host's
    // word. Escape closes the pause again; the match goes on.
    ASSERT_TRUE(client.key("Escape"));
    EXPECT_TRUE(waitForCount(client, "pause: page main", 1)) << client.saveScreenshot("client-no-pause");
    ASSERT_TRUE(client.key("Escape"));
    EXPECT_TRUE(waitForCount(client, "pause: closed", 1)) << client.saveScreenshot("client-pause-open");

    // The host's pause screen, then its "Return to Lobby", centred, at 0.4 of
    // the height from the bottom. A second click only for one plainly lost:
    // one answered late and followed by another would click the lobby.
    const int pausesHote = hote.countLines(Stream::Err, "pause: page main");
    ASSERT_TRUE(hote.key("Escape"));
    ASSERT_TRUE(waitForCount(hote, "pause: page main", pausesHote + 1)) << hote.saveScreenshot("host-no-pause");
    for (int essai = 0; essai < 3 && hote.countLines(Stream::Err, page(15)) < 3; ++essai) {
        ASSERT_TRUE(hote.click(size.width / 2, size.height - static_cast<int>(0.4 * size.height) - 8));
        waitForCount(hote, page(15), 3);
    }
    EXPECT_TRUE(waitForCount(hote, page(15), 3)) << hote.saveScreenshot("host-pause");
    EXPECT_TRUE(waitForCount(client, page(15), 3)) << client.saveScreenshot("client-second-match");
    EXPECT_TRUE(hote.running());
    EXPECT_TRUE(client.running());
    // Nobody timed out on the way.
    EXPECT_EQ(hote.countLines(Stream::Err, "has timeouted"), 0);
    EXPECT_EQ(client.countLines(Stream::Err, "server afk"), 0);
}

} // namespace
} // namespace orvane::test

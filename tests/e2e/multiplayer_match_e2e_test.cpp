// Two real games on one machine: one hosts a deathmatch on the loopback
// address, the other joins it; both play, and the host's pause screen sends
// everyone back to the lobby once the match's end delay has passed.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::test {
namespace {

TEST(MultiplayerE2E, HostsReturnToLobbyEndsTheMatchForEveryPlayer)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    GameProcess hote, client;
    hote.setSettings("800 600 0 0 0 0");
    client.setSettings("800 600 0 0 0 0");
    hote.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Hote");
    client.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Ann");
    const WindowSize size{800, 600};

    ASSERT_TRUE(hote.start());
    ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, page(15)));

    ASSERT_TRUE(client.start());
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.35, page(12)));
    // The host answers: the client's lobby.
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(15), kSlow)) << client.saveScreenshot("joining");

    // Start: both load the host's map.
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35,
                         "menu: command \"jouer\", map \"data/maps/multiplayer/deathmatch_arena\", mode \"host\""));
    EXPECT_TRUE(client.waitForLine(
        Stream::Err, "menu: command \"jouer\", map \"data/maps/multiplayer/deathmatch_arena\", mode \"client\"", kSlow));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    ASSERT_TRUE(client.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));

    // The host's pause screen: "Return to Lobby".
    const std::string retour = "Return to Lobby";
    const int x = static_cast<int>(0.5 * size.width - 13.0 * retour.size() / 2.0) + 20;
    const int y = size.height - static_cast<int>(0.4 * size.height + 10) + 8;
    // The finished match shows the score table in play: the own row, first
    // of two players without kills, in orange.
    const auto tableFinie = [](const Image& im) {
        int orange = 0;
        for (int py = 150; py < 190; ++py)
            for (int px = 230; px < 560; ++px) {
                const Rgb c = im.at(px, py);
                if (c.r > 230 && c.g > 105 && c.g < 150 && c.b < 70)
                    ++orange;
            }
        return orange > 20;
    };
    // Escape opens the pause screen; its button ends the match and closes it.
    const int ouvertures = hote.countLines(Stream::Err, "pause: page main");
    const int fermetures = hote.countLines(Stream::Err, "pause: closed");
    ASSERT_TRUE(hote.key("Escape"));
    ASSERT_TRUE(waitForCount(hote, "pause: page main", ouvertures + 1)) << hote.saveScreenshot("no-pause");
    ASSERT_TRUE(hote.click(x, y));
    ASSERT_TRUE(waitForCount(hote, "pause: closed", fermetures + 1)) << hote.saveScreenshot("pause-screen");
    // Both sides see the end, then show the table until they leave for the lobby.
    const std::string fin = "match: over, back to the lobby in 6 s";
    ASSERT_TRUE(hote.waitForLine(Stream::Err, fin, kSlow)) << hote.saveScreenshot("host-no-end");
    ASSERT_TRUE(client.waitForLine(Stream::Err, fin, kSlow)) << client.saveScreenshot("client-no-end");
    EXPECT_TRUE(hote.waitForScreen(tableFinie, kSlow)) << hote.saveScreenshot("host-match-over");
    EXPECT_TRUE(client.waitForScreen(tableFinie, kSlow)) << client.saveScreenshot("client-match-over");
    // Back in the lobby after the end delay, both of them.
    EXPECT_TRUE(waitForCount(hote, page(15), 2)) << hote.saveScreenshot("host-after-match");
    EXPECT_TRUE(waitForCount(client, page(15), 2)) << client.saveScreenshot("client-after-match");
    EXPECT_TRUE(hote.running());
    EXPECT_TRUE(client.running());
}

} // namespace
} // namespace orvane::test

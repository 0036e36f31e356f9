// Two games on one display: one hosts from the menu, the other joins it on
// 127.0.0.1; they play the host's map together, chat, and the client is left
// alone when the host goes away.
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

using namespace orvane::test;

namespace {

// While it lives, a game runs 80 ms in every 330 and stands still the rest:
// it reads its input about three times a second, each pass taking what was
// typed while it stood still, as a game does that draws three frames a second.
class JeuRalentiParSignaux
{
public:
    explicit JeuRalentiParSignaux(pid_t pid) : m_pid(pid), m_fil([this] { boucle(); }) {}
    ~JeuRalentiParSignaux()
    {
        m_fin = true;
        m_fil.join();
    }
    JeuRalentiParSignaux(const JeuRalentiParSignaux&) = delete;
    JeuRalentiParSignaux& operator=(const JeuRalentiParSignaux&) = delete;

private:
    void boucle()
    {
        using namespace std::chrono_literals;
        while (!m_fin) {
            ::kill(m_pid, SIGSTOP);
            std::this_thread::sleep_for(250ms);
            ::kill(m_pid, SIGCONT);
            std::this_thread::sleep_for(80ms);
        }
    }

    pid_t m_pid;
    std::atomic<bool> m_fin{false};
    std::thread m_fil;
};

// Types each line on `client` as a person does, `lent`: while the client
// reads its input three times a second, and waits for it whole on `hote`.
void lignesTapeesParUnePersonne(GameProcess& client, GameProcess& hote, std::initializer_list<const char*> lignes,
                                bool lent)
{
    std::optional<JeuRalentiParSignaux> ralenti;
    if (lent)
        ralenti.emplace(client.pid());
    for (const char* ligne : lignes) {
        ASSERT_TRUE(client.typeChatLineAsAPerson(ligne));
        EXPECT_TRUE(hote.waitForLine(Stream::Err, std::string("Message reçu  ! (1) Cli: ") + ligne, kSlow))
            << ligne << (lent ? ", typed while the client reads its input three times a second\n" : "\n")
            << client.output(Stream::Err);
    }
}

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
    // The client's lobby shows: a Return before it is the joining page's.
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(15), kSlow));

    // Lines typed in the lobby as a person types them, the first letter
    // pressed before the opening Return is let go, the keys overlapping:
    // each shows whole on the host, also while the client reads its input
    // three times a second.
    lignesTapeesParUnePersonne(client, hote, {"ready when you are"}, false);
    lignesTapeesParUnePersonne(client, hote, {"gg, map 2?", "one more"}, true);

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
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "Message reçu  ! (1) Cli: hello", kSlow));
    EXPECT_EQ(hote.countLines(Stream::Err, "Message reçu  ! (1) Cli: hello"), 1) << hote.output(Stream::Err);

    // Lines typed in play as a person types them: every line goes whole, at
    // the game's own pace and at three frames a second.
    lignesTapeesParUnePersonne(client, hote, {"qwerty", "wasd 12 etc"}, false);
    lignesTapeesParUnePersonne(client, hote, {"zxcvbn", "use e", "ok f"}, true);

    // The host goes away: the client is told and keeps running.
    hote.stop();
    EXPECT_TRUE(client.waitForLine(Stream::Err, "server down.", kSlow));
    EXPECT_TRUE(client.running());
    client.stop();
}

}  // namespace

// Two or more multiplayer states in one process, talking over real UDP
// sockets on 127.0.0.1.
#include "online/Chat.h"
#include "online/Online.h"

#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

bool attendre(const std::function<bool()>& f, int ms = 5000)
{
    for (int t = 0; t < ms; t += 10) {
        if (f())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
}

struct Partie
{
    Online o;
    Chat chat;
    std::string carte = "data/maps/multiplayer/deathmatch_arena";

    void ouvrir(bool hote, const std::string& nom, int port)
    {
        o.activer(true);
        o.map = &carte;
        o.setServeur(hote);
        o.initialiser(nom, "127.0.0.1", port, 60);
        o.lobbyThreads(&chat);
    }
    int id()
    {
        std::lock_guard<std::mutex> l(o.verrou);
        return o.playerList.empty() ? -99 : o.playerList.front().id;
    }
    std::size_t joueurs()
    {
        std::lock_guard<std::mutex> l(o.verrou);
        return o.playerList.size();
    }
    bool montre(const std::string& t)
    {
        for (const message& m : chat.messages())
            if (m.text != nullptr && (m.msg == t || m.msg.empty()))
                return true;
        return false;
    }
};

class Loopback : public testing::Test
{
protected:
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override { testing::internal::GetCapturedStderr(); }
};

TEST_F(Loopback, ClientsJoinGetDistinctIdsAndTheHostsMapAndChat)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    Partie hote;
    hote.ouvrir(true, "Hote", port);
    ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();

    Partie a, b;
    a.carte = "data/maps/multiplayer/other";
    a.ouvrir(false, "Ann", port);
    b.ouvrir(false, "Ben", port);
    ASSERT_TRUE(attendre([&] { return a.o.playerFound() && b.o.playerFound(); }));
    EXPECT_EQ(a.carte, "data/maps/multiplayer/deathmatch_arena");
    EXPECT_GE(a.id(), 1);
    EXPECT_GE(b.id(), 1);
    EXPECT_NE(a.id(), b.id());
    // Each side lists the two others.
    ASSERT_TRUE(attendre([&] { return hote.joueurs() == 3 && a.joueurs() == 3 && b.joueurs() == 3; }, 10000))
        << hote.joueurs() << " " << a.joueurs() << " " << b.joueurs();

    a.chat.newMessage("salut", -1);
    int ligne = -1;
    for (const message& m : a.chat.messages())
        if (m.msg == "salut")
            ligne = m.id;
    EXPECT_TRUE(attendre([&] { return hote.chat.possedeId(ligne, a.id()) && b.chat.possedeId(ligne, a.id()); }));
    EXPECT_TRUE(attendre([&] { return a.chat.toSend().empty(); })) << "the host acknowledged the line";

    // A client leaving is marked on the host, then removed.
    b.o.fermer();
    EXPECT_TRUE(attendre([&] { return hote.joueurs() == 2; }, 8000));
    a.o.fermer();
    hote.o.fermer();
    EXPECT_FALSE(hote.o.active());
    EXPECT_EQ(hote.joueurs(), 0u);
}

TEST_F(Loopback, ClosingWhileEveryThreadWaitsForADatagramEnds)
{
    const int port = freeUdpPort();
    Partie hote;
    hote.ouvrir(true, "Hote", port);
    // A client whose host never answers: its connect and receive threads wait.
    Partie seul;
    seul.ouvrir(false, "Solo", freeUdpPort());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(seul.o.playerFound());
    seul.o.fermer();
    hote.o.fermer();
    EXPECT_FALSE(seul.o.active());
    EXPECT_FALSE(hote.o.active());
}

TEST_F(Loopback, APortInUseIsReportedAndHostingAgainClosesTheEarlierGame)
{
    const int port = freeUdpPort();
    Partie premier;
    premier.ouvrir(true, "Un", port);
    ASSERT_TRUE(premier.o.erreur().empty());
    Partie second;
    second.ouvrir(true, "Deux", port);
    EXPECT_NE(second.o.erreur().find("cannot use port"), std::string::npos);
    second.o.fermer();
    // The same state opened again closes its earlier socket and threads first.
    premier.o.initialiser("Un", "127.0.0.1", port, 60);
    EXPECT_TRUE(premier.o.erreur().empty()) << premier.o.erreur();
    premier.o.lobbyThreads(&premier.chat);
    premier.o.fermer();
}

}  // namespace

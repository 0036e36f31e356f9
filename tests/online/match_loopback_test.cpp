// A deathmatch to one kill between a host and a client in one process, over
// real UDP sockets on 127.0.0.1: the kill sentence, the kill count on both
// sides, the end of the match and the winner's line reach both players.
#include "online/Chat.h"
#include "online/Online.h"

#include "engine/Texte.h"
#include "support/HangLimit.h"
#include "support/UdpPort.h"
#include "world/Objet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Polls f until it holds; the limit only stops a hung test.
bool attendreQue(const std::function<bool()>& f)
{
    return testsupport::attendreQue(f);
}

struct Joueur
{
    Online o;
    Chat chat;
    std::string carte = "data/maps/multiplayer/deathmatch";
    Objet heros;
    std::vector<Objet*> listeHeros{&heros};

    void ouvrir(bool hote, const std::string& nom, int port)
    {
        heros.setType("heros");
        heros.setVie(4);
        o.activer(true);
        o.map = &carte;
        o.setServeur(hote);
        o.initialiser(nom, "127.0.0.1", port, 60);
        o.lobbyThreads(&chat);
    }
    template <class F>
    auto lu(F f)
    {
        std::lock_guard<std::mutex> l(o.verrou);
        return f();
    }
    // A line of the chat, posted here or received from the other side.
    bool voit(const std::string& ligne)
    {
        for (const message& m : chat.messages()) {
            const std::string t = m.text != nullptr ? m.text->getTexte() : m.msg;
            if (t.find(ligne) != std::string::npos || m.msg.find(ligne) != std::string::npos)
                return true;
        }
        return false;
    }
};

class MatchLoopback : public testing::Test
{
protected:
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override { testing::internal::GetCapturedStderr(); }
};

TEST_F(MatchLoopback, AKillEndsADeathmatchToOneForBothPlayers)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    Joueur hote, client;
    hote.ouvrir(true, "Hote", port);
    ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
    client.ouvrir(false, "Ann", port);
    ASSERT_TRUE(attendreQue([&] {
        return client.o.playerFound() && hote.lu([&] { return hote.o.playerList.size(); }) == 2 &&
               client.lu([&] { return client.o.playerList.size(); }) == 2;
    }));
    const int ann = client.lu([&] { return client.o.playerList.front().id; });
    ASSERT_GE(ann, 1);

    // The host starts a deathmatch to one kill.
    hote.o.setObjectif(0, 0, 1);
    hote.o.setStatus(1);
    hote.o.resetTime();
    hote.o.startThreads(&hote.listeHeros);
    client.o.startThreads(&client.listeHeros);
    ASSERT_TRUE(attendreQue([&] { return client.lu([&] { return client.o.objectf.status; }) == 1; }));
    EXPECT_EQ(client.lu([&] { return client.o.objectf.value; }), 1);
    hote.o.checkObjAtteint(&hote.chat);
    EXPECT_EQ(hote.lu([&] { return hote.o.objectf.status; }), 1) << "nobody has a kill yet";

    // Ann's hero states bring her name to the host.
    ASSERT_TRUE(attendreQue([&] {
        return hote.lu([&] {
            for (const player& p : hote.o.playerList)
                if (p.id == ann)
                    return p.name == "Ann";
            return false;
        });
    }));

    // Ann punches the host to death: the host's game reports it for a few frames.
    for (int frame = 0; frame < 3; ++frame)
        hote.o.aKillB(ann, 0, 1);
    EXPECT_TRUE(hote.voit("Ann punched Hote to death."));

    // The kill reaches Ann, who counts it and tells the host her count.
    ASSERT_TRUE(attendreQue([&] { return client.lu([&] { return client.o.playerList.front().kills; }) == 1; }));
    ASSERT_TRUE(attendreQue([&] {
        hote.o.checkObjAtteint(&hote.chat);
        return hote.lu([&] { return hote.o.objectf.status; }) == 2;
    }));
    EXPECT_EQ(hote.lu([&] { return hote.o.winner; }), "Ann");
    EXPECT_TRUE(hote.voit("Ann won!"));
    // One kill, counted once, however many frames reported the death.
    EXPECT_EQ(hote.lu([&] {
        int k = 0;
        for (const player& p : hote.o.playerList)
            if (p.id == ann)
                k = p.kills;
        return k;
    }),
              1);

    // Ann's side follows the host: the match is over, the sentence and the winner shown.
    EXPECT_TRUE(attendreQue([&] { return client.lu([&] { return client.o.objectf.status; }) == 2; }));
    EXPECT_TRUE(attendreQue([&] { return client.voit("Ann punched Hote to death.") && client.voit("Ann won!"); }));
    client.o.checkObjAtteint(&client.chat);
    EXPECT_EQ(client.lu([&] { return client.o.winner; }), "Ann");

    client.o.fermer();
    hote.o.fermer();
}

}  // namespace

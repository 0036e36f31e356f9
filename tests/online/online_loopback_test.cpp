// Two or more multiplayer states in one process, talking over real UDP
// sockets on 127.0.0.1.
#include "engine/Texte.h"
#include "online/Chat.h"
#include "online/Online.h"

#include "support/HangLimit.h"
#include "support/UdpPort.h"

#include <sys/time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Polls f until it holds; the limit only stops a hung test.
bool attendre(const std::function<bool()>& f)
{
    return testsupport::attendreQue(f);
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
    EXPECT_EQ(a.o.carteConnexion(), "data/maps/multiplayer/deathmatch_arena");
    EXPECT_GE(a.id(), 1);
    EXPECT_GE(b.id(), 1);
    EXPECT_NE(a.id(), b.id());
    // Each side lists the two others.
    ASSERT_TRUE(attendre([&] { return hote.joueurs() == 3 && a.joueurs() == 3 && b.joueurs() == 3; }))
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
    EXPECT_TRUE(attendre([&] { return hote.joueurs() == 2; }));
    a.o.fermer();
    hote.o.fermer();
    EXPECT_FALSE(hote.o.active());
    EXPECT_EQ(hote.joueurs(), 0u);
}

// A logged line's text as drawn, without the blanks the drawing adds at its end.
std::string sansBlancFinal(std::string t)
{
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

// A client posts system lines of its own (its hero eaten, "Server down."),
// as the host does with the same author: every line the host posts after
// them is still shown on the client, once, and none of the client's own
// lines holds an id of one of the host's.
TEST_F(Loopback, AClientsOwnSystemLinesHideNoneOfTheHostsLines)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    Partie hote, client;
    hote.ouvrir(true, "Hote", port);
    ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
    client.ouvrir(false, "Ann", port);
    ASSERT_TRUE(attendre([&] { return hote.joueurs() == 2 && client.joueurs() == 2; }));

    const int kLignes = 10;
    for (int k = 0; k < kLignes; ++k)
        client.chat.newMessage(std::to_string(k) + " Ann got eaten alive...", -2);
    std::vector<std::string> lignesHote;
    for (int k = 0; k < kLignes; ++k) {
        lignesHote.push_back(std::to_string(k) + (k % 2 ? " You got decimated..." : " Hote got eaten alive..."));
        hote.chat.newMessage(lignesHote.back(), -2);
    }
    // The client acknowledges every line that reaches it, shown or not.
    ASSERT_TRUE(attendre([&] {
        std::lock_guard<std::mutex> l(hote.o.verrou);
        return hote.chat.toSend().empty() && hote.o.msgList.empty();
    }));

    std::vector<int> idsRecus, idsPropres;
    for (const std::string& t : lignesHote) {
        int fois = 0;
        for (const message& m : client.chat.messages())
            if (m.user == -2 && m.msg.empty() && m.text != nullptr && sansBlancFinal(m.text->getTexte()) == t) {
                ++fois;
                idsRecus.push_back(m.id);
            }
        EXPECT_EQ(fois, 1) << "the host's line \"" << t << "\" on the client";

    }
    for (const message& m : client.chat.messages())
        if (m.user == -2 && !m.msg.empty())
            idsPropres.push_back(m.id);
    EXPECT_EQ(idsPropres.size(), static_cast<std::size_t>(kLignes)) << "the client's own lines are shown there";
    for (int id : idsPropres)
        EXPECT_EQ(std::count(idsRecus.begin(), idsRecus.end(), id), 0) << "line id " << id << " taken by both";
    client.o.fermer();
    hote.o.fermer();
}

// A client that played with one host joins another (or the same host
// started again), whose lines count their ids from the start as the first
// host's did: each of the new host's lines is shown once, none hidden by a
// line of the first link that bore the same id and author.
TEST_F(Loopback, ALineOfASecondHostIsNotHiddenByTheFirstHostsLineOfTheSameId)
{
    Partie client;
    std::vector<std::string> lignes[2];
    for (int tour = 0; tour < 2; ++tour) {
        const int port = freeUdpPort();
        ASSERT_GT(port, 0);
        Partie hote;
        hote.ouvrir(true, "Hote", port);
        ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
        client.ouvrir(false, "Ann", port);
        ASSERT_TRUE(attendre([&] { return hote.joueurs() == 2 && client.joueurs() == 2; }));
        for (int k = 0; k < 6; ++k) {
            lignes[tour].push_back("host " + std::to_string(tour) + " line " + std::to_string(k));
            hote.chat.newMessage(lignes[tour].back(), -2);
        }
        ASSERT_TRUE(attendre([&] {
            std::lock_guard<std::mutex> l(hote.o.verrou);
            return hote.chat.toSend().empty() && hote.o.msgList.empty();
        }));
        client.o.fermer();
        hote.o.fermer();
    }
    for (const auto& tour : lignes)
        for (const std::string& t : tour) {
            int fois = 0;
            for (const message& m : client.chat.messages())
                if (m.msg.empty() && m.text != nullptr && sansBlancFinal(m.text->getTexte()) == t)
                    ++fois;
            EXPECT_EQ(fois, 1) << "\"" << t << "\" on the client";
        }
}

// A plain UDP socket on 127.0.0.1, bound to `port` (0: any free one).
struct Prise
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    explicit Prise(int port = 0)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        timeval t{};
        t.tv_usec = 100000;
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    }
    ~Prise() { ::close(fd); }
    void envoyer(int port, const unsigned char* o, std::size_t n)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        ::sendto(fd, o, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    void envoyer(int port, const infosSocket& d)
    {
        unsigned char o[datagram::kTaille];
        datagram::encoder(d, o);
        envoyer(port, o, sizeof o);
    }
    // The next datagram of that kind, with the port it came from; false when
    // none came in thirty seconds at the least (a hung test).
    bool recevoir(int type, infosSocket& d, int* port = nullptr)
    {
        for (int i = 0; i < 300; ++i) {
            unsigned char o[512];
            sockaddr_in de{};
            socklen_t n = sizeof de;
            const ssize_t lu = ::recvfrom(fd, o, sizeof o, 0, reinterpret_cast<sockaddr*>(&de), &n);
            if (lu > 0 && datagram::decoder(o, static_cast<std::size_t>(lu), d) && d.type == type) {
                if (port != nullptr)
                    *port = ntohs(de.sin_port);
                return true;
            }
        }
        return false;
    }
};

TEST_F(Loopback, AClientHearsOnlyItsHostAndAHostSurvivesGarbage)
{
    const int portHote = freeUdpPort();
    Prise hote(portHote);  // plays the host by hand
    Partie client;
    client.ouvrir(false, "Cli", portHote);
    infosSocket rejoindre;
    int portClient = 0;
    ASSERT_TRUE(hote.recevoir(datagram::kRejoindre, rejoindre, &portClient));
    EXPECT_EQ(datagram::texte(rejoindre), "Cli");

    infosSocket reponse;
    reponse.type = datagram::kCarte;
    reponse.variable[0] = 3;
    datagram::setTexte(reponse, "data/maps/multiplayer/deathmatch_arena");
    Prise etranger;
    etranger.envoyer(portClient, reponse);
    // Nothing may happen: a busy machine can only make this check pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(client.o.playerFound()) << "a map reply from another address";
    hote.envoyer(portClient, reponse);
    ASSERT_TRUE(attendre([&] { return client.o.playerFound(); }));
    EXPECT_EQ(client.id(), 3);
    client.o.fermer();

    // A real host fed garbage still answers the next join.
    const int port = freeUdpPort();
    Partie vrai;
    vrai.ouvrir(true, "Hote", port);
    unsigned char bruit[300];
    for (std::size_t i = 0; i < sizeof bruit; ++i)
        bruit[i] = static_cast<unsigned char>(i * 37 + 11);
    for (std::size_t n : {0u, 1u, 155u, 157u, 300u})
        etranger.envoyer(port, bruit, n);
    infosSocket nan;
    nan.type = datagram::kEtatHeros;
    unsigned char o[datagram::kTaille];
    datagram::encoder(nan, o);
    o[4] = 0x00; o[5] = 0x00; o[6] = 0xc0; o[7] = 0x7f;  // a NaN in [0]
    etranger.envoyer(port, o, sizeof o);
    infosSocket demande;
    demande.type = datagram::kRejoindre;
    demande.variable[0] = -1;
    etranger.envoyer(port, demande);
    infosSocket carte;
    ASSERT_TRUE(etranger.recevoir(datagram::kCarte, carte));
    EXPECT_EQ(carte.variable[0], 1.0f);
    vrai.o.fermer();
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

// 200,000 datagrams from one address (joins, states speaking for the real
// player, lobby polls, garbage), some 10,000 a second, at a host with one real
// client whose game takes the multiplayer lock every frame: the host never
// times the client out, the client never loses its host, and the receive
// thread never holds the lock across more than one datagram (it reads the
// socket outside the lock), so a frame waits at most for one datagram's
// handling. That is counted in the receive path, not timed: how long the
// frames wait under a flood depends on the machine's load as much as on the
// code, and is bench/flood_bench's figure. The flood is bounded in count and
// goes to 127.0.0.1 only.
TEST_F(Loopback, AFloodFromOneAddressNeitherTimesOutARealPlayerNorHoldsTheLockAcrossDatagrams)
{
    const int port = freeUdpPort();
    Partie hote;
    hote.ouvrir(true, "Hote", port);
    ASSERT_TRUE(hote.o.erreur().empty());
    Partie client;
    client.ouvrir(false, "Ann", port);
    ASSERT_TRUE(attendre([&] { return hote.joueurs() == 2 && client.joueurs() == 2; }));
    const int ann = client.id();

    // The host's and the client's frames: each takes its multiplayer lock
    // about every 16 ms, as the game loop does, and looks at the players.
    bool clientParti = false, hotePerdu = false;
    int frames = 0;
    auto frame = [&] {
        for (Partie* g : {&hote, &client}) {
            std::lock_guard<std::mutex> l(g->o.verrou);
            if (g == &hote)
                clientParti = clientParti || g->o.playerList.size() < 2 || g->o.playerList[1].lien.partant();
            else
                hotePerdu = hotePerdu || g->o.playerList.size() < 2 || g->o.playerList[1].lien.partant() || g->o.seul();
        }
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    };
    const unsigned traitesAvant = hote.o.datagrammesTraites();

    constexpr int kTotal = 200000;
    std::atomic<int> envoyes{0};
    std::atomic<bool> fini{false};
    std::thread inondation([&] {
        Prise p;
        unsigned char paquets[4][datagram::kTaille];
        infosSocket d;
        d.type = datagram::kRejoindre;
        d.variable[0] = -1;
        datagram::encoder(d, paquets[0]);
        d = infosSocket();
        d.type = datagram::kEtatHeros;
        d.variable[18] = 1;
        d.variable[20] = static_cast<float>(ann);
        datagram::encoder(d, paquets[1]);
        d = infosSocket();
        d.type = datagram::kSalon;
        d.variable[0] = static_cast<float>(ann);
        datagram::encoder(d, paquets[2]);
        for (std::size_t i = 0; i < datagram::kTaille; ++i)
            paquets[3][i] = static_cast<unsigned char>(i * 31 + 7);
        const auto debut = std::chrono::steady_clock::now();
        // 100 datagrams every 10 ms (10,000 a second), or faster when the
        // sender falls behind: the count ends the flood.
        for (int n = 0; n < kTotal;) {
            for (int k = 0; k < 100 && n < kTotal; ++k, ++n)
                p.envoyer(port, paquets[n % 4], datagram::kTaille);
            envoyes = n;
            std::this_thread::sleep_until(debut + std::chrono::milliseconds(10LL * (n / 100)));
        }
        fini = true;
    });

    while (!fini)
        frame();
    inondation.join();
    const unsigned traites = hote.o.datagrammesTraites() - traitesAvant;
    std::printf("flood: %d datagrams sent, %u handled by the host in %d frames; at most %u handled in one hold "
                "of the lock\n",
                envoyes.load(), traites, frames, hote.o.datagrammesParPrisePire());
    EXPECT_EQ(envoyes.load(), kTotal);
    EXPECT_GT(traites, 1000u) << "the host's receive thread did not drain the flood";
    EXPECT_EQ(hote.o.datagrammesParPrisePire(), 1u) << "the receive thread held the lock across datagrams";
    EXPECT_EQ(client.o.datagrammesParPrisePire(), 1u);
    EXPECT_FALSE(clientParti) << "the host took the real client for gone";
    EXPECT_FALSE(hotePerdu) << "the client lost its host";
    // Still playing together afterwards, and nobody else got in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(hote.joueurs(), 2u);
    EXPECT_EQ(client.joueurs(), 2u);
    client.o.fermer();
    hote.o.fermer();
}

}  // namespace

namespace {

// The clock of the standstill test, read by the network threads too.
std::atomic<unsigned> g_horlogeImmobile{0};
unsigned horlogeImmobile() { return g_horlogeImmobile.load(); }

// A step of that clock: 50 ms later, heard by the host (and by the client
// too when both are asked for, once it is listed).
bool pasEntendu(Partie& hote, Partie& client, bool lesDeux)
{
    const unsigned h0 = hote.o.datagrammesTraites();
    const unsigned c0 = client.o.datagrammesTraites();
    g_horlogeImmobile += 50;
    return attendre([&] {
        return hote.o.datagrammesTraites() > h0 && (!lesDeux || client.o.datagrammesTraites() > c0);
    });
}

}  // namespace

// Both games stand still for longer than every silence limit (their threads
// do not run: a map load on a machine too busy, a stalled process): what the
// other sent meanwhile waits in the socket, and neither lets the other go.
// The clock moves 50 ms a step, and a step ends when both sides have heard
// the other, so no silence comes from how busy the machine is.
TEST_F(Loopback, BothSidesStayListedAcrossAStandstillLongerThanEverySilenceLimit)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    g_horlogeImmobile = 1000000;
    GTemps::setClock(&horlogeImmobile);
    {
        Partie hote, client;
        hote.ouvrir(true, "Hote", port);
        ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
        client.ouvrir(false, "Ann", port);
        auto pas = [&](bool lesDeux) { return pasEntendu(hote, client, lesDeux); };
        auto listes = [&] {
            for (Partie* p : {&hote, &client}) {
                std::lock_guard<std::mutex> l(p->o.verrou);
                if (p->o.playerList.size() != 2 || p->o.seul())
                    return false;
                for (const player& j : p->o.playerList)
                    if (j.lien.partant())
                        return false;
            }
            return true;
        };
        for (int i = 0; i < 400 && !listes(); ++i)
            ASSERT_TRUE(pas(false));
        ASSERT_TRUE(listes());
        hote.o.setStatus(1);
        for (int i = 0; i < 400 && [&] {
                 std::lock_guard<std::mutex> l(client.o.verrou);
                 return client.o.objectf.status != 1;
             }();
             ++i)
            ASSERT_TRUE(pas(true));
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(pas(true));
            ASSERT_TRUE(listes()) << "before the standstill, step " << i;
        }

        g_horlogeImmobile += 15000;
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(pas(true)) << "step " << i;
            ASSERT_TRUE(listes()) << "after the standstill, step " << i;
        }
        client.o.fermer();
        hote.o.fermer();
    }
    GTemps::setClock(nullptr);
}

// A finished chat line is sent at the send thread's next pass, whatever
// comes after it: with the clock standing still (no period of the send
// thread ever passes) a client's line reaches the host, and the host's
// reaches the client within 300 ms of the clock (steps of 50 ms, each heard
// by both sides), under the 400 ms period at which lines not yet
// acknowledged go again.
TEST_F(Loopback, AFinishedChatLineGoesAtTheNextSendPass)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    g_horlogeImmobile = 2000000;
    GTemps::setClock(&horlogeImmobile);
    {
        Partie hote, client;
        hote.ouvrir(true, "Hote", port);
        ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
        client.ouvrir(false, "Ann", port);
        auto pas = [&](bool lesDeux) { return pasEntendu(hote, client, lesDeux); };
        for (int i = 0; i < 400 && !(hote.joueurs() == 2 && client.joueurs() == 2); ++i)
            ASSERT_TRUE(pas(false));
        ASSERT_EQ(hote.joueurs(), 2u);
        ASSERT_EQ(client.joueurs(), 2u);
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(pas(true));

        // The clock stands still from here.
        SDL_Event e{};
        e.type = e.key.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_RETURN;
        client.chat.openTextBox(client.id(), 0.5);
        ASSERT_TRUE(client.chat.boxOpened());
        for (char c : std::string("on my way")) {
            SDL_Event l{};
            l.type = l.key.type = SDL_KEYDOWN;
            l.key.keysym.sym = SDLK_a;
            l.key.keysym.unicode = static_cast<Uint16>(c);
            client.chat.handleEvent(l);
        }
        SDL_Event r{};
        r.type = r.key.type = SDL_KEYUP;
        r.key.keysym.sym = SDLK_RETURN;
        client.chat.handleEvent(r);
        client.chat.handleEvent(e);
        ASSERT_FALSE(client.chat.boxOpened());
        EXPECT_TRUE(attendre([&] {
            for (const message& m : hote.chat.messages())
                if (m.user == client.id())
                    return true;
            return false;
        })) << "the client's line waited for the send thread's period";

        hote.chat.newMessage("see you there", 0);
        const int ligneHote = hote.chat.messages().back().id;
        const unsigned debut = g_horlogeImmobile;
        bool recue = false;
        while (!recue && g_horlogeImmobile - debut < 300) {
            ASSERT_TRUE(pas(true));
            recue = client.chat.possedeId(ligneHote, 0);
        }
        EXPECT_TRUE(recue) << "the host's line took longer than 300 ms of the clock";
        client.o.fermer();
        hote.o.fermer();
    }
    GTemps::setClock(nullptr);
}

// A player leaves by its own report and another joins in its place, under
// the id it freed, numbering its lines from its own counter as the first
// did: each line of the newcomer shows once on the host and once on a client
// that saw the first player's lines of the same ids. The clock moves 50 ms
// a step, each step heard by the host and that client.
TEST_F(Loopback, ALineOfAPlayerWhoTookAFreedIdShowsOnceOnEverySide)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    g_horlogeImmobile = 3000000;
    GTemps::setClock(&horlogeImmobile);
    {
        Partie hote, cid, ann, ben;
        hote.ouvrir(true, "Hote", port);
        ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
        cid.ouvrir(false, "Cid", port);
        auto pas = [&] { return pasEntendu(hote, cid, cid.joueurs() >= 2); };
        for (int i = 0; i < 400 && !(hote.joueurs() == 2 && cid.joueurs() == 2); ++i)
            ASSERT_TRUE(pas());
        ann.ouvrir(false, "Ann", port);
        for (int i = 0; i < 400 && !(hote.joueurs() == 3 && cid.joueurs() == 3 && ann.joueurs() == 3); ++i)
            ASSERT_TRUE(pas());
        ASSERT_EQ(ann.joueurs(), 3u);
        const int idAnn = ann.id();

        // The lines as the host and Cid show them: the author's name, a colon, the text.
        const auto fois = [](Partie& p, int auteur, const std::string& t) {
            int n = 0;
            for (const message& m : p.chat.messages())
                if (m.user == auteur && m.msg.empty() && m.text != nullptr && sansBlancFinal(m.text->getTexte()) == t)
                    ++n;
            return n;
        };
        const auto idDe = [](Partie& p, const std::string& t) {
            for (const message& m : p.chat.messages())
                if (m.msg == t)
                    return m.id;
            return -1;
        };
        const auto relaye = [&](Partie& auteur) {
            for (int i = 0; i < 400; ++i) {
                {
                    std::lock_guard<std::mutex> l(hote.o.verrou);
                    if (auteur.chat.toSend().empty() && hote.o.msgList.empty())
                        return true;
                }
                if (!pas())
                    return false;
            }
            return false;
        };
        std::vector<int> lignesAnn;
        for (int k = 0; k < 3; ++k) {
            ann.chat.newMessage("ann " + std::to_string(k), -1);
            lignesAnn.push_back(idDe(ann, "ann " + std::to_string(k)));
        }
        ASSERT_TRUE(relaye(ann));
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(fois(hote, idAnn, "Ann: ann " + std::to_string(k)), 1);
            ASSERT_EQ(fois(cid, idAnn, "Ann: ann " + std::to_string(k)), 1);
        }

        // Ann leaves by her own report; the host removes her, and Ben joins under her id.
        ann.o.fermer();
        for (int i = 0; i < 400 && hote.joueurs() != 2; ++i)
            ASSERT_TRUE(pas());
        ASSERT_EQ(hote.joueurs(), 2u);
        ben.ouvrir(false, "Ben", port);
        for (int i = 0; i < 400 && !(hote.joueurs() == 3 && ben.joueurs() == 3 && cid.joueurs() == 3); ++i)
            ASSERT_TRUE(pas());
        ASSERT_EQ(ben.joueurs(), 3u);
        ASSERT_EQ(ben.id(), idAnn) << "Ben takes the id Ann freed";

        std::vector<std::string> textesBen;
        std::vector<int> lignesBen;
        for (int k = 0; k < 6; ++k) {
            textesBen.push_back("ben " + std::to_string(k));
            ben.chat.newMessage(textesBen.back(), -1);
            lignesBen.push_back(idDe(ben, textesBen.back()));
        }
        ASSERT_TRUE(std::any_of(lignesBen.begin(), lignesBen.end(), [&](int id) {
            return std::count(lignesAnn.begin(), lignesAnn.end(), id) > 0;
        })) << "Ben's line ids meet Ann's";
        ASSERT_TRUE(relaye(ben));
        for (const std::string& t : textesBen) {
            EXPECT_EQ(fois(hote, idAnn, "Ben: " + t), 1) << "\"" << t << "\" on the host";
            EXPECT_EQ(fois(cid, idAnn, "Ben: " + t), 1) << "\"" << t << "\" on Cid";
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(fois(cid, idAnn, "Ann: ann " + std::to_string(k)), 1) << "Ann's lines stay";
        ben.o.fermer();
        cid.o.fermer();
        hote.o.fermer();
    }
    GTemps::setClock(nullptr);
}

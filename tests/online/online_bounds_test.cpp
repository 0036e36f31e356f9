// What a host keeps from addresses that only ever ask to join: the places
// they take lapse, and they do not take them back at once, so that a real
// player gets in. Both on the protocol alone, on the fake tick, and over real
// UDP sockets on loopback addresses, on a fake clock the test moves on.
#include "online/Chat.h"
#include "online/Online.h"
#include "online/Protocole.h"

#include "online/DatagramFields.h"
#include "support/CapturedErrors.h"
#include "support/HangLimit.h"
#include "support/UdpPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace online_bounds_test {

using onlinetest::fait;

// 127.0.0.2 to 127.0.0.61: the addresses that only re-send joins.
constexpr int kAdressesBots = 60;
constexpr int kPortsParBot = static_cast<int>(protocole::kPlacesParAdresse);
constexpr unsigned kRenvoi = 300;  // a join again every 300 ms, as a player's connect thread sends it
constexpr unsigned kPas = 50;      // the tick moves on 50 ms at a time
constexpr unsigned kDelaiMax = 10000;  // longest a real joiner may be kept out

std::uint32_t ipBot(int n) { return 0x7f000002u + static_cast<std::uint32_t>(n); }
const Adresse kJoueur{0x7f00003eu, 7777};  // 127.0.0.62

// The ports of the bots send at tick t when their phase comes round; the
// phases spread the 240 ports over the 300 ms.
bool aSonTour(int bot, int port, unsigned t)
{
    const unsigned phase = (static_cast<unsigned>(bot * kPortsParBot + port) * kPas) % kRenvoi;
    return t % kRenvoi == phase;
}

// The host's multiplayer state, fed by hand.
struct Hote
{
    Online o;
    Chat chat;
    std::string carte = "data/maps/multiplayer/deathmatch_arena";
    EtatReception r;

    Hote()
    {
        o.map = &carte;
        o.setServeur(true);
        o.initialiser("Hote", "127.0.0.1", 5000, 60);  // inactive: the state only
        o.lobbyThreads(&chat);
    }
    Sorties recoit(const infosSocket& d, const Adresse& de, unsigned now)
    {
        Sorties out;
        protocole::recevoir(o, r, d, de, now, out);
        return out;
    }
    bool liste(const Adresse& a)
    {
        return std::any_of(o.playerList.begin() + 1, o.playerList.end(),
                           [&a](const player& p) { return p.adresse == a && p.id >= 1; });
    }
};

// The map reply a datagram list holds for `a`: the id it hands out, or -1.
int idRecu(const Sorties& out, const Adresse& a)
{
    for (const Sortant& s : out)
        if (s.vers == a && s.d.type == datagram::kCarte)
            return datagram::entier(s.d.variable[0]);
    return -1;
}

// A place never confirmed by a hero state lapses, and its address gets no
// new one at once, from that port or another; a while later it does. An
// address whose place was confirmed is not held back.
TEST(JoinBounds, AnAddressWhosePlaceLapsedUnconfirmedWaitsForItsNextPlace)
{
    testsupport::CapturedErrors capture;
    Hote h;
    unsigned now = 100000;
    const Adresse a{0x7f000002, 7001}, a2{0x7f000002, 7002}, b{0x7f000003, 7001};
    ASSERT_GE(idRecu(h.recoit(fait(0, {{0, -1}}, "bot"), a, now), a), 1);
    const int idB = idRecu(h.recoit(fait(0, {{0, -1}}, "Ann"), b, now), b);
    ASSERT_GE(idB, 1);
    h.recoit(fait(1, {{20, float(idB)}}, "Ann"), b, now);
    ASSERT_TRUE(h.liste(b));

    now += protocole::kReservation;
    EXPECT_EQ(idRecu(h.recoit(fait(0, {{0, -1}}, "bot"), a, now), a), -1) << "the lapsed place was given back at once";
    EXPECT_EQ(idRecu(h.recoit(fait(0, {{0, -1}}, "bot"), a2, now), a2), -1) << "another port of the address";
    EXPECT_EQ(h.o.reservations.size(), 0u);
    now += protocole::kPasJoin * 2;
    EXPECT_EQ(idRecu(h.recoit(fait(0, {{0, -1}}, "bot"), a, now), a), -1) << "past the join pace, still waiting";
    // A confirmed place is no lapse: the same address's next player joins.
    const Adresse b2{0x7f000003, 7002};
    EXPECT_GE(idRecu(h.recoit(fait(0, {{0, -1}}, "Ben"), b2, now), b2), 1);

    now += protocole::kAttenteLapse;
    EXPECT_GE(idRecu(h.recoit(fait(0, {{0, -1}}, "bot"), a, now), a), 1) << "the address never got a place again";
}

// 60 addresses, 4 ports each, re-send joins every 300 ms and never a hero
// state. A real player who starts to join at any moment of their cycle is
// listed within 10 s.
TEST(JoinBounds, JoinsAloneFromSixtyAddressesKeepNoRealJoinerOut)
{
    testsupport::CapturedErrors capture;
    for (unsigned debut : {0u, 1500u, 5100u, 9800u, 15050u, 16300u, 23900u}) {
        SCOPED_TRACE("the player starts " + std::to_string(debut) + " ms after the bots");
        Hote h;
        const unsigned t0 = 100000;
        int id = -1;
        bool liste = false;
        unsigned t = 0;
        for (; t <= debut + kDelaiMax && !liste; t += kPas) {
            const unsigned now = t0 + t;
            for (int bot = 0; bot < kAdressesBots; ++bot)
                for (int port = 0; port < kPortsParBot; ++port)
                    if (aSonTour(bot, port, t))
                        h.recoit(fait(0, {{0, -1}}, "bot"), Adresse{ipBot(bot), std::uint16_t(9000 + port)}, now);
            if (t < debut)
                continue;
            if (id < 1) {
                if ((t - debut) % kRenvoi == 0)
                    id = idRecu(h.recoit(fait(0, {{0, -1}}, "Eve"), kJoueur, now), kJoueur);
            } else if ((t - debut) % 100 == 0) {
                h.recoit(fait(1, {{20, float(id)}}, "Eve"), kJoueur, now);
            }
            liste = h.liste(kJoueur);
        }
        EXPECT_TRUE(liste) << "kept out for " << kDelaiMax << " ms";
        EXPECT_LE(h.o.playerList.size() + h.o.reservations.size(), protocole::kJoueursMax);
    }
}

// ---- The same over real sockets ------------------------------------------------------------------

std::atomic<unsigned> g_horloge{0};
unsigned horloge() { return g_horloge.load(); }

int socketSur(std::uint32_t ip)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    ::fcntl(s, F_SETFL, O_NONBLOCK);
    return s;
}

Adresse adresseDe(int s)
{
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return Adresse{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

void envoyer(int s, int port, const infosSocket& d)
{
    unsigned char octets[datagram::kTaille];
    datagram::encoder(d, octets);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(s, octets, sizeof octets, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

class JoinBoundsLoopback : public testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();
        g_horloge = 100000;
        GTemps::setClock(&horloge);  // before the host's threads start
    }
    void TearDown() override
    {
        hote.o.fermer();  // its threads are gone before the real clock comes back
        GTemps::setClock(nullptr);
        for (int s : sockets)
            ::close(s);
        testing::internal::GetCapturedStderr();
    }
    // The host handled every datagram sent so far (a lost one ends the wait
    // at the hang limit, and the count below tells it).
    bool traites(unsigned envoyes)
    {
        return testsupport::attendreQue([this, envoyes] { return hote.o.datagrammesTraites() >= envoyes; });
    }
    Hote hote;
    std::vector<int> sockets;
};

// 60 loopback addresses re-send joins from 4 ports each; a real player from
// another address, who sends hero states once it has its id, gets in within
// 10 s of the host's clock.
TEST_F(JoinBoundsLoopback, JoinsAloneFromSixtyAddressesKeepNoRealJoinerOut)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    hote.o.activer(true);
    hote.o.initialiser("Hote", "127.0.0.1", port, 60);
    ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
    hote.o.lobbyThreads(&hote.chat);

    std::vector<std::vector<int>> bots(kAdressesBots);
    for (int b = 0; b < kAdressesBots; ++b)
        for (int p = 0; p < kPortsParBot; ++p) {
            const int s = socketSur(ipBot(b));
            ASSERT_GE(s, 0) << "no socket on 127.0.0." << (b + 2);
            sockets.push_back(s);
            bots[b].push_back(s);
        }
    const int joueur = socketSur(kJoueur.ip);
    ASSERT_GE(joueur, 0);
    sockets.push_back(joueur);
    const Adresse moi = adresseDe(joueur);

    // The bots hold every place when the player starts.
    const unsigned debut = 1500;
    unsigned envoyes = 0, perdus = 0;
    int id = -1;
    bool liste = false;
    for (unsigned t = 0; t <= debut + kDelaiMax && !liste; t += kPas) {
        g_horloge = 100000 + t;
        for (int b = 0; b < kAdressesBots; ++b)
            for (int p = 0; p < kPortsParBot; ++p)
                if (aSonTour(b, p, t)) {
                    envoyer(bots[b][p], port, fait(0, {{0, -1}}, "bot"));
                    ++envoyes;
                }
        if (t >= debut && (id < 1 ? (t - debut) % kRenvoi == 0 : (t - debut) % 100 == 0)) {
            envoyer(joueur, port, id < 1 ? fait(0, {{0, -1}}, "Eve") : fait(1, {{20, float(id)}}, "Eve"));
            ++envoyes;
        }
        if (!traites(envoyes)) {
            perdus += envoyes - hote.o.datagrammesTraites();
            break;  // the verdict is in: no second wait as long
        }
        // What the host answered the player.
        unsigned char octets[512];
        for (;;) {
            const ssize_t lu = ::recv(joueur, octets, sizeof octets, 0);
            if (lu < 0)
                break;
            infosSocket d;
            if (id < 1 && datagram::decoder(octets, static_cast<std::size_t>(lu), d) && d.type == datagram::kCarte)
                id = datagram::entier(d.variable[0]);
        }
        std::lock_guard<std::mutex> l(hote.o.verrou);
        liste = hote.liste(moi);
    }
    EXPECT_TRUE(liste) << "the player was kept out for " << kDelaiMax << " ms of the host's clock";
    EXPECT_EQ(perdus, 0u) << "datagrams the host never handled";
}

} // namespace online_bounds_test

// A host under a flood from one address: 200,000 datagrams (joins, hero
// states speaking for the real player, lobby polls, garbage) at some 10,000
// a second, while a real client plays with it and both games take their
// multiplayer lock every 16 ms as the game loop does. Prints how long the
// frames waited for the lock before and during the flood (median, 99th
// percentile, worst, in microseconds), the share of frames that waited while
// the receive thread handled more than one datagram, and the most datagrams
// the receive thread handled within one hold of the lock (1: it never holds
// the lock across datagrams). The waits are the machine's as much as the
// code's: compare them run against run on a quiet machine. Sends to
// 127.0.0.1 only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/Chat.h"
#include "online/Online.h"

namespace {

int portLibre()
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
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
    std::size_t joueurs()
    {
        std::lock_guard<std::mutex> l(o.verrou);
        return o.playerList.size();
    }
};

struct Frames
{
    std::vector<long long> attentes;  // microseconds, the host's
    int vues = 0;
    int tenues = 0;
};

void imprimer(const char* nom, Frames& f)
{
    std::sort(f.attentes.begin(), f.attentes.end());
    const auto& a = f.attentes;
    std::printf("%s frames: %d\n", nom, f.vues);
    std::printf("%s lock wait median: %lld us\n", nom, a[a.size() / 2]);
    std::printf("%s lock wait 99th: %lld us\n", nom, a[a.size() * 99 / 100]);
    std::printf("%s lock wait worst: %lld us\n", nom, a.back());
    std::printf("%s frames held beyond one datagram: %d (%.1f %%)\n", nom, f.tenues, 100.0 * f.tenues / f.vues);
}

}  // namespace

int main()
{
    if (const char* dir = ORVANE_RUNTIME_DIR; chdir(dir) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", dir);
        return 1;
    }
    const int port = portLibre();
    Partie hote;
    hote.ouvrir(true, "Hote", port);
    Partie client;
    client.ouvrir(false, "Ann", port);
    for (int i = 0; i < 1000 && !(hote.joueurs() == 2 && client.joueurs() == 2); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (hote.joueurs() != 2) {
        std::fprintf(stderr, "the client did not join\n");
        return 1;
    }
    int ann = 0;
    {
        std::lock_guard<std::mutex> l(client.o.verrou);
        ann = client.o.playerList.front().id;
    }

    auto frame = [&](Frames& f) {
        for (Partie* g : {&hote, &client}) {
            const unsigned avant = g->o.datagrammesTraites();
            const auto debut = std::chrono::steady_clock::now();
            std::lock_guard<std::mutex> l(g->o.verrou);
            if (g != &hote)
                continue;
            f.attentes.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - debut)
                                     .count());
            ++f.vues;
            f.tenues += g->o.datagrammesTraites() - avant > 1 ? 1 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    };
    Frames calmes;
    while (calmes.vues < 200)
        frame(calmes);

    constexpr int kTotal = 200000;
    std::atomic<bool> fini{false};
    std::thread inondation([&] {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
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
        for (int n = 0; n < kTotal;) {
            for (int k = 0; k < 100 && n < kTotal; ++k, ++n)
                ::sendto(s, paquets[n % 4], datagram::kTaille, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
            std::this_thread::sleep_until(debut + std::chrono::milliseconds(10LL * (n / 100)));
        }
        ::close(s);
        fini = true;
    });
    Frames inondees;
    const unsigned traitesAvant = hote.o.datagrammesTraites();
    while (!fini)
        frame(inondees);
    inondation.join();
    std::printf("datagrams sent: %d\n", kTotal);
    std::printf("datagrams handled by the host: %u\n", hote.o.datagrammesTraites() - traitesAvant);
    imprimer("quiet", calmes);
    imprimer("flooded", inondees);
    std::printf("most datagrams in one hold of the lock: %u\n", hote.o.datagrammesParPrisePire());
    std::printf("players on the host after the flood: %zu\n", hote.joueurs());
    client.o.fermer();
    hote.o.fermer();
    return 0;
}

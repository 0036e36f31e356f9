// Memory across matches: two real games on 127.0.0.1 play matches in a row
// on the shipped co-operative map (its monsters hunt the heroes, its
// spawners make more of them), each match ended from the host's pause and
// followed by the way back to the lobby. Once both are back in the lobby the
// benchmark prints the resident memory of each game (VmRSS, in kB) and
// the bytes each one's allocator holds for it (asked through gdb, when there
// is one); the figures after the first and after the last match are what to
// compare.
//
// It drives the game binary of its build through the end-to-end tests'
// support, so it is built with the tests; run it under an X server:
//     DISPLAY=:NN ALSOFT_DRIVERS=null build/<dir>/bench/rematch_memory_bench
// ORVANE_BENCH_MATCHES (default 10) and ORVANE_BENCH_SECONDS (seconds of play
// a match lasts, default 20) change the run. A sanitized build's figures say
// little: its allocator keeps freed memory in quarantine.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

// A figure of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); -1 when unread.
long statusKb(pid_t pid, const std::string& champ)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string ligne;
    while (std::getline(in, ligne))
        if (ligne.rfind(champ + ":", 0) == 0)
            return std::strtol(ligne.c_str() + champ.size() + 1, nullptr, 10);
    return -1;
}

// The bytes the game's allocator holds for it (glibc's malloc_stats, asked
// through gdb, prints them on the game's error stream); -1 when there is no
// figure (no gdb, no glibc allocator).
long long octetsEnUsage(GameProcess& g)
{
    const std::string total = "Total (incl. mmap):";
    const int avant = g.countLines(Stream::Err, total);
    const std::string commande = "gdb -p " + std::to_string(g.pid()) +
                                 " -batch -ex 'call (void) malloc_stats()' >/dev/null 2>&1";
    if (std::system(commande.c_str()) != 0 || !waitForCount(g, total, avant + 1, 100))
        return -1;
    const std::vector<std::string> l = g.lines(Stream::Err);
    int vus = 0;
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (l[i].find(total) != std::string::npos)
            ++vus;
        if (vus == avant + 1 && l[i].rfind("in use bytes", 0) == 0) {
            const std::size_t egal = l[i].find('=');
            return egal == std::string::npos ? -1 : std::atoll(l[i].c_str() + egal + 1);
        }
    }
    return -1;
}

int entier(const char* nom, int defaut)
{
    const char* v = std::getenv(nom);
    const int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : defaut;
}

TEST(RematchMemoryBench, TenMatchesInARow)
{
    const int matchs = entier("ORVANE_BENCH_MATCHES", 10);
    const int secondes = entier("ORVANE_BENCH_SECONDS", 20);
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    const WindowSize size{800, 600};
    GameProcess hote, client;
    for (GameProcess* g : {&hote, &client})
        g->setSettings("800 600 0 0 0 0");
    hote.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Hote");
    client.writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Ann");

    ASSERT_TRUE(hote.start());
    ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, page(15)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.55, page(10)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.7, page(15)));  // coop, first of the list
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(client, size, 0.1, 0.35, page(12)));
    ASSERT_TRUE(client.waitForLine(Stream::Err, page(15), kSlow));
    std::printf("lobby: host %ld kB, client %ld kB\n", statusKb(hote.pid(), "VmRSS"), statusKb(client.pid(), "VmRSS"));

    const std::string debut = "menu: command \"jouer\", map \"data/maps/multiplayer/coop\", mode \"host\"";
    long premier = -1;
    long long premiersOctets = -1, dernierOctets = -1;
    for (int n = 1; n <= matchs; ++n) {
        ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35, debut)) << "match " << n;
        ASSERT_TRUE(waitForCount(hote, "Chargement de la map terminé", n, 1200));
        ASSERT_TRUE(waitForCount(client, "Chargement de la map terminé", n, 1200));
        ASSERT_TRUE(waitForCount(client, "add un orvane", n, 1200));
        std::this_thread::sleep_for(std::chrono::seconds(secondes));

        const int lobbyHote = hote.countLines(Stream::Err, page(15));
        const int lobbyClient = client.countLines(Stream::Err, page(15));
        const int pauses = hote.countLines(Stream::Err, "pause: page main");
        bool fini = false;
        for (int essai = 0; essai < 3 && !fini; ++essai) {
            if (hote.countLines(Stream::Err, "pause: page main") == pauses + essai) {
                ASSERT_TRUE(hote.key("Escape"));
                waitForCount(hote, "pause: page main", pauses + essai + 1, 400);
            }
            ASSERT_TRUE(hote.click(size.width / 2, size.height - static_cast<int>(0.4 * size.height) - 8));
            fini = waitForCount(hote, page(15), lobbyHote + 1, 400);
        }
        ASSERT_TRUE(fini) << "match " << n << " did not end: " << hote.saveScreenshot("pause");
        ASSERT_TRUE(waitForCount(client, page(15), lobbyClient + 1, 600));
        // A moment in the lobby, so that both have let go of the match.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long rss = statusKb(hote.pid(), "VmRSS");
        const long long enUsage = octetsEnUsage(hote);
        if (n == 1) {
            premier = rss;
            premiersOctets = enUsage;
        }
        dernierOctets = enUsage;
        std::printf("after match %d: host %ld kB (peak %ld kB, allocated %lld bytes), client %ld kB (allocated %lld "
                    "bytes)\n",
                    n, rss, statusKb(hote.pid(), "VmHWM"), enUsage, statusKb(client.pid(), "VmRSS"),
                    octetsEnUsage(client));
        std::fflush(stdout);
    }
    const long dernier = statusKb(hote.pid(), "VmRSS");
    if (premier > 0)
        std::printf("host resident memory: %ld kB after the first match, %ld kB after match %d (%+.1f %%)\n", premier,
                    dernier, matchs, 100.0 * static_cast<double>(dernier - premier) / static_cast<double>(premier));
    if (premiersOctets > 0 && dernierOctets > 0)
        std::printf("host allocated bytes: %lld after the first match, %lld after match %d (%+.1f %%)\n",
                    premiersOctets, dernierOctets, matchs,
                    100.0 * static_cast<double>(dernierOctets - premiersOctets) / static_cast<double>(premiersOctets));
    EXPECT_TRUE(hote.running());
    EXPECT_TRUE(client.running());
}

} // namespace
} // namespace orvane::test

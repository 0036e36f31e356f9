// The memory a crowd in front of the camera costs: N slimes (2,000 and 10,000
// by default, or the counts given as arguments) whose records all stand on the
// hero's start, at his height, and the same N fourteen units away, over a flat 60 x 60 ground.
// Each case runs in a process of its own (memory a process has held is not
// all given back), plays on a fake clock, 15 ms of play a frame, in a real
// 800 x 600 window on the current DISPLAY, for 20 frames or 40 s of real time,
// and prints the resident memory (VmRSS) and the allocator's bytes in use
// before the load, after it, the most seen after any frame and at the end,
// with the waits the drawing made for the renderer. Mesa's software renderer
// keeps the memory of the longest queue of triangles it was sent: run it
// with its drawing threads (LP_NUM_THREADS unset) and without
// (LP_NUM_THREADS=0); the resident memory should not grow with play time, and
// the crowd's cost should stay in proportion to the crowd, whether the
// renderer has threads or not.
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "BenchGame.h"
#include "CrowdMap.h"
#include "characters/CharacterTypes.h"
#include "engine/FileRendu.h"
#include "engine/GTemps.h"
#include "game/Jeu.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "platform/Arret.h"
#include "progress/World.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 20;
constexpr double kBudgetS = 40;
constexpr int kEcart = 14;  // units between the hero's start and the far crowd

unsigned g_now = 1000;
unsigned benchClock() { return g_now; }

struct Memoire
{
    double rss = 0;  // MB resident
    double tas = 0;  // MB the allocator has handed out and not had back
};

Memoire memoire()
{
    Memoire m;
    std::ifstream f("/proc/self/status");
    std::string l;
    while (std::getline(f, l))
        if (l.rfind("VmRSS:", 0) == 0)
            m.rss = std::atof(l.c_str() + 6) / 1024.0;
    const struct mallinfo2 a = mallinfo2();
    m.tas = static_cast<double>(a.uordblks + a.hblkhd) / (1024.0 * 1024.0);
    return m;
}

// One case, in this process: prints its line.
int unCas(int n, int ecart)
{
    const std::string dir = bench::enterWorkDir("orvane-bench");
    if (dir.empty())
        return 1;
    fs::create_directories("data/maps/bench");
    if (!arret::installer())
        return 1;
    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    GTemps::setClock(&benchClock);
    int status = 0;
    {
        bench::Services services;
        if (!services.ouvrir())
            return 1;
        const Memoire avant = memoire();
        bench::Foule f;
        f.n = n;
        f.herosX = f.herosY = 30;
        f.x = 30 + ecart;
        f.y = 30;
        f.z = 2;
        const std::string nom = "data/maps/bench/foule";
        std::ofstream(nom + ".txt") << bench::carteFoule(f);
        World world;
        std::ostringstream timing;
        Jeu jeu;
        services.wire(jeu, world);
        jeu.sortieTemps = &timing;
        jeu.map = nom;
        jeu.commencer();
        const Memoire charge = memoire();
        Memoire pic = charge;
        filerendu::effacer();
        const auto debut = std::chrono::steady_clock::now();
        int frames = 0;
        for (; frames < kFrames; ++frames) {
            g_now += 15;
            if (!jeu.frame()) {
                status = 1;
                break;
            }
            timing.str("");
            const Memoire m = memoire();
            pic.rss = std::max(pic.rss, m.rss);
            pic.tas = std::max(pic.tas, m.tas);
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count() > kBudgetS) {
                ++frames;
                break;
            }
        }
        const Memoire fin = memoire();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        std::printf("%d slimes %s: RSS %.0f MB before the load, %.0f after it, peak %.0f, %.0f after %d frames "
                    "(%.1f s); in use %.0f, %.0f, peak %.0f, %.0f MB; renderer waits %lu\n",
                    n, ecart == 0 ? "on the hero's start" : "14 units away", avant.rss, charge.rss, pic.rss,
                    fin.rss, frames, s, avant.tas, charge.tas, pic.tas, fin.tas, filerendu::attentes());
        std::fflush(stdout);
        jeu.terminer();
        services.fermer();
    }
    GTemps::setClock(nullptr);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "crowd_memory_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return unCas(std::atoi(argv[2]), std::atoi(argv[3]));
    std::vector<int> comptes;
    for (int i = 1; i < argc; ++i)
        if (std::atoi(argv[i]) > 0)
            comptes.push_back(std::atoi(argv[i]));
    if (comptes.empty())
        comptes = {2000, 10000};
    const char* fils = std::getenv("LP_NUM_THREADS");
    std::printf("renderer threads (LP_NUM_THREADS): %s\n", fils != nullptr ? fils : "unset");
    std::fflush(stdout);
    int status = 0;
    for (int n : comptes)
        for (int ecart : {0, kEcart}) {
            const std::string a = std::to_string(n), b = std::to_string(ecart);
            char* args[] = {argv[0], const_cast<char*>("--case"), const_cast<char*>(a.c_str()),
                            const_cast<char*>(b.c_str()), nullptr};
            pid_t pid = 0;
            int etat = 0;
            if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, environ) != 0 ||
                waitpid(pid, &etat, 0) != pid || !WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
                status = 1;
        }
    return status;
}

// Slimes crowded on one spot: a map whose N slime records all stand at
// (30, 30, 8) over a flat 60 x 60 ground, the hero away at (6, 6), for N =
// 1,000 and 10,000 (or the counts given as arguments), and the same N spread
// one per cell for comparison. The game loop runs on a fake clock, 15 ms of
// play a frame, as fast as it can in a real 800 x 600 window on the current
// DISPLAY. Prints, for each map, the load time and the median and worst frame
// and logic (the frame without its drawing) over 40 frames; then, on the
// crowded map, how long after a SIGTERM sent in the middle of a frame (half-way
// through its logic, then half-way through its drawing) the play ended and was
// torn down. The crowd's frame should grow with N, not with its square, and
// stay near the spread one's; the end should come within a second.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include "BenchGame.h"
#include "CrowdMap.h"
#include "characters/CharacterTypes.h"
#include "engine/GTemps.h"
#include "game/Jeu.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "platform/Arret.h"
#include "progress/World.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 15;

unsigned g_now = 1000;
unsigned benchClock() { return g_now; }

using Horloge = std::chrono::steady_clock;

double ms(Horloge::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string carte(int n, bool etales)
{
    bench::Foule f;
    f.n = n;
    f.etales = etales;
    return bench::carteFoule(f);
}

struct Mesure
{
    double charge = 0;
    std::vector<double> frames, logique;
};

// Loads the map and plays `frames` frames of it (fewer when they take more
// than about budgetMs of real time).
bool jouer(bench::Services& services, const std::string& map, int frames, double budgetMs, Mesure& mesure)
{
    World world;
    std::ostringstream timing;
    Jeu jeu;
    services.wire(jeu, world);
    jeu.sortieTemps = &timing;
    jeu.map = map;
    const auto a = Horloge::now();
    jeu.commencer();
    mesure.charge = ms(Horloge::now() - a);
    double joue = 0;
    for (int f = 0; f < frames && joue < budgetMs; ++f) {
        g_now += kFrameMs;
        const auto debut = Horloge::now();
        if (!jeu.frame())
            return false;
        const double d = ms(Horloge::now() - debut);
        joue += d;
        mesure.frames.push_back(d);
        mesure.logique.push_back(d - jeu.dureeDessin);
        timing.str("");
    }
    jeu.terminer();
    return true;
}

// Loads the map, plays two frames, then sends the process SIGTERM `apresMs`
// after the start of the third and plays on until a frame ends the play.
// Prints how long after the signal that frame ended and the play was torn
// down, and how far into that frame the signal came.
void arreter(bench::Services& services, const std::string& map, double apresMs, const char* ou)
{
    World world;
    std::ostringstream timing;
    Jeu jeu;
    services.wire(jeu, world);
    jeu.sortieTemps = &timing;
    jeu.map = map;
    jeu.commencer();
    for (int f = 0; f < 2; ++f) {
        g_now += kFrameMs;
        jeu.frame();
        timing.str("");
    }
    std::atomic<bool> parti{false};
    std::atomic<bool> envoye{false};
    Horloge::time_point envoi;
    std::thread t([&] {
        while (!parti.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(apresMs));
        envoi = Horloge::now();
        envoye = true;
        kill(getpid(), SIGTERM);
    });
    Horloge::time_point debut;
    int frames = 0;
    for (bool suite = true; suite && frames < 1000; ++frames) {
        g_now += kFrameMs;
        debut = Horloge::now();
        parti = true;
        suite = jeu.frame();
        timing.str("");
    }
    const auto finFrame = Horloge::now();
    t.join();
    jeu.terminer();
    const auto finJeu = Horloge::now();
    std::printf("  SIGTERM %s (%.0f ms into a frame): the play ended %.1f ms after it, torn down %.1f ms after "
                "it; the frame that ended it had begun %.1f ms before it\n",
                ou, ms(envoi - debut) > 0 ? ms(envoi - debut) : 0.0, ms(finFrame - envoi), ms(finJeu - envoi),
                ms(envoi - debut));
    std::fflush(stdout);
    arret::oublier();
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "crowd_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    std::vector<int> comptes;
    for (int i = 1; i < argc; ++i)
        if (std::atoi(argv[i]) > 0)
            comptes.push_back(std::atoi(argv[i]));
    if (comptes.empty())
        comptes = {1000, 10000};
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
        for (int n : comptes) {
            for (bool etales : {false, true}) {
                const std::string nom = "data/maps/bench/crowd" + std::to_string(n) + (etales ? "s" : "");
                std::ofstream(nom + ".txt") << carte(n, etales);
                Mesure m;
                if (!jouer(services, nom, 40, 60000, m) || m.frames.empty()) {
                    status = 1;
                    break;
                }
                const double logique = bench::percentile(m.logique, 0.5);
                const double frame = bench::percentile(m.frames, 0.5);
                std::printf("%d slimes %s: load %.0f ms; %zu frames: frame median %.1f ms, worst %.1f ms; "
                            "logic median %.1f ms, worst %.1f ms\n",
                            n, etales ? "one per cell" : "on one spot", m.charge, m.frames.size(), frame,
                            bench::percentile(m.frames, 1), logique, bench::percentile(m.logique, 1));
                std::fflush(stdout);
                if (!etales) {
                    arreter(services, nom, logique / 2, "in the rules and moves");
                    arreter(services, nom, logique + (frame - logique) / 2, "in the drawing");
                }
            }
        }
        services.fermer();
    }
    GTemps::setClock(nullptr);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}

// A map whose 24 spawners stand over a hole in the ground, without a cap: every
// monster they make falls out of the world and dies there, about ten a second,
// while the hero stands on the ground beside the hole. The game loop runs on a
// fake clock, 15 ms of play a frame, as fast as it can in a real 800 x 600
// window on the current DISPLAY, for ten minutes of play (or the minutes given
// as the first argument). Prints, for each minute of play, the median and the
// 95th percentile of the frame's time and of its logic (the frame without its
// drawing), the objects in the game's list, the objects' entries in the
// collision buckets and the monsters alive at the minute's end; then the last
// minute's median frame over the first's. The frame should stay flat: what a
// dead monster leaves below the world costs nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "BenchGame.h"
#include "characters/CharacterTypes.h"
#include "engine/GTemps.h"
#include "game/Jeu.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "progress/World.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 48;
constexpr int kSpawners = 24;
constexpr int kFrameMs = 15;
constexpr int kFramesPerMinute = 60000 / kFrameMs;
// The hole: cells kTrou to kSide - kTrou - 1 on x and y have no ground.
constexpr int kTrou = 16;

unsigned g_now = 1000;
unsigned benchClock() { return g_now; }

std::string carte()
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << kSide + 2 << " ymax: " << kSide + 2 << " zmax: 6\n";
    m << "@ heros: id: 1 x: 6 y: 6 z: 2\n";
    const char* kinds[] = {"slime", "zombie", "redslime", "zombierush"};
    for (int i = 0; i < kSpawners; ++i)
        m << "@ spawner: id: " << i + 2 << " x: " << kTrou + 1 + (i % 6) * 2.5 << " y: " << kTrou + 1 + (i / 6) * 3.5
          << " z: 3 t: 0.5 monstretype: " << kinds[i % 4] << " max: 0 cooldown: 2500\n";
    for (int x = 1; x <= kSide; ++x)
        for (int y = 1; y <= kSide; ++y) {
            const bool trou = x >= kTrou && x < kSide - kTrou && y >= kTrou && y < kSide - kTrou;
            if (!trou)
                m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
        }
    return m.str();
}

int monstresVivants(const Jeu& jeu)
{
    int n = 0;
    for (Objet* o : jeu.objets)
        n += o->getType() == "monstre" && o->getVie() >= 1;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "falling_monsters_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string dir = bench::enterWorkDir("orvane-bench");
    if (dir.empty())
        return 1;
    std::error_code ec;
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/save");
    std::ofstream("data/maps/bench/falling.txt") << carte();

    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    GTemps::setClock(&benchClock);
    int status = 0;
    {
        bench::Services services;
        if (!services.ouvrir())
            return 1;
        World world;
        std::ostringstream timing;
        Jeu jeu;
        services.wire(jeu, world);
        jeu.sortieTemps = &timing;
        jeu.map = "data/maps/bench/falling";
        jeu.commencer();
        std::vector<double> premiere;
        double derniere = 0;
        for (int minute = 1; minute <= minutes && status == 0; ++minute) {
            std::vector<double> frames, logique;
            frames.reserve(kFramesPerMinute);
            logique.reserve(kFramesPerMinute);
            for (int f = 0; f < kFramesPerMinute; ++f) {
                g_now += kFrameMs;
                const auto a = std::chrono::steady_clock::now();
                if (!jeu.frame()) {
                    status = 1;
                    break;
                }
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
                frames.push_back(ms);
                logique.push_back(ms - jeu.dureeDessin);
                timing.str("");
            }
            if (frames.empty())
                break;
            const double mediane = bench::percentile(frames, 0.5);
            if (minute == 1)
                premiere = frames;
            derniere = mediane;
            std::printf("minute %2d: frame median %.2f ms, 95th %.2f ms; logic median %.2f ms, 95th %.2f ms; "
                        "%zu objects, %zu bucket entries, %d monsters alive\n",
                        minute, mediane, bench::percentile(frames, 0.95), bench::percentile(logique, 0.5),
                        bench::percentile(logique, 0.95), jeu.objets.size(), jeu.grille.inscriptions(),
                        monstresVivants(jeu));
            std::fflush(stdout);
        }
        if (!premiere.empty())
            std::printf("last minute's median frame over the first's: %.2f\n",
                        derniere / bench::percentile(premiere, 0.5));
        jeu.terminer();
        services.fermer();
    }
    GTemps::setClock(nullptr);
    SDL_Quit();
    fs::remove_all(dir, ec);
    return status;
}

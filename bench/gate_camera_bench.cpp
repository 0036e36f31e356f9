// The camera among gates: a map whose 2,000 gates (or the counts given as
// arguments) stand on a ring of radius 3 round the hero's start, over a flat
// 40 x 40 ground, and the same map with a plain block of a gate's size in
// place of each gate. The ring stands between the hero and the eye, so the
// camera's pass looks for a view past it at every frame; the view turns 9
// degrees a frame, a whole turn in 40 frames. The game loop runs on a fake
// clock, 15 ms of play a frame, as fast as it can in a real 800 x 600 window
// on the current DISPLAY. Prints, for each map, the load time and the
// camera's time per frame (median, worst) with the whole frame's, over 80
// frames, and the gates' camera median over the blocks'. A gate costs the
// camera about what a block does: the ratio should stay near 1.
#include <chrono>
#include <cmath>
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

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 15;
constexpr int kFrames = 80;
constexpr int kCote = 40;
constexpr double kRayon = 3;

unsigned g_now = 1000;
unsigned benchClock() { return g_now; }

using Horloge = std::chrono::steady_clock;

double ms(Horloge::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// n gates (or blocks of their size) on a ring round the hero at the
// ground's middle, each along the ring where it stands.
std::string carte(int n, bool portes)
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << kCote + 2 << " ymax: " << kCote + 2 << " zmax: 12\n";
    const double cx = kCote / 2.0, cy = kCote / 2.0;
    m << "@ heros: id: 1 x: " << cx << " y: " << cy << " z: 2\n";
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double x = cx + kRayon * std::cos(a), y = cy + kRayon * std::sin(a);
        // Across y where the ring runs north and south, else across x.
        const bool travers = std::fabs(std::cos(a)) > std::fabs(std::sin(a));
        if (portes)
            m << "@ porte: id: " << i + 2 << " x: " << x << " y: " << y << " z: 1 text: data/models/gate.png"
              << " m: data/models/gate.obj" << (travers ? " rotaporte: 1" : "") << "\n";
        else
            m << "@ block: id: " << i + 2 << " x: " << x << " y: " << y << " z: 1 tx: " << (travers ? 0.5 : 2)
              << " ty: " << (travers ? 2 : 0.5) << " tz: 1.75 text: data/textures/rock.jpg\n";
    }
    for (int x = 1; x <= kCote; ++x)
        for (int y = 1; y <= kCote; ++y)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

struct Mesure
{
    double charge = 0;
    std::vector<double> camera, frames;
};

// Loads the map and plays kFrames frames of it (fewer when they take more
// than about budgetMs of real time), the view turning each frame.
bool jouer(bench::Services& services, const std::string& map, double budgetMs, Mesure& mesure)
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
    for (int f = 0; f < kFrames && joue < budgetMs; ++f) {
        g_now += kFrameMs;
        jeu.camera.onMouseMotion(90, 0);
        const auto debut = Horloge::now();
        if (!jeu.frame())
            return false;
        const double d = ms(Horloge::now() - debut);
        joue += d;
        mesure.frames.push_back(d);
        mesure.camera.push_back(jeu.dureeCamera);
        timing.str("");
    }
    jeu.terminer();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "gate_camera_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    std::vector<int> comptes;
    for (int i = 1; i < argc; ++i)
        if (std::atoi(argv[i]) > 0)
            comptes.push_back(std::atoi(argv[i]));
    if (comptes.empty())
        comptes = {2000};
    const std::string dir = bench::enterWorkDir("orvane-bench");
    if (dir.empty())
        return 1;
    fs::create_directories("data/maps/bench");
    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    GTemps::setClock(&benchClock);
    int status = 0;
    {
        bench::Services services;
        if (!services.ouvrir(false))
            return 1;
        for (int n : comptes) {
            double medianes[2] = {0, 0};
            for (bool portes : {true, false}) {
                const std::string nom = "data/maps/bench/ring" + std::to_string(n) + (portes ? "g" : "b");
                std::ofstream(nom + ".txt") << carte(n, portes);
                Mesure m;
                if (!jouer(services, nom, 120000, m) || m.frames.empty()) {
                    status = 1;
                    break;
                }
                medianes[portes ? 0 : 1] = bench::percentile(m.camera, 0.5);
                std::printf("%d %s round the hero: load %.0f ms; %zu frames: camera median %.2f ms, worst %.2f ms; "
                            "frame median %.1f ms, worst %.1f ms\n",
                            n, portes ? "gates" : "blocks", m.charge, m.frames.size(),
                            bench::percentile(m.camera, 0.5), bench::percentile(m.camera, 1),
                            bench::percentile(m.frames, 0.5), bench::percentile(m.frames, 1));
                std::fflush(stdout);
            }
            if (status == 0 && medianes[1] > 0)
                std::printf("%d gates: camera median over the blocks': %.2f\n", n, medianes[0] / medianes[1]);
        }
        services.fermer();
    }
    GTemps::setClock(nullptr);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}

// A map of 10,000 switches against the same map of 10,000 blocks, and one of
// 1,000 spawners that release nothing against 1,000 blocks, played in a real
// 800 x 600 window on the current DISPLAY: a plain switch (no script running,
// nothing pressing it) or an idle spawner should cost about what a block
// costs. Prints the frame time (median and 95th percentile) and the logic
// time per frame of each map, and each kind's median frame over its blocks'.
// "mechanisms_bench switches" or "mechanisms_bench spawners" plays only that
// kind and its blocks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "BenchGame.h"
#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 128;
constexpr int kObjects = 10000;
constexpr int kSpawners = 1000;
constexpr int kFrames = 100;
constexpr int kWarmupFrames = 10;

// The seed restarts at each call and each object draws two numbers whatever its type, so two maps
// with the same count put their objects on the same spots. Only the kind of object then differs
// between a map and its blocks.
std::string carte(const char* type, int objets = kObjects)
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << kSide + 2 << " ymax: " << kSide + 2 << " zmax: 6\n";
    m << "@ heros: id: 1 x: 64 y: 64 z: 1\n";
    unsigned seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps, so the sequence is the same on each run with 32-bit unsigned.
        // The low 8 bits are dropped because they repeat quickly in this kind of generator. The
        // result lies in 2..125, inside the 1..128 ground: the first draw gives seed 3554416254,
        // then 13884438 after the shift, 34 after the modulo, and x = 36.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % (kSide - 4) + 2;
    };
    // Ids start at 2 because the hero holds 1.
    for (int i = 0; i < objets; ++i)
        m << "@ " << type << ": id: " << i + 2 << " x: " << next() << " y: " << next() << " z: 1 t: 0.3"
          << " text: data/textures/crate.jpg" << (std::string(type) == "switch" ? " cible: 0" : "")
          << (std::string(type) == "spawner" ? " monstretype: slime stopAfter: 0" : "") << "\n";
    for (int x = 1; x <= kSide; ++x)
        for (int y = 1; y <= kSide; ++y)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string seul = argc > 1 ? argv[1] : "";
    if (!seul.empty() && seul != "switches" && seul != "spawners") {
        std::fprintf(stderr, "usage: mechanisms_bench [switches | spawners]\n");
        return 1;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "mechanisms_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    const std::string dir = bench::enterWorkDir("orvane-bench");
    if (dir.empty())
        return 1;
    std::error_code ec;
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/save");
    std::ofstream("data/maps/bench/blocks.txt") << carte("block");
    std::ofstream("data/maps/bench/switches.txt") << carte("switch");
    // Spawners get a block map of their own count, since a frame's cost depends on how many
    // objects there are.
    std::ofstream("data/maps/bench/blocks1000.txt") << carte("block", kSpawners);
    std::ofstream("data/maps/bench/spawners.txt") << carte("spawner", kSpawners);

    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    // The block below ends before SDL_Quit, so the game, the world and the services are destroyed
    // while SDL is still up.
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
        jeu.map = "data/maps/bench/blocks";
        // The game is started once, on the blocks map; the loop then changes maps with loadMap, so
        // even the first kind is measured after a reload.
        jeu.commencer();
        // Indexed like noms, each kind right after or before its blocks: 0 with 1, 2 with 3. A
        // zero left here means that map gave no median.
        double mediane[4] = {0, 0, 0, 0};
        const char* noms[] = {"blocks", "switches", "blocks1000", "spawners"};
        for (int k = 0; k < 4; ++k) {
            if ((seul == "switches" && k >= 2) || (seul == "spawners" && k < 2))
                continue;
            const char* nom = noms[k];
            jeu.loadMap(std::string("data/maps/bench/") + nom);
            bool running = true;
            for (int i = 0; i < kWarmupFrames && running; ++i) {
                running = jeu.frame();
                timing.str("");
            }
            std::vector<double> frames, logic;
            for (int i = 0; i < kFrames && running; ++i) {
                const auto a = std::chrono::steady_clock::now();
                // A frame that ends the game is not counted.
                if (!jeu.frame())
                    break;
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
                frames.push_back(ms);
                // Logic is what remains of the frame once the drawing time the game reports for it
                // is taken off: 12 ms with 9 ms of drawing leaves 3 ms.
                logic.push_back(ms - jeu.dureeDessin);
                timing.str("");
            }
            // Empty when the game stopped during the warm-up or at the first timed frame. The run
            // is marked failed, but the remaining maps are still played.
            if (frames.empty()) {
                status = 1;
                continue;
            }
            mediane[k] = bench::percentile(frames, 0.5);
            std::printf("%d %s: frame p50 %.2f ms, p95 %.2f ms; logic p50 %.3f ms over %zu frames\n",
                        k < 2 ? kObjects : kSpawners, nom, mediane[k], bench::percentile(frames, 0.95),
                        bench::percentile(logic, 0.5), frames.size());
        }
        // Zero when the blocks were skipped by the argument or gave no frame; the test also keeps
        // the division from dividing by zero.
        if (mediane[0] > 0)
            std::printf("switches / blocks %.2fx\n", mediane[1] / mediane[0]);
        if (mediane[2] > 0)
            std::printf("spawners / blocks %.2fx\n", mediane[3] / mediane[2]);
        // The game ends before the services it was wired to are closed.
        jeu.terminer();
        services.fermer();
    }
    SDL_Quit();
    fs::remove_all(dir, ec);
    return status;
}

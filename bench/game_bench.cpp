// The game loop on a generated reference map (128 x 128 terrain, 2000 objects
// of which 200 move) drawn in a real 800 x 600 window on the current DISPLAY.
// Prints the map load time (median of several loads), the frame time (median
// and 95th percentile), the logic time per frame (everything but drawing) and
// the peak memory. The set-up is the game's: the object and character classes
// registered, the model and sound caches given to the game loop. The first
// frames (the renderer compiles its shaders as it meets each state) are played
// but not counted.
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
#include <sys/resource.h>
#include <unistd.h>

#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "game/World.h"
#include "objects/ObjectTypes.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 128;
constexpr int kObjects = 2000;
constexpr int kMoving = 200;
constexpr int kFrames = 600;
constexpr int kWarmupFrames = 10;
constexpr int kLoads = 5;

std::string referenceMap()
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << kSide + 2 << " ymax: " << kSide + 2 << " zmax: 6\n";
    m << "@ heros: id: 1 x: 64 y: 64 z: 1\n";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % (kSide - 4) + 2;
    };
    for (int i = 0; i < kObjects; ++i) {
        const bool moving = i < kMoving;
        m << "@ block: id: " << i + 2 << " x: " << next() << " y: " << next() << " z: 1 t: 0.3"
          << " text: data/textures/crate.jpg" << (moving ? " p: 1" : "") << "\n";
    }
    for (int x = 1; x <= kSide; ++x)
        for (int y = 1; y <= kSide; ++y)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main()
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "game_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    // A private working directory with the runtime data and the reference map.
    std::string dir = (fs::temp_directory_path() / "orvane-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr)
        return 1;
    std::error_code ec;
    fs::copy(fs::path(ORVANE_RUNTIME_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive, ec);
    if (::chdir(dir.c_str()) != 0)
        return 1;
    std::ofstream("settings.txt") << "800 600 0 0 0 0";
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/save");
    std::ofstream("data/maps/bench/reference.txt") << referenceMap();

    registerObjectTypes();
    registerCharacterTypes();
    int status = 0;
    {
        Aldisplay display;
        if (!display.initialisation()) {
            std::fprintf(stderr, "no window\n");
            return 1;
        }
        Gtexture textures;
        Gmodel models;
        models.setGtext(&textures);
        models.initialiser();
        Gsounds sounds;
        sounds.initialiser();
        World world;
        std::ostringstream timing;
        Jeu jeu;
        jeu.aldisplay = &display;
        jeu.gtext = &textures;
        jeu.models = &models;
        jeu.gsounds = &sounds;
        jeu.world = &world;
        jeu.sortieTemps = &timing;
        jeu.grab = false;
        jeu.map = "data/maps/bench/reference";
        jeu.commencer();

        // The load itself, timed on further loads of the same map (the file
        // cache and the renderer warm); the median, the machine being shared.
        std::vector<double> loads;
        for (int i = 0; i < kLoads; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            jeu.loadMap(jeu.map);
            loads.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        const double loadMs = percentile(loads, 0.5);

        int moving = 0;
        for (Objet* o : jeu.objets)
            if (o->getPhysik() && moving < kMoving) {
                o->setDirecteur(Vector3D(moving % 2 ? 1 : -1, moving % 3 ? 1 : -1, 0));
                o->nextHaut(true);
                ++moving;
            }

        bool running = true;
        for (int i = 0; i < kWarmupFrames && running; ++i) {
            running = jeu.frame();
            timing.str("");
        }
        std::vector<double> frames, logic;
        for (int i = 0; i < kFrames && running; ++i) {
            const auto a = std::chrono::steady_clock::now();
            if (!jeu.frame())
                break;
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
            frames.push_back(ms);
            logic.push_back(ms - jeu.dureeDessin);
            timing.str("");
        }
        jeu.terminer();
        textures.delAll();
        models.delAll();
        sounds.fermer();
        if (frames.empty()) {
            status = 1;
        } else {
            double logicSum = 0;
            for (double l : logic)
                logicSum += l;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("map load: %.1f ms, median of %d (target < 150)\n", loadMs, kLoads);
            std::printf("frame: p50 %.2f ms, p95 %.2f ms over %zu frames (target p95 < 16.7)\n",
                        percentile(frames, 0.5), percentile(frames, 0.95), frames.size());
            std::printf("logic per frame: %.3f ms mean, p95 %.3f ms (target < 2)\n", logicSum / logic.size(),
                        percentile(logic, 0.95));
            std::printf("peak RSS: %.1f MB (target < 300)\n", usage.ru_maxrss / 1024.0);
        }
    }
    SDL_Quit();
    fs::remove_all(dir, ec);
    return status;
}

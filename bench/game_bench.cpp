// The game loop on a generated reference map (128 x 128 terrain, 2000 objects
// of which 200 move) drawn in a real 800 x 600 window on the current DISPLAY.
// Prints the map load time (median of several loads), the frame time (median
// and 95th percentile), the logic time per frame (everything but drawing) and
// the peak memory. In the same run and window it times the bare frame (clear
// and swap only) and a second scene, the same map under a sky box with the
// sun and rain, and one pass of the menu over its background scene (the
// shipped menu map with the logo, alone and under the main page), and prints
// each frame as a ratio of the bare one (the machine's load weighs on all of
// them alike). The set-up is the game's: the object and character classes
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

#include <GL/gl.h>
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchGame.h"
#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "menu/Menu.h"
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

std::string referenceMap(bool ciel)
{
    std::ostringstream m;
    if (ciel)
        m << "@ settings: time: day skybox: blue meteo: sun meteo: rainy lighting: 1\n";
    else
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

// The last frame shown, kept as a BMP file (ORVANE_BENCH_PICTURES names the
// folder), to look at what the figures are the cost of.
void garderImage(const std::string& chemin)
{
    GLint vue[4] = {};
    glGetIntegerv(GL_VIEWPORT, vue);
    const int w = vue[2], h = vue[3];
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadBuffer(GL_BACK);
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    if (s == nullptr)
        return;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        std::copy_n(&rgb[static_cast<std::size_t>(h - 1 - y) * w * 3], w * 3,
                    static_cast<unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    SDL_UnlockSurface(s);
    SDL_SaveBMP(s, chemin.c_str());
    SDL_FreeSurface(s);
}

} // namespace

int main()
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "game_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    // A private working directory with the runtime data and the reference map.
    const std::string dir = bench::enterWorkDir("orvane-bench");
    if (dir.empty())
        return 1;
    std::error_code ec;
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/save");
    std::ofstream("data/maps/bench/reference.txt") << referenceMap(false);
    std::ofstream("data/maps/bench/sky.txt") << referenceMap(true);

    registerObjectTypes();
    registerCharacterTypes();
    int status = 0;
    {
        bench::Services services;
        if (!services.ouvrir())
            return 1;

        // The bare frame: the window cleared and shown, nothing drawn.
        const auto bare = [] {
            std::vector<double> v;
            for (int i = 0; i < kFrames / 2; ++i) {
                const auto a = std::chrono::steady_clock::now();
                glClearColor(0, 0, 0, 1);
                glClear(Aldisplay::kEffacement);
                SDL_GL_SwapBuffers();
                v.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
            }
            return bench::percentile(v, 0.5);
        };

        struct Scene
        {
            double loadMs = 0;
            std::vector<double> frames, logic;
        };
        const auto play = [&](const std::string& map, Scene& scene) {
            World world;
            std::ostringstream timing;
            Jeu jeu;
            services.wire(jeu, world);
            jeu.sortieTemps = &timing;
            jeu.map = map;
            jeu.commencer();

            // The load itself, timed on further loads of the same map (the file
            // cache and the renderer warm); the median, the machine being shared.
            std::vector<double> loads;
            for (int i = 0; i < kLoads; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                jeu.loadMap(jeu.map);
                loads.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            scene.loadMs = bench::percentile(loads, 0.5);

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
            for (int i = 0; i < kFrames && running; ++i) {
                const auto a = std::chrono::steady_clock::now();
                if (!jeu.frame())
                    break;
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
                scene.frames.push_back(ms);
                scene.logic.push_back(ms - jeu.dureeDessin);
                timing.str("");
            }
            if (const char* dossier = std::getenv("ORVANE_BENCH_PICTURES"))
                garderImage(std::string(dossier) + "/" + fs::path(map).filename().string() + ".bmp");
            jeu.terminer();
        };

        // One pass of the menu as its loop makes it, input and sound aside:
        // under the main page, then the scene (and the logo) alone.
        const auto menu = [&](Scene& page, Scene& scene) {
            World world;
            Menu m;
            m.aldisplay = &services.display;
            m.gtext = &services.textures;
            m.models = &services.models;
            m.world = &world;
            m.initialiser();
            const auto pass = [&m] {
                m.updateTimes();
                m.bougerScene();
                m.checkInfos();
                m.displayALL();
            };
            const auto passes = [&](Scene& s, const char* image) {
                for (int i = 0; i < kWarmupFrames; ++i)
                    pass();
                for (int i = 0; i < kFrames; ++i) {
                    const auto a = std::chrono::steady_clock::now();
                    pass();
                    s.frames.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
                }
                if (const char* dossier = std::getenv("ORVANE_BENCH_PICTURES"))
                    garderImage(std::string(dossier) + "/" + image);
            };
            passes(page, "menu.bmp");
            m.getBoutons().clear();
            passes(scene, "menu_scene.bmp");
            m.libererScene();
        };

        const double bareBefore = bare();
        Scene reference, sky, page, scene;
        play("data/maps/bench/reference", reference);
        play("data/maps/bench/sky", sky);
        menu(page, scene);
        const double bareAfter = bare();
        const double bareMs = (bareBefore + bareAfter) / 2;
        services.fermer();
        if (reference.frames.empty() || sky.frames.empty() || page.frames.empty() || scene.frames.empty()) {
            status = 1;
        } else {
            double logicSum = 0;
            for (double l : reference.logic)
                logicSum += l;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const double ref50 = bench::percentile(reference.frames, 0.5);
            const double sky50 = bench::percentile(sky.frames, 0.5);
            std::printf("map load: %.1f ms, median of %d (target < 150)\n", reference.loadMs, kLoads);
            std::printf("bare frame (clear and swap): p50 %.2f ms (%.2f before the scenes, %.2f after)\n", bareMs,
                        bareBefore, bareAfter);
            std::printf("frame: p50 %.2f ms, p95 %.2f ms over %zu frames (target p95 < 16.7)\n", ref50,
                        bench::percentile(reference.frames, 0.95), reference.frames.size());
            std::printf("reference frame / bare frame: %.2fx (target <= 2)\n", ref50 / bareMs);
            std::printf("sky, sun and rain frame: p50 %.2f ms, p95 %.2f ms; / bare frame: %.2fx (target <= 2.5)\n",
                        sky50, bench::percentile(sky.frames, 0.95), sky50 / bareMs);
            const double page50 = bench::percentile(page.frames, 0.5);
            const double scene50 = bench::percentile(scene.frames, 0.5);
            std::printf("menu scene frame: p50 %.2f ms, p95 %.2f ms; / bare frame: %.2fx; / reference frame: %.2fx "
                        "(target <= 1)\n",
                        scene50, bench::percentile(scene.frames, 0.95), scene50 / bareMs, scene50 / ref50);
            std::printf("menu frame with the main page: p50 %.2f ms, p95 %.2f ms; / bare frame: %.2fx; "
                        "/ reference frame: %.2fx\n",
                        page50, bench::percentile(page.frames, 0.95), page50 / bareMs, page50 / ref50);
            std::printf("logic per frame: %.3f ms mean, p95 %.3f ms (target < 1)\n",
                        logicSum / reference.logic.size(), bench::percentile(reference.logic, 0.95));
            std::printf("peak RSS: %.1f MB (target < 300)\n", usage.ru_maxrss / 1024.0);
        }
    }
    SDL_Quit();
    fs::remove_all(dir, ec);
    return status;
}

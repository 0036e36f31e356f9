// The same level played again and again in one run, with another level in
// between (a sky box, a sun and the map's lighting): the first adventure
// level, the first challenge level, the first level, the challenge level,
// the first level. Each play runs in a real 800 x 600 window on the current
// DISPLAY. Prints, for every play of the first level, the median frame time,
// the median time of the timing line's sky and terrain steps, and the GL
// names alive after the play; then the ratio of the last play's frame time
// to the first's (the same picture is drawn: it should stay near 1).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "BenchGame.h"
#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/EtatGL.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "objects/ObjectTypes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 300;
constexpr int kWarmupFrames = 20;
const char* const kFirst = "data/maps/adventure/bosquet2";
const char* const kChallenge = "data/maps/challenge/1.Grove";

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Play
{
    double frameMs = 0;
    double skyMs = 0;
    double terrainMs = 0;
    int lists = 0;
    int textures = 0;
};

Play play(Jeu& jeu, const std::string& map, const std::string& mode)
{
    std::ostringstream timing;
    jeu.sortieTemps = &timing;
    jeu.map = map;
    jeu.m_mode = mode;
    jeu.commencer();
    for (int i = 0; i < kWarmupFrames; ++i)
        jeu.frame();
    std::vector<double> frames, sky, terrain;
    static const std::regex parts(R"(Sky: (\d+) ms.*Grille (\d+) ms)");
    for (int i = 0; i < kFrames; ++i) {
        timing.str("");
        const auto a = std::chrono::steady_clock::now();
        if (!jeu.frame())
            break;
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        std::smatch m;
        const std::string line = timing.str();
        if (std::regex_search(line, m, parts)) {
            sky.push_back(std::stod(m[1]));
            terrain.push_back(std::stod(m[2]));
        }
    }
    jeu.terminer();
    Play p;
    p.frameMs = median(frames);
    p.skyMs = median(sky);
    p.terrainMs = median(terrain);
    p.lists = listesVivantes();
    p.textures = texturesVivantes();
    return p;
}

} // namespace

int main()
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "replay_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    const std::string dir = bench::enterWorkDir("orvane-replay-bench");
    if (dir.empty())
        return 1;
    std::error_code ec;

    registerObjectTypes();
    registerCharacterTypes();
    int status = 0;
    {
        bench::Services services;
        if (!services.ouvrir(false))
            return 1;
        World world;
        world.fichier_save = "data/save/bench.txt";
        Jeu jeu;
        services.wire(jeu, world);

        std::vector<Play> firsts;
        for (int round = 0; round < 3; ++round) {
            firsts.push_back(play(jeu, kFirst, "adventure"));
            const Play& p = firsts.back();
            std::printf("first level, play %d: frame %.2f ms, sky %.1f ms, terrain %.1f ms, "
                        "alive after it: %d lists, %d textures\n",
                        round + 1, p.frameMs, p.skyMs, p.terrainMs, p.lists, p.textures);
            if (round < 2) {
                const Play c = play(jeu, kChallenge, "challenge");
                std::printf("challenge level: frame %.2f ms, alive after it: %d lists, %d textures\n", c.frameMs,
                            c.lists, c.textures);
            }
        }
        if (firsts.front().frameMs <= 0) {
            status = 1;
        } else {
            std::printf("replay: last play of the first level / first play: %.2f x frame time "
                        "(about 1: nothing of a play outlives it)\n",
                        firsts.back().frameMs / firsts.front().frameMs);
        }
        services.fermer();
    }
    SDL_Quit();
    fs::remove_all(dir, ec);
    return status;
}

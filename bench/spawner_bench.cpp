// A map of spawners without a cap and without a cooldown (the kind that would
// release a monster every frame for ever), played for a minute in a real
// 800 x 600 window on the current DISPLAY, against the same map whose
// spawners never release anything. Prints, for each map, the frame rate and
// the logic time per frame over the first and the last five seconds, and the
// monsters alive at the end: the map of spawners should hold its frame rate.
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
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 64;
constexpr int kSpawners = 24;
constexpr double kSeconds = 60;
constexpr double kWindow = 5;

std::string carte(bool libres)
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << kSide + 2 << " ymax: " << kSide + 2 << " zmax: 6\n";
    m << "@ heros: id: 1 x: 4 y: 4 z: 1\n";
    const char* kinds[] = {"slime", "zombie", "redslime", "zombierush"};
    for (int i = 0; i < kSpawners; ++i)
        m << "@ spawner: id: " << i + 2 << " x: " << 12 + (i % 6) * 8 << " y: " << 12 + (i / 6) * 10
          << " z: 1 t: 0.5 monstretype: " << kinds[i % 4] << " max: 0 cooldown: 0"
          << (libres ? "" : " stopAfter: 0") << "\n";
    for (int x = 1; x <= kSide; ++x)
        for (int y = 1; y <= kSide; ++y)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

struct Fenetre
{
    int frames = 0;
    double logique = 0;
};

int monstres(const Jeu& jeu)
{
    int n = 0;
    for (Objet* o : jeu.objets)
        n += o->getType() == "monstre" && o->getVie() >= 1;
    return n;
}

} // namespace

int main()
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "spawner_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    const std::string dir = bench::enterWorkDir("orvane-bench");
    if (dir.empty())
        return 1;
    std::error_code ec;
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/save");
    std::ofstream("data/maps/bench/quiet.txt") << carte(false);
    std::ofstream("data/maps/bench/spawners.txt") << carte(true);

    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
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
        jeu.map = "data/maps/bench/quiet";
        jeu.commencer();
        for (const char* nom : {"quiet", "spawners"}) {
            jeu.loadMap(std::string("data/maps/bench/") + nom);
            Fenetre debut, fin;
            std::vector<std::pair<double, double>> frames;  // (end time s, logic ms)
            const auto depart = std::chrono::steady_clock::now();
            double t = 0;
            while (t < kSeconds) {
                const auto a = std::chrono::steady_clock::now();
                if (!jeu.frame()) {
                    status = 1;
                    break;
                }
                const auto b = std::chrono::steady_clock::now();
                const double ms = std::chrono::duration<double, std::milli>(b - a).count();
                t = std::chrono::duration<double>(b - depart).count();
                frames.emplace_back(t, ms - jeu.dureeDessin);
                timing.str("");
            }
            for (const auto& f : frames) {
                Fenetre* w = f.first <= kWindow ? &debut : (f.first > t - kWindow ? &fin : nullptr);
                if (w != nullptr) {
                    ++w->frames;
                    w->logique += f.second;
                }
            }
            const auto fps = [](const Fenetre& w) { return w.frames / kWindow; };
            const auto lo = [](const Fenetre& w) { return w.frames > 0 ? w.logique / w.frames : 0.0; };
            std::printf("%d spawners (%s): first %.0f s %.1f fps, logic %.2f ms; last %.0f s %.1f fps, logic %.2f "
                        "ms; %d monsters alive after %.0f s\n",
                        kSpawners, nom, kWindow, fps(debut), lo(debut), kWindow, fps(fin), lo(fin), monstres(jeu),
                        t);
        }
        jeu.terminer();
        services.fermer();
    }
    SDL_Quit();
    fs::remove_all(dir, ec);
    return status;
}

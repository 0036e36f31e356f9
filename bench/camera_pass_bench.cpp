// The camera's pass where it works hardest: the hero in a closed nook (walls
// on four sides close round him and a roof over his head, so that no view
// round him serves and the pass searches every frame), and the hero in the
// open among 5,000 switches (or the count given as the first argument)
// packed round him, which the probe's walk meets in every bucket on its way.
// The game loop runs on a fake clock, 50 ms of play a frame (20 frames a
// second), in a real 800 x 600 window on the current DISPLAY; the view turns
// 9 degrees every fourth frame. Prints, for each place, the camera's time
// per frame (median and worst) over 120 frames, and the views the pass
// looked at (median and most): the pass looks at a bounded number a frame.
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
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 50;
constexpr int kFrames = 120;
constexpr int kCote = 40;

unsigned g_now = 1000;
unsigned benchClock() { return g_now; }


std::string sol()
{
    std::ostringstream m;
    for (int x = 1; x <= kCote; ++x)
        for (int y = 1; y <= kCote; ++y)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

std::string entete()
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << kCote + 2 << " ymax: " << kCote + 2 << " zmax: 12\n";
    m << "@ heros: id: 1 x: " << kCote / 2 << " y: " << kCote / 2 << " z: 1\n";
    return m.str();
}

// Four walls a hand's breadth from his sides and a roof just over his head.
std::string niche()
{
    std::ostringstream m;
    const double c = kCote / 2.0;
    int id = 10000;
    const auto bloc = [&](double x, double y, double z, double tx, double ty, double tz) {
        m << "@ block: id: " << id++ << " x: " << x << " y: " << y << " z: " << z << " tx: " << tx << " ty: " << ty
          << " tz: " << tz << " text: data/textures/rock.jpg\n";
    };
    bloc(c - 0.9, c, 1, 0.3, 1.2, 1.2);
    bloc(c + 0.9, c, 1, 0.3, 1.2, 1.2);
    bloc(c, c - 0.9, 1, 1.2, 0.3, 1.2);
    bloc(c, c + 0.9, 1, 1.2, 0.3, 1.2);
    bloc(c, c, 3.4, 1.2, 1.2, 0.2);
    return m.str();
}

// n switches on a square lattice round him, half a unit apart, clear of his
// square and of the nook's walls (as the editor places them: they stop the
// hero).
std::string interrupteurs(int n)
{
    std::ostringstream m;
    const double c = kCote / 2.0;
    const int cote = static_cast<int>(std::ceil(std::sqrt(n + 36.0)));
    int id = 2, places = 0;
    for (int i = 0; i < cote && places < n; ++i)
        for (int j = 0; j < cote && places < n; ++j) {
            const double x = c + (i - cote / 2) * 0.5, y = c + (j - cote / 2) * 0.5;
            if (std::fabs(x - c) < 1.3 && std::fabs(y - c) < 1.3)
                continue;
            m << "@ switch: id: " << id++ << " x: " << x << " y: " << y << " z: 1 t: 0.2\n";
            ++places;
        }
    return m.str();
}

struct Mesure
{
    std::vector<double> camera, vues;
};

bool jouer(bench::Services& services, const std::string& map, Mesure& mesure)
{
    World world;
    std::ostringstream timing;
    Jeu jeu;
    services.wire(jeu, world);
    jeu.sortieTemps = &timing;
    jeu.map = map;
    jeu.commencer();
    for (int f = 0; f < kFrames; ++f) {
        g_now += kFrameMs;
        if (f % 4 == 0)
            jeu.camera.onMouseMotion(90, 0);
        if (!jeu.frame())
            return false;
        mesure.camera.push_back(jeu.dureeCamera);
        mesure.vues.push_back(jeu.grille.vuesDeLaPasse());
        timing.str("");
    }
    jeu.terminer();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "camera_pass_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    const int n = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 5000;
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
        const std::string foule = std::to_string(n) + " switches round him";
        const std::pair<std::string, std::string> places[] = {
            {"a closed nook", entete() + niche() + sol()},
            {foule, entete() + interrupteurs(n) + sol()},
            {"a closed nook and " + foule, entete() + niche() + interrupteurs(n) + sol()},
        };
        int k = 0;
        for (const auto& [nom, texte] : places) {
            const std::string carte = "data/maps/bench/camera" + std::to_string(k++);
            std::ofstream(carte + ".txt") << texte;
            Mesure m;
            if (!jouer(services, carte, m) || m.camera.empty()) {
                status = 1;
                break;
            }
            std::printf("%s: %zu frames: camera median %.2f ms, worst %.2f ms; views a pass median %.0f, most %.0f\n",
                        nom.c_str(), m.camera.size(), bench::percentile(m.camera, 0.5),
                        bench::percentile(m.camera, 1), bench::percentile(m.vues, 0.5), bench::percentile(m.vues, 1));
            std::fflush(stdout);
        }
        services.fermer();
    }
    GTemps::setClock(nullptr);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}

// Whole map files from any bytes: the game's map loader reads what it can,
// reports the rest and never crashes; the scene then plays a few frames and
// is freed.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "game/World.h"

namespace {

unsigned g_now = 0;
unsigned fakeClock() { return g_now; }

std::string g_dossier;

void nettoyer()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_dossier, ignored);
}

// A private working directory with the map folder, entered once.
void entrerDossier()
{
    if (!g_dossier.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-mapfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0)
        std::abort();
    g_dossier = pattern;
    std::filesystem::create_directories("data/maps/fuzz");
    std::filesystem::create_directories("data/save");
    std::atexit(&nettoyer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    entrerDossier();
    GTemps::setClock(&fakeClock);
    {
        std::ofstream out("data/maps/fuzz/map.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static Gtexture* textures = new Gtexture();
    World world;
    world.fichier_save = "data/save/fuzz.txt";
    std::ostringstream lignes;
    {
        Jeu jeu;
        jeu.gtext = textures;
        jeu.world = &world;
        jeu.sortieTemps = &lignes;
        jeu.map = "data/maps/fuzz/map";
        jeu.commencer();
        for (int i = 0; i < 3; ++i) {
            g_now += 15;
            jeu.frame();
        }
        // A second load of the same file over the first scene.
        jeu.loadMap(jeu.map);
        g_now += 15;
        jeu.frame();
        jeu.terminer();
    }
    textures->delAll();
    GTemps::setClock(nullptr);
    return 0;
}

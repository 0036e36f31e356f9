// Whole map files from any bytes: the game's map loader reads what it can,
// reports the rest and never crashes; the scene then plays a few frames and
// is freed.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"

namespace {

unsigned g_now = 0;
unsigned fakeClock() { return g_now; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private working directory with the map folder, entered once.
    static const fuzzsupport::ScratchFolder dossier("orvane-mapfuzz", {"data/maps/fuzz", "data/save"});
    GTemps::setClock(&fakeClock);
    fuzzsupport::ecrireFichier("data/maps/fuzz/map.txt", data, size);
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

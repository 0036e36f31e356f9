// A map of 10,000 blocks that all carry the same id, the worst case of the id
// registry: every object after the first asks for a number that is taken and
// gets the next free one. Prints the time to register them in the registry
// alone, and to load that map in the editor and in the game loop (without a
// window; the game's line per doubled id is sent to /dev/null while it loads).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "characters/CharacterTypes.h"
#include "editor/Editeur.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "world/Ids.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kObjects = 10000;
constexpr unsigned kId = 7;

double ms(std::chrono::steady_clock::time_point debut)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
}

// Runs f with the error stream sent to /dev/null.
template <class F>
void sansErreurs(F f)
{
    std::fflush(stderr);
    const int garde = ::dup(2);
    const int nul = ::open("/dev/null", O_WRONLY);
    ::dup2(nul, 2);
    f();
    std::fflush(stderr);
    ::dup2(garde, 2);
    ::close(nul);
    ::close(garde);
}

} // namespace

int main()
{
    // Three rounds: the first one also pays for the first allocations of the program.
    for (int tour = 1; tour <= 3; ++tour) {
        std::vector<Objet> objets(kObjects);
        Ids ids;
        const auto debut = std::chrono::steady_clock::now();
        for (Objet& o : objets)
            ids.addId(&o, kId);
        const double t = ms(debut);
        std::printf("registry, round %d: %d objects asking for id %u registered in %.2f ms (last number %u)\n", tour,
                    kObjects, kId, t, objets.back().getId());
    }

    std::string dir = (fs::temp_directory_path() / "ids-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr || ::chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    fs::create_directories("data/maps");
    fs::create_directories("data/save");
    {
        std::ofstream m("data/maps/ids.txt");
        m << "@ settings: mode: perso\n@ heros: id: 1 x: 2 y: 2 z: 1\n";
        for (int i = 0; i < kObjects; ++i)
            m << "@ block: id: " << kId << " x: " << 4 + i % 100 << " y: " << 4 + i / 100 << " z: 1 t: 0.4\n";
    }
    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    Gtexture textures;
    Gmodel models;
    models.setGtext(&textures);
    models.initialiser();

    double editeur = 0;
    std::size_t dansEditeur = 0;
    sansErreurs([&] {
        Editeur ed;
        ed.gtext = &textures;
        ed.models = &models;
        ed.m_chemin = "data/maps/ids";
        const auto debut = std::chrono::steady_clock::now();
        ed.loadMap();
        editeur = ms(debut);
        dansEditeur = ed.objets.size();
        ed.grille.delAll();
        for (Objet* o : ed.objets)
            delete o;
        ed.objets.clear();
    });
    std::printf("editor: map of %d blocks with one id loaded in %.1f ms (%zu objects)\n", kObjects, editeur,
                dansEditeur);

    double jeu = 0;
    std::size_t dansJeu = 0;
    sansErreurs([&] {
        World world;
        world.fichier_save = "data/save/save1.txt";
        std::ostringstream ligne;
        Jeu j;
        j.gtext = &textures;
        j.models = &models;
        j.world = &world;
        j.sortieTemps = &ligne;
        j.m_mode = "perso";
        j.map = "data/maps/ids";
        const auto debut = std::chrono::steady_clock::now();
        j.commencer();
        jeu = ms(debut);
        dansJeu = j.objets.size();
        j.terminer();
    });
    std::printf("game: map of %d blocks with one id loaded in %.1f ms (%zu objects)\n", kObjects, jeu, dansJeu);

    models.delAll();
    textures.delAll();
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(dir, ec);
    return 0;
}

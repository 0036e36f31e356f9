// The time one load of a map takes when its records name large composite
// objects: 10,000 records of a 4,096-part composite file, kept as composites
// and dissolved into the map, beside 10,000 plain blocks. Headless; the
// median of a few loads, with the objects each load made.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "objects/LDC.h"
#include "objects/ObjectTypes.h"
#include "progress/World.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 10000;
constexpr int kLoads = 3;

// The record is repeated word for word, so all 10,000 copies ask for the same spot. The ground is
// only 10 x 10 squares, which keeps its share of the load time small beside the records'.
std::string carte(const std::string& record)
{
    std::string s = "@ ter_set: xmax: 12 ymax: 12 zmax: 4\n@ heros: id: 1 x: 3 y: 3 z: 2\n";
    for (int i = 0; i < kRecords; ++i)
        s += record;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y)
            s += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: 1 s: 1 p: -1\n";
    return s;
}

} // namespace

int main()
{
    std::string dir = (fs::temp_directory_path() / "orvane-load-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX inside dir itself, so dir then names the real folder. The
    // relative data/ paths below resolve there only once chdir has succeeded.
    if (::mkdtemp(dir.data()) == nullptr || ::chdir(dir.c_str()) != 0)
        return 1;
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/models/ldc");
    fs::create_directories("data/save");
    {
        std::ofstream gros("data/models/ldc/gros.txt");
        // Rows of 64 parts, one apart: i = 130 lands at x 2, y 2. The count follows the
        // composite's own limit, so the file stays at the largest size that limit names.
        for (std::size_t i = 0; i < LDC::kMaxComposants; ++i)
            gros << "@ block: x: " << i % 64 << " y: " << i / 64 << "\n";
    }
    const struct
    {
        const char* nom;
        std::string record;
    } cas[] = {
        {"10000 blocks", "@ block: x: 5 y: 5 z: 1\n"},
        {"10000 composites of 4096 parts, kept", "@ LDC: x: 5 y: 5 z: 1 ldc: data/models/ldc/gros.txt\n"},
        {"10000 composites of 4096 parts, dissolved", "@ LDC: x: 5 y: 5 z: 1 env! ldc: data/models/ldc/gros.txt\n"},
    };
    registerObjectTypes();
    Gtexture textures;
    World world;
    std::ostringstream timing;
    Jeu jeu;
    jeu.gtext = &textures;
    jeu.world = &world;
    jeu.sortieTemps = &timing;
    std::ostringstream muet;
    // Error text goes to muet during the loads, so the terminal's speed does not enter the timing.
    // The real buffer must be back before muet is destroyed, or cerr would point at a dead one.
    std::streambuf* erreurs = std::cerr.rdbuf(muet.rdbuf());
    for (const auto& c : cas) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the first load reads it.
        std::ofstream("data/maps/bench/a.txt") << carte(c.record);
        std::vector<double> ms;
        std::size_t objets = 0;
        for (int i = 0; i < kLoads; ++i) {
            jeu.map = "data/maps/bench/a";
            const auto a = std::chrono::steady_clock::now();
            jeu.commencer();
            const auto b = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
            // Starts again at each load: the count printed is the last load's, not a sum.
            objets = 0;
            for (Objet* o : jeu.objets) {
                ++objets;
                // A kept composite counts as itself plus its parts, so one with 4,096 parts adds
                // 4,097.
                if (auto* l = dynamic_cast<LDC*>(o))
                    objets += l->getComps().size();
            }
            jeu.terminer();
            muet.str("");
        }
        std::sort(ms.begin(), ms.end());
        std::cerr.rdbuf(erreurs);
        // With three sorted times, index 3 / 2 = 1 is the middle one.
        std::printf("%s: load %.0f ms (median of %d), %zu objects made (budget %zu)\n", c.nom, ms[ms.size() / 2],
                    kLoads, objets, Jeu::kBudgetObjets);
        std::fflush(stdout);
        erreurs = std::cerr.rdbuf(muet.rdbuf());
    }
    std::cerr.rdbuf(erreurs);
    std::error_code ec;
    ::chdir("/");
    fs::remove_all(dir, ec);
    return 0;
}

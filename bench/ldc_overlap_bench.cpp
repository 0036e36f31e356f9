// Composite objects laid over one another against as many parts side by
// side: 200 records of a 4,000-part composite file (the load's object budget
// keeps the first 24), all on one spot or each on a spot of its own, the
// hero standing among the parts. Drawn in a real 800 x 600 window on the
// current DISPLAY. Prints, for each map, the load time (the first load and
// the median of a few more), the frame time (median and 95th percentile),
// the parts the collision tests asked per frame and the load's cost in
// parts asked; then the same for a refused composite file named by 2,000
// records. The first frames are played but not counted.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "characters/CharacterTypes.h"
#include "game/Jeu.h"
#include "objects/LDC.h"
#include "objects/ObjectTypes.h"
#include "progress/World.h"
#include "world/Objet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kParts = 4000;
constexpr int kRecords = 200;
constexpr int kLoads = 3;
constexpr int kFrames = 100;
constexpr int kWarmupFrames = 5;

double ms(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

// 4,000 blocks 0.5 apart and 0.1 across, on 80 x 50 places: none touches another.
std::string composite()
{
    std::ostringstream s;
    for (int i = 0; i < kParts; ++i)
        s << "@ block: x: " << (i % 80) * 0.5 << " y: " << (i / 80) * 0.5 << " t: 0.1 text: data/textures/crate.jpg\n";
    s << "@\n";
    return s.str();
}

// The records all at (20, 20), or each 41 units further along x and y in rows.
std::string carte(bool superposes, const std::string& ldc, int records)
{
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun\n";
    m << "@ ter_set: xmax: 260 ymax: 260 zmax: 6\n";
    m << "@ heros: id: 1 x: 30.25 y: 30.25 z: 1\n";
    for (int i = 0; i < records; ++i) {
        const int x = superposes ? 20 : 20 + (i % 5) * 41, y = superposes ? 20 : 20 + (i / 5) * 41;
        m << "@ LDC: x: " << x << " y: " << y << " z: 1 ldc: " << ldc << "\n";
    }
    for (int x = 1; x <= 250; x += 1)
        for (int y = 1; y <= 250; y += 1)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

struct Mesure
{
    double premier = 0, charge = 0, p50 = 0, p95 = 0;
    double partsParFrame = 0, partsCharge = 0;
    std::size_t parts = 0;
};

} // namespace

int main()
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "ldc_overlap_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    const std::string dir = bench::enterWorkDir("orvane-ldc-bench");
    if (dir.empty())
        return 1;
    fs::create_directories("data/maps/bench");
    fs::create_directories("data/models/ldc");
    fs::create_directories("data/save");
    std::ofstream("data/models/ldc/treillis.txt") << composite();
    {
        // 100,000 parts: refused for its size.
        std::ofstream gros("data/models/ldc/gros.txt");
        for (int i = 0; i < 100000; ++i)
            gros << "@ block: x: " << i % 300 << " y: " << i / 300 << "\n";
    }
    std::ofstream("data/maps/bench/dessus.txt") << carte(true, "data/models/ldc/treillis.txt", kRecords);
    std::ofstream("data/maps/bench/cote.txt") << carte(false, "data/models/ldc/treillis.txt", kRecords);
    std::ofstream("data/maps/bench/refus.txt") << carte(true, "data/models/ldc/gros.txt", 2000);

    registerObjectTypes();
    registerCharacterTypes();
    bench::Services services;
    if (!services.ouvrir(false))
        return 1;
    std::ostringstream muet;
    std::streambuf* erreurs = std::cerr.rdbuf(muet.rdbuf());

    const auto jouer = [&](const std::string& map, bool frames) {
        Mesure m;
        World world;
        std::ostringstream timing;
        Jeu jeu;
        services.wire(jeu, world);
        jeu.sortieTemps = &timing;
        jeu.map = map;
        std::uint64_t avant = LDC::partsDemandees();
        auto t0 = std::chrono::steady_clock::now();
        jeu.commencer();
        m.premier = ms(t0);
        m.partsCharge = static_cast<double>(LDC::partsDemandees() - avant);
        std::vector<double> v;
        for (int i = 0; i < kLoads; ++i) {
            t0 = std::chrono::steady_clock::now();
            jeu.loadMap(jeu.map);
            v.push_back(ms(t0));
            muet.str("");
        }
        m.charge = bench::percentile(v, 0.5);
        for (Objet* o : jeu.objets)
            if (auto* l = dynamic_cast<LDC*>(o))
                m.parts += l->getComps().size();
        if (frames) {
            bool running = true;
            for (int i = 0; i < kWarmupFrames && running; ++i)
                running = jeu.frame();
            v.clear();
            avant = LDC::partsDemandees();
            for (int i = 0; i < kFrames && running; ++i) {
                t0 = std::chrono::steady_clock::now();
                running = jeu.frame();
                v.push_back(ms(t0));
                timing.str("");
                muet.str("");
            }
            if (!v.empty()) {
                m.p50 = bench::percentile(v, 0.5);
                m.p95 = bench::percentile(v, 0.95);
                m.partsParFrame = static_cast<double>(LDC::partsDemandees() - avant) / static_cast<double>(v.size());
            }
        }
        jeu.terminer();
        muet.str("");
        return m;
    };

    const Mesure dessus = jouer("data/maps/bench/dessus", true);
    const Mesure cote = jouer("data/maps/bench/cote", true);
    const Mesure refus = jouer("data/maps/bench/refus", false);
    services.fermer();
    std::cerr.rdbuf(erreurs);
    const auto montrer = [](const char* nom, const Mesure& m) {
        std::printf("%s: %zu parts; load %.0f ms first, %.0f ms median of %d more (%.0f parts asked); "
                    "frame p50 %.1f ms, p95 %.1f ms (%.0f parts asked per frame)\n",
                    nom, m.parts, m.premier, m.charge, kLoads, m.partsCharge, m.p50, m.p95, m.partsParFrame);
    };
    montrer("200 records of a 4000-part composite on one spot", dessus);
    montrer("200 records of a 4000-part composite side by side", cote);
    if (cote.p50 > 0)
        std::printf("overlapping frame / side-by-side frame: %.2fx (target <= 2)\n", dessus.p50 / cote.p50);
    std::printf("2000 records of a refused 100000-part composite: load %.0f ms first, %.0f ms median of %d more\n",
                refus.premier, refus.charge, kLoads);
    std::error_code ec;
    if (::chdir("/") == 0)
        fs::remove_all(dir, ec);
    return 0;
}

#ifndef ORVANE_BENCH_CROWDMAP_H
#define ORVANE_BENCH_CROWDMAP_H

// The crowd benchmarks' map: n slimes over a flat ground of grass cells,
// their records all standing on one spot or spread one per cell.
#include <sstream>
#include <string>

namespace bench {

struct Foule
{
    int n = 0;
    bool etales = false;   // one per cell (from (3, 3) on), else all on (x, y)
    int x = 30, y = 30;    // the crowd's spot
    int z = 8;             // the records' height (the hero starts at 2)
    int herosX = 6, herosY = 6;
    int cote = 60;         // the ground's side, widened for a spread crowd
};

inline std::string carteFoule(const Foule& f)
{
    // Spread, the slimes need a ground of n cells.
    int cote = f.cote;
    while (f.etales && (cote - 4) * (cote - 4) < f.n)
        cote += 10;
    std::ostringstream m;
    m << "@ settings: time: day meteo: sun lighting: 1\n";
    m << "@ ter_set: xmax: " << cote + 2 << " ymax: " << cote + 2 << " zmax: 12\n";
    m << "@ heros: id: 1 x: " << f.herosX << " y: " << f.herosY << " z: 2\n";
    for (int i = 0; i < f.n; ++i) {
        const int x = f.etales ? 3 + i % (cote - 4) : f.x;
        const int y = f.etales ? 3 + i / (cote - 4) : f.y;
        m << "@ slime: id: " << i + 2 << " x: " << x << " y: " << y
          << " z: " << f.z << " tz: 0.75 p: 1 m: data/models/slime.obj scale_mesh: 0.5 name: slime\n";
    }
    for (int x = 1; x <= cote; ++x)
        for (int y = 1; y <= cote; ++y)
            m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/textures/herbe.jpg\n";
    return m.str();
}

} // namespace bench

#endif

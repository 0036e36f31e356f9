#ifndef ORVANE_TESTS_TERRAINTEXT_H
#define ORVANE_TESTS_TERRAINTEXT_H

#include <string>

namespace testsupport {

// Terrain lines for tests, as a map file holds them.

// The "@ ter_set:" line of a grid of the given size.
inline std::string gridLine(int xmax, int ymax, int zmax)
{
    return "@ ter_set: xmax: " + std::to_string(xmax) + " ymax: " + std::to_string(ymax) +
           " zmax: " + std::to_string(zmax) + "\n";
}

// A flat floor: one cell line (one high, shape -1) at level z for every x in
// x0..x1 and y in y0..y1, x outermost; `more` ends each line (a texture key).
inline std::string flatCells(int x0, int x1, int y0, int y1, int z = 1, const std::string& more = "")
{
    std::string text;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            text += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: " + std::to_string(z) +
                    " s: 1 p: -1" + more + "\n";
    return text;
}

} // namespace testsupport

#endif

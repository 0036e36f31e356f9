// Cost of one movement pass (Grille::applyMove on every moving object), per
// object, for a growing number of objects: on a fixed 128 x 128 terrain (the
// crowd grows denser), and at constant density (the terrain grown with the
// crowd, as many movers per cell as 5000 on 128 x 128). At constant density
// the cost per object should stay about flat: each object only looks at the
// buckets around it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "world/Grille.h"
#include "world/Objet.h"

namespace {

unsigned g_now = 0;
unsigned benchClock() { return g_now; }

constexpr int kSide = 128;
constexpr int kPasses = 20;

void makeTerrain(Grille& grid, int side)
{
    std::ostringstream text;
    text << "@ ter_set: xmax: " << side << " ymax: " << side << " zmax: 8\n";
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            text << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: " << ((x * 7 + y * 3) % 29 == 0 ? 2 : -1)
                 << "\n";
    TokenReader in(text.str(), "bench terrain");
    grid.readCases(in, nullptr);
}

// Microseconds per object for one pass with n walking objects on a side x
// side terrain.
double measure(int n, int side)
{
    Grille grid;
    makeTerrain(grid, side);
    std::vector<std::unique_ptr<Objet>> objects;
    objects.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto o = std::make_unique<Objet>();
        // Each object on its own cell, the cells scattered over the terrain
        // (7919 is prime to the number of inner cells), so none starts inside
        // another; they meet as they walk.
        const int inner = side - 2;
        const long cell = (static_cast<long>(i) * 7919) % (inner * inner);
        const double x = 1 + cell % inner + 0.1 * std::sin(i);
        const double y = 1 + cell / inner + 0.1 * std::cos(i);
        o->setTaille(Vector3D(0.3, 0.3, 0.4));
        o->setPos(Vector3D(x, y, 1));
        o->setPhysik(true);
        o->setID(static_cast<unsigned>(i + 2));
        const double a = i * 2.399963;
        o->setDirecteur(Vector3D(std::cos(a), std::sin(a), 0));
        o->nextHaut(true);
        o->updateTime(1.0);
        grid.addInst(o.get());
        objects.push_back(std::move(o));
    }
    grid.loadFields();
    // One pass to settle, then the measured passes; the clock moves one
    // frame per pass, so objects re-register in their buckets as in play.
    for (auto& o : objects)
        grid.applyMove(o.get(), false);
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass) {
        g_now += 16;
        for (auto& o : objects)
            grid.applyMove(o.get(), false);
    }
    const auto end = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(end - start).count();
    grid.delAll();
    return us / kPasses / n;
}

} // namespace

int main()
{
    GTemps::setClock(&benchClock);
    // The grid's load messages are not part of the figures.
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    std::vector<std::pair<int, double>> figures;
    for (int n : {100, 1000, 5000})
        figures.emplace_back(n, measure(n, kSide));
    // Inner cells per object of 5000 objects on the fixed terrain.
    const double cellsPerObject = static_cast<double>((kSide - 2) * (kSide - 2)) / 5000;
    std::vector<std::pair<int, double>> dense;
    std::vector<int> sides;
    for (int n : {100, 1000, 5000}) {
        const int side = static_cast<int>(std::lround(std::sqrt(n * cellsPerObject))) + 2;
        sides.push_back(side);
        dense.emplace_back(n, measure(n, side));
    }
    std::cerr.rdbuf(err);
    for (const auto& f : figures)
        std::printf("applyMove pass, %d objects on %dx%d: %.3f us per object\n", f.first, kSide, kSide, f.second);
    std::printf("cost per object, 5000 vs 100 objects on %dx%d: %.2fx\n", kSide, kSide,
                figures.back().second / figures.front().second);
    for (std::size_t i = 0; i < dense.size(); ++i)
        std::printf("applyMove pass, %d objects on %dx%d (constant density): %.3f us per object\n",
                    dense[i].first, sides[i], sides[i], dense[i].second);
    std::printf("cost per object at constant density, 5000 vs 100 objects: %.2fx (target <= 1.5)\n",
                dense.back().second / dense.front().second);
    return 0;
}

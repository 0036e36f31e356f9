/*
 * Checks the surface of one terrain cell, built as two triangles either from a position and a
 * shape code or from four free corners: its heights, shared diagonal, normals, edges, texture
 * tiles and when it blocks a body. It then checks how a Case changes shape when it is turned or
 * given a brush name, and that both make its kind 1. Shape codes run from -1, flat, to 11.
 */
#include "world/Case.h"
#include "world/Triangles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A unit cell centred at (10, 20) with its base at level 3.
Triangles shaped(int code)
{
    Triangles t;
    t.adjPos(Vector3D(10, 20, 3));
    t.pente(code);
    return t;
}

double heightAt(const Triangles& t, double x, double y)
{
    const posz r = t.posToZ(Vector3D(x, y, 0));
    EXPECT_TRUE(r.p) << "(" << x << ", " << y << ") should lie over the surface";
    return r.z;
}

TEST(Triangles, EveryShapeRaisesItsCornersAndSplitsOnItsDiagonal)
{
    // Corner heights above the base: SW, SE, NW, NE; and the shared diagonal.
    struct Row
    {
        int code;
        int sw, se, nw, ne;
        // True when the shared edge runs from SE to NW, false when it runs from SW to NE.
        bool diagonalSeNw;
    };
    // Codes 0 to 3 raise one side, 5 to 8 one corner, and 4, 9, 10 and 11 three corners. Where one
    // corner differs from the rest, the diagonal runs through it: code 8 raises SW alone and
    // splits from SW to NE, code 4 leaves NW low and splits from SE to NW. Flat and ramps use SE
    // to NW.
    const Row rows[] = {
        {-1, 0, 0, 0, 0, true}, {0, 0, 0, 1, 1, true},  {1, 1, 1, 0, 0, true},  {2, 0, 1, 0, 1, true},
        {3, 1, 0, 1, 0, true},  {4, 1, 1, 0, 1, true},  {5, 0, 1, 0, 0, true},  {6, 0, 0, 0, 1, false},
        {7, 0, 0, 1, 0, true},  {8, 1, 0, 0, 0, false}, {9, 1, 1, 1, 0, false}, {10, 1, 0, 1, 1, true},
        {11, 0, 1, 1, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const Triangles t = shaped(r.code);
        EXPECT_EQ(t.getPente(), r.code);
        EXPECT_DOUBLE_EQ(heightAt(t, 9.5, 19.5), 3 + r.sw);
        EXPECT_DOUBLE_EQ(heightAt(t, 10.5, 19.5), 3 + r.se);
        EXPECT_DOUBLE_EQ(heightAt(t, 9.5, 20.5), 3 + r.nw);
        EXPECT_DOUBLE_EQ(heightAt(t, 10.5, 20.5), 3 + r.ne);
        // The shared edge is where the two triangles meet: vertices 1 and 2 of the first.
        const Vector3D a = t.getVertex(1), b = t.getVertex(2);
        auto is = [](const Vector3D& v, double x, double y) { return v.X == x && v.Y == y; };
        const bool seNw = (is(a, 10.5, 19.5) && is(b, 9.5, 20.5)) || (is(b, 10.5, 19.5) && is(a, 9.5, 20.5));
        EXPECT_EQ(seNw, r.diagonalSeNw);
        // Both triangles face up (counter-clockwise seen from above).
        EXPECT_GT(t.getNormale(0).Z, 0);
        EXPECT_GT(t.getNormale(1).Z, 0);
    }
}

TEST(Triangles, OutOfRangeCodesBuildFlatOrTheLastShape)
{
    EXPECT_EQ(shaped(-7).getPente(), -1);
    EXPECT_DOUBLE_EQ(heightAt(shaped(-7), 10.2, 20.3), 3);
    const Triangles last = shaped(25);
    EXPECT_EQ(last.getPente(), 11);
    EXPECT_DOUBLE_EQ(heightAt(last, 9.5, 19.5), 3);
    EXPECT_DOUBLE_EQ(heightAt(last, 10.5, 20.5), 4);
}

TEST(Triangles, RampHeightsAndNormals)
{
    Triangles t;
    t.pente(0);
    // Shape 0 rises from 0 at y = -0.5 to 1 at y = 0.5, so the height is y + 0.5.
    EXPECT_DOUBLE_EQ(t.posToZ(Vector3D(0, 0, 0)).z, 0.5);
    EXPECT_DOUBLE_EQ(t.posToZ(Vector3D(0, 0.5, 0)).z, 1.0);
    // Normals are not scaled to length 1: the edges (1, 0, 0) and (0, 1, 1) have the cross product
    // (0, -1, 1), whose length is the root of 2.
    EXPECT_NEAR(t.getNormale(0).length(), std::sqrt(2.0), 1e-12);
    t.pente(-1);
    EXPECT_EQ(t.getNormale(0), Vector3D(0, 0, 1));
    EXPECT_EQ(t.getNormale(1), Vector3D(0, 0, 1));
}

TEST(Triangles, PointsOnTheEdgesBelongToTheSurface)
{
    const Triangles t = shaped(0);
    // On the diagonal: first triangle.
    EXPECT_TRUE(t.posToZ(Vector3D(10, 20, 0)).p);
    // On the outer edges and corners.
    EXPECT_TRUE(t.posToZ(Vector3D(10.5, 20, 0)).p);
    EXPECT_TRUE(t.posToZ(Vector3D(10, 19.5, 0)).p);
    EXPECT_FALSE(t.posToZ(Vector3D(10.51, 20, 0)).p);
    EXPECT_FALSE(t.posToZ(Vector3D(10, 21, 0)).p);
}

TEST(Triangles, BlocksOnlyWhenTheSurfacePassesThroughTheBody)
{
    Triangles t;
    t.adjPos(Vector3D(0, 0, 2));
    struct Row
    {
        Vector3D base;
        double halfHeight;
        bool blocked;
    };
    // The body reaches from the base up to base + 2 * halfHeight and is blocked when the surface,
    // at level 2, lies strictly between: 1.5 + 0.9 = 2.4 is above it, 1.5 + 0.4 = 1.9 is not. The
    // body's centre is what must lie over the square, and the square's border counts as inside.
    const Row rows[] = {
        {{0, 0, 2}, 0.45, false},    // standing on it
        {{0, 0, 1.5}, 0.45, true},   // top at 2.4
        {{0, 0, 1.5}, 0.2, false},   // top at 1.9
        {{0, 0, 1.0}, 0.5, false},   // top exactly at the surface
        {{0.6, 0, 1.5}, 0.45, false}, // centre off the square
        {{0.5, 0.5, 1.5}, 0.45, true}, // centre on the corner
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base.X + r.base.Z);
        EXPECT_EQ(t.blocks(r.base, r.halfHeight), r.blocked);
    }
    EXPECT_TRUE(t.move_okay(Vector3D(0, 0, 2.2)));
}

TEST(Triangles, TextureTilesRepeatEverySevenCells)
{
    Triangles a, b, c;
    a.adjPos(Vector3D(9, 16, 0));
    b.adjPos(Vector3D(16, 9, 0));
    EXPECT_DOUBLE_EQ(a.getTexY(), b.getTexX());
    // getTexY follows x and getTexX follows y: 9 leaves 2 after a full seven, giving 2/7, and the
    // tile ends at 3/7. For c below, x = -9.5 has the whole part -9, which leaves -2.
    EXPECT_DOUBLE_EQ(a.getTexY(), 2.0 / 7);
    EXPECT_DOUBLE_EQ(a.getTexYh(), 3.0 / 7);
    // Negative positions keep the sign of the number; huge ones stay finite.
    c.adjPos(Vector3D(-9.5, 1e300, 0));
    EXPECT_DOUBLE_EQ(c.getTexY(), -2.0 / 7);
    EXPECT_TRUE(std::isfinite(c.getTexX()));
}

TEST(Triangles, FreeFormQuadTakesFourCornersThenIgnoresMore)
{
    Triangles t;
    t.addCoord(Vector3D(0, 0, 0));
    t.addCoord(Vector3D(2, 0, 0));
    t.addCoord(Vector3D(2, 2, 1));
    t.addCoord(Vector3D(0, 2, 1));
    t.addCoord(Vector3D(50, 50, 50));
    EXPECT_EQ(t.getVertex(3), Vector3D(0, 0, 0));
    // The second triangle takes corners one, three and four, so the quad is split from its first
    // corner to its third.
    EXPECT_EQ(t.getVertex(4), Vector3D(2, 2, 1));
    EXPECT_EQ(t.getVertex(5), Vector3D(0, 2, 1));
    EXPECT_EQ(t.getDimension(), Vector3D(2, 2, 1));
}

TEST(Case, TurningCyclesEachFamilyAndMakesTheCellExist)
{
    auto turn = [](int shape, int step) {
        Case c(0);
        c.pente(shape);
        // Set after the shape, so the 1 checked below can only come from tourner.
        c.setSorte(0);
        c.tourner(step);
        EXPECT_EQ(c.getSorte(), 1);
        return c.getPente();
    };
    // A step of 1 is a quarter turn counter-clockwise seen from above: the raised side goes from
    // north (0) to west (3), the raised corner from SE (5) to NE (6), the low corner from NE (9)
    // to NW (4). Flat stays flat, and a step of 2 leaves the shape alone.
    EXPECT_EQ(turn(0, 1), 3);
    EXPECT_EQ(turn(0, -1), 2);
    EXPECT_EQ(turn(5, 1), 6);
    EXPECT_EQ(turn(8, 1), 5);
    EXPECT_EQ(turn(9, 1), 4);
    EXPECT_EQ(turn(10, -1), 11);
    EXPECT_EQ(turn(-1, 1), -1);
    EXPECT_EQ(turn(3, 2), 3);
    for (int shape = 0; shape <= 11; ++shape) {
        int s = shape;
        for (int i = 0; i < 4; ++i)
            s = turn(s, 1);
        EXPECT_EQ(s, shape);
    }
}

TEST(Case, BrushShapeNames)
{
    const struct
    {
        const char* name;
        int shape;
    } rows[] = {{"plat", -1}, {"pente", 0}, {"coin", 8}, {"creu", 9}};
    for (const auto& r : rows) {
        Case c(0);
        c.pente(4);
        c.setSorte(0);
        c.setPenteType(r.name);
        EXPECT_EQ(c.getPente(), r.shape) << r.name;
        EXPECT_EQ(c.getSorte(), 1) << r.name;
    }
    Case c(0);
    c.pente(4);
    c.setSorte(0);
    c.setPenteType("");
    EXPECT_EQ(c.getPente(), 4);
    EXPECT_EQ(c.getSorte(), 0);
}

} // namespace

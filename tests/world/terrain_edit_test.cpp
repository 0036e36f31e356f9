/*
 * The terrain editing calls of Grille are tested on small flat fields built from text. Cells live
 * in a fixed array of slots, and a separate list names the ones in use; a removed or moved cell
 * leaves an unlisted placeholder of kind 0 in its slot. The tests therefore check both the slot
 * and the list after raising, placing, deleting, painting and translating. Helpers read shape and
 * kind from a slot and hide the diagnostics of the calls.
 */
#include "world/Case.h"
#include "world/Grille.h"

#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/TerrainText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// A grid of the given size with a flat field of cells at one level.
class TerrainEdit : public ::testing::Test
{
protected:
    // Both bounds of a range are included, so 1 to 5 gives five cells, and an upper bound below
    // the lower one gives an empty field.
    void make(int sx, int sy, int sz, int x0, int x1, int y0, int y1, int level)
    {
        TokenReader in(testsupport::gridLine(sx, sy, sz) + testsupport::flatCells(x0, x1, y0, y1, level), "edit.txt");
        testsupport::CapturedErrors capture;
        grid.readCases(in, nullptr);
        capture.end();
    }
    void TearDown() override { grid.delAll(); }

    int shape(int x, int y, int z) const
    {
        const Case* c = grid.getCase(x, y, z);
        // -99 marks a slot without any cell, which keeps it apart from -1, the shape of a flat
        // cell, and from kind 0, a placeholder.
        return c == nullptr ? -99 : c->getPente();
    }
    int kind(int x, int y, int z) const
    {
        const Case* c = grid.getCase(x, y, z);
        return c == nullptr ? -99 : c->getSorte();
    }
    void transform(Vector3D pos, int d)
    {
        testsupport::CapturedErrors capture;
        grid.transformCase(pos, d);
        capture.end();
    }

    Grille grid;
};

TEST_F(TerrainEdit, RaisingTheMiddleCellSurroundsItWithRampsAndCorners)
{
    // The field covers 1 to 5 in a 7 by 7 grid, which makes 25 cells with a free border around
    // them.
    make(7, 7, 12, 1, 5, 1, 5, 8);
    transform(Vector3D(3, 3, 8), 1);
    EXPECT_TRUE(grid.isListed(3, 3, 9));
    EXPECT_EQ(shape(3, 3, 9), -1);
    EXPECT_EQ(kind(3, 3, 9), 1);
    EXPECT_FALSE(grid.isListed(3, 3, 8));
    EXPECT_EQ(kind(3, 3, 8), 0) << "the old slot stays as a placeholder";
    // The neighbours stay at level 8 and only change shape. The ramps are 3 to the east, 2 to the
    // west, 1 to the north and 0 to the south, and the diagonals get corner shapes 5 to 8.
    EXPECT_EQ(shape(4, 3, 8), 3);
    EXPECT_EQ(shape(2, 3, 8), 2);
    EXPECT_EQ(shape(3, 4, 8), 1);
    EXPECT_EQ(shape(3, 2, 8), 0);
    EXPECT_EQ(shape(4, 4, 8), 8);
    EXPECT_EQ(shape(2, 2, 8), 6);
    EXPECT_EQ(shape(2, 4, 8), 5);
    EXPECT_EQ(shape(4, 2, 8), 7);
    // Placeholders around the raised cell at the new level, not listed.
    EXPECT_EQ(kind(4, 4, 9), 0);
    EXPECT_FALSE(grid.isListed(4, 4, 9));
    // Still 25: the raised cell left the list at level 8 and joined it at level 9.
    EXPECT_EQ(grid.getIndl().size(), 25u);

    // The east neighbour next: the raised area is two cells wide and flat on top.
    transform(Vector3D(4, 3, 8), 1);
    // This cell was a ramp until now, so raising it also has to reset its shape to flat.
    EXPECT_EQ(shape(3, 3, 9), -1);
    EXPECT_EQ(shape(4, 3, 9), -1);
    EXPECT_EQ(shape(5, 3, 8), 3);
    EXPECT_EQ(shape(4, 4, 8), 1) << "north side of the second cell";
    EXPECT_EQ(shape(4, 2, 8), 0) << "south side of the second cell";
    EXPECT_EQ(shape(5, 4, 8), 8);
    EXPECT_EQ(shape(5, 2, 8), 7);
    EXPECT_EQ(shape(3, 4, 8), 1) << "diagonal next to a raised side keeps its ramp";
}

TEST_F(TerrainEdit, SideNeighbourNextToARaisedDiagonalBecomesAHollow)
{
    make(7, 7, 12, 1, 5, 1, 5, 8);
    transform(Vector3D(4, 4, 8), 1);  // north-east of (3, 3)
    // The first raise alone would make (4, 3) a south ramp, shape 0, and this one alone an east
    // ramp, shape 3. Lying beside both, it becomes a hollow instead.
    transform(Vector3D(3, 3, 8), 1);
    // East of (3, 3) is (4, 3), whose north-east... (4, 4) is raised: hollow 10.
    EXPECT_EQ(shape(4, 3, 8), 10);
    // North of (3, 3) is (3, 4), with (4, 4) raised: hollow 4.
    EXPECT_EQ(shape(3, 4, 8), 4);
}

TEST_F(TerrainEdit, LoweringUsesTheSameShapes)
{
    make(7, 7, 12, 1, 5, 1, 5, 8);
    transform(Vector3D(3, 3, 8), -1);
    // Only the middle cell changes level, and its neighbours remain at 8.
    EXPECT_TRUE(grid.isListed(3, 3, 7));
    EXPECT_EQ(shape(4, 3, 8), 3);
    EXPECT_EQ(shape(2, 2, 8), 6);
}

TEST_F(TerrainEdit, BorderCellsAndVerticalEdgesCannotMove)
{
    // The field reaches the edges and lies at level 2, the highest index when zmax is 3.
    make(6, 6, 3, 0, 5, 0, 5, 2);
    // The written text serves as a snapshot of the whole terrain, so any unwanted change to a
    // listed cell shows up.
    const std::string before = [&] {
        std::ostringstream out;
        grid.writeCases(out);
        return out.str();
    }();
    transform(Vector3D(0, 3, 2), 1);
    transform(Vector3D(5, 3, 2), 1);
    transform(Vector3D(3, 0, 2), -1);
    transform(Vector3D(3, 5, 2), -1);
    transform(Vector3D(3, 3, 2), 1);   // would leave the array at the top
    transform(Vector3D(3, 3, 1), 1);   // no cell listed there
    std::ostringstream after;
    grid.writeCases(after);
    EXPECT_EQ(after.str(), before);
}

TEST_F(TerrainEdit, PlacingAndComparingRoundAsTheBrushNeeds)
{
    // The upper bounds of -1 leave the field empty, so every listed cell comes from the brush.
    make(10, 10, 5, 0, -1, 0, -1, 0);
    Texture brushTexture;
    Case brush(1);
    brush.pente(2);
    brush.setTexture(&brushTexture);
    // x and y lose their fraction, while a z just under a level counts as that level: 1.95 goes to
    // 2, but 1.85 goes to 1.
    grid.addCase(brush, Vector3D(3.7, 4.2, 1.95));
    EXPECT_TRUE(grid.isListed(3, 4, 2));
    EXPECT_EQ(shape(3, 4, 2), 2);
    EXPECT_EQ(grid.getCase(3, 4, 2)->getTexture(), &brushTexture);
    EXPECT_EQ(grid.getCase(3, 4, 2)->getPos(), Vector3D(3, 4, 2));
    grid.addCase(brush, Vector3D(3.7, 4.2, 1.85));
    EXPECT_TRUE(grid.isListed(3, 4, 1));
    grid.addCase(brush, Vector3D(3.7, 4.2, 1.95));
    EXPECT_EQ(grid.getIndl().size(), 2u) << "listed once";
    // The comparison rounds x to the nearest cell, unlike placing: 3.7 and 4.2 both give 4, while
    // 3.4 gives 3.
    EXPECT_TRUE(grid.sameCase(Vector3D(3.7, 4.2, 1.95), Vector3D(4.2, 4.2, 2.0)));
    EXPECT_FALSE(grid.sameCase(Vector3D(3.4, 4.2, 1.95), Vector3D(4.2, 4.2, 2.0)));

    // Outside the array nothing happens.
    for (const Vector3D& p : {Vector3D(-0.5, 1, 1), Vector3D(10, 1, 1), Vector3D(1, 1, 5), Vector3D(1, 1, -0.05),
                              Vector3D(1e300, 1, 1), Vector3D(std::nan(""), 1, 1)})
        grid.addCase(brush, p);
    // A z of -0.05 is outside although it lies close to level 0. 1e300 and NaN have no int value,
    // so they have to be refused before any conversion.
    EXPECT_EQ(grid.getIndl().size(), 2u);

    grid.delCase(Vector3D(3.2, 4.9, 2.05));
    EXPECT_FALSE(grid.isListed(3, 4, 2));
    EXPECT_EQ(kind(3, 4, 2), 0);
    // Deleting the same cell again finds only the placeholder and must not remove another entry
    // from the list.
    grid.delCase(Vector3D(3.2, 4.9, 2.05));
    EXPECT_EQ(grid.getIndl().size(), 1u);
    std::ostringstream out;
    grid.writeCases(out);
    // Only listed cells are written, so the placeholder at level 2 is absent.
    EXPECT_EQ(out.str(), "@ ter_set: xmax: 10 ymax: 10 zmax: 5\n@ case: x: 3 y: 4 z: 1 s: 1 p: 2 text: \n");
    // A later placement reuses the placeholder.
    const Case* placeholder = grid.getCase(3, 4, 2);
    grid.addCase(brush, Vector3D(3, 4, 2));
    EXPECT_EQ(grid.getCase(3, 4, 2), placeholder);
    EXPECT_TRUE(grid.isListed(3, 4, 2));
}

TEST_F(TerrainEdit, PaintingCoversTheBoxPlaceholdersIncluded)
{
    make(8, 8, 4, 1, 6, 1, 6, 1);
    Texture paint;
    // The box reaches 0.5 to each side, from 2.5 to 3.5, so it covers one cell.
    grid.applyTexture(Vector3D(3, 3, 1), Vector3D(0.5, 0.5, 0.5), &paint);
    int painted = 0;
    for (const coord& c : grid.getIndl())
        painted += grid.getCase(c.x, c.y, c.z)->getTexture() == &paint;
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(grid.getCase(3, 3, 1)->getTexture(), &paint);

    grid.delCase(Vector3D(5, 5, 1));
    // The box now spans 3.5 to 6.5 in x and y and reaches level 1 from below. Cells 4 to 6 are
    // painted, and x 3 is just outside.
    grid.applyTexture(Vector3D(5, 5, 0), Vector3D(1.5, 1.5, 1.5), &paint);
    EXPECT_EQ(grid.getCase(5, 5, 1)->getTexture(), &paint) << "placeholder painted";
    EXPECT_EQ(grid.getCase(6, 6, 1)->getTexture(), &paint);
    EXPECT_EQ(grid.getCase(4, 4, 1)->getTexture(), &paint);
    EXPECT_EQ(grid.getCase(3, 4, 1)->getTexture(), nullptr);

    // A box far larger than the grid paints the grid once and stays quick.
    Texture all;
    // 1e12 does not fit an int, so the box has to be limited to the grid before its cells are
    // visited.
    grid.applyTexture(Vector3D(0, 0, 0), Vector3D(1e12, 1e12, 1e12), &all);
    for (const coord& c : grid.getIndl())
        EXPECT_EQ(grid.getCase(c.x, c.y, c.z)->getTexture(), &all);
}

TEST_F(TerrainEdit, TranslatingMovesWholeCellsThatStayInside)
{
    struct Row
    {
        Vector3D offset;
        int firstX;        // x of the row's first listed cell afterwards
        std::size_t count;  // listed cells afterwards
    };
    // The row starts at x 0 to 4 on level 1. An offset of 0.9 is cut to 0, and -1 pushes the first
    // cell out of the grid, leaving four. Two levels up gives 3, the highest index.
    const Row rows[] = {
        {{1, 0, 0}, 1, 5},
        {{0.9, 0, 0}, 0, 5},
        {{-1, 0, 0}, 0, 4},
        {{0, 0, 2}, 0, 5},
        {{0, 0, 9}, 0, 5},  // target above the array: nothing moves
    };
    for (const Row& r : rows) {
        // One of the two parts is zero in each row, so their sum is enough to tell the rows apart.
        SCOPED_TRACE(r.offset.X + r.offset.Z);
        grid.delAll();
        make(8, 3, 4, 0, 4, 1, 1, 1);
        grid.getCase(2, 1, 1)->pente(5);
        testsupport::CapturedErrors capture;
        grid.translateCases(r.offset);
        const std::string log = capture.end();
        EXPECT_NE(log.find("translate map"), std::string::npos);
        EXPECT_EQ(grid.getIndl().size(), r.count);
        // The comparison acts as a factor of 1 or 0: an offset of 2 gives level 3, while 9 is
        // cancelled and the level stays 1.
        const int tz = 1 + static_cast<int>(r.offset.Z) * (r.offset.Z < 5);
        EXPECT_TRUE(grid.isListed(r.firstX, 1, tz));
        for (const coord& c : grid.getIndl())
            EXPECT_EQ(kind(c.x, c.y, c.z), 1);
    }
    // The shape travels with its cell: the cell from x 2 is now at x 1.
    grid.delAll();
    make(8, 3, 4, 0, 4, 1, 1, 1);
    grid.getCase(2, 1, 1)->pente(5);
    testsupport::CapturedErrors capture;
    grid.translateCases(Vector3D(-1, 0, 0));
    capture.end();
    EXPECT_EQ(shape(1, 1, 1), 5);
    // The cells now fill x 0 to 3, so the slot the last one left holds a placeholder.
    EXPECT_EQ(kind(4, 1, 1), 0);
    EXPECT_FALSE(grid.isListed(4, 1, 1));
}

} // namespace

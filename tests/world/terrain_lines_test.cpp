/*
 * Checks how terrain text becomes a grid and how the grid is written back. Text goes through
 * read(), which feeds a token reader into readCases and returns the captured reports, and
 * written() gives the saved form to compare with it. The tests cover round trips, defaults for
 * omitted or bad values, repeated records, saving and loading files, and the collision buckets
 * laid out from the terrain size.
 */
#include "world/Case.h"
#include "world/FieldCollision.h"
#include "world/Grille.h"

#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

using testsupport::TempWorkDir;

namespace {

// Reads terrain text into a grid; returns what was reported on the error stream.
std::string read(Grille& g, const std::string& text, Gtexture* textures = nullptr)
{
    // This name is the prefix of the located reports, as in "terrain.txt:2:", which the hostile
    // rows look for.
    TokenReader in(text, "terrain.txt");
    testsupport::CapturedErrors capture;
    g.readCases(in, textures);
    return capture.end();
}

std::string written(const Grille& g)
{
    std::ostringstream out;
    g.writeCases(out);
    return out.str();
}

bool has(const std::string& log, const std::string& part) { return log.find(part) != std::string::npos; }

class TerrainLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::CapturedErrors capture;
        textures = new Gtexture();
        capture.end();
    }
    void TearDown() override
    {
        grid.delAll();
        textures->delAll();
        delete textures;
    }
    Grille grid;
    Gtexture* textures = nullptr;
};

TEST_F(TerrainLines, RoundTripKeepsEveryShapeKindAndTexture)
{
    std::string text = "@ ter_set: xmax: 20 ymax: 6 zmax: 4\n";
    for (int shape = -1; shape <= 11; ++shape) {
        text += "@ case: x: " + std::to_string(shape + 1) + " y: 2 z: 3 s: 1 p: " + std::to_string(shape);
        // Even shapes share one texture and shape 11 has none. In C++ -1 % 2 is -1, so the flat
        // shape takes the second branch and gets rock-1.jpg, just as the odd shapes get files of
        // their own.
        if (shape % 2 == 0)
            text += " text: data/textures/herbe.jpg";
        else if (shape != 11)
            text += " text: data/textures/rock" + std::to_string(shape) + ".jpg";
        text += "\n";
    }
    read(grid, text, textures);
    ASSERT_EQ(grid.getIndl().size(), 13u);
    const Case* herbe = grid.getCase(1, 2, 3);
    ASSERT_NE(herbe, nullptr);
    EXPECT_EQ(herbe->getPente(), 0);
    ASSERT_NE(herbe->getTexture(), nullptr);
    EXPECT_EQ(herbe->getTexture()->getChemin(), "data/textures/herbe.jpg");
    EXPECT_EQ(grid.getCase(12, 2, 3)->getTexture(), nullptr);
    EXPECT_EQ(grid.getCase(12, 2, 3)->getPos(), Vector3D(12, 2, 3));

    const std::string first = written(grid);
    // Equality with the input holds because the text is already in the writer's form: same key
    // order and spacing, all size keys given, cells in ascending x.
    EXPECT_EQ(first, text);

    Grille again;
    read(again, first, textures);
    EXPECT_EQ(written(again), first);
    for (int shape = -1; shape <= 11; ++shape) {
        const Case* a = grid.getCase(shape + 1, 2, 3);
        const Case* b = again.getCase(shape + 1, 2, 3);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPente(), a->getPente());
        EXPECT_EQ(b->getSorte(), 1);
        EXPECT_EQ(b->getTexture(), a->getTexture()) << "the same cached texture";
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(b->getVertex(v), a->getVertex(v));
    }
    // TearDown empties the fixture's grid and not this one, so it is emptied here while the cache
    // is still alive.
    again.delAll();
}

TEST_F(TerrainLines, KindBeforeShapeEndsAtKindOne)
{
    // The later p: key sets the kind to 1 along with the shape, so the 5 read just before it does
    // not last.
    read(grid, "@ ter_set: xmax: 10 ymax: 10 zmax: 10 @ case: x: 3 y: 4 z: 2 s: 5 p: 0 text: data/textures/herbe.jpg",
         textures);
    const Case* c = grid.getCase(3, 4, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getSorte(), 1);
    EXPECT_EQ(c->getPente(), 0);
    EXPECT_EQ(c->getTexture(), textures->getTexture("data/textures/herbe.jpg"));
}

TEST_F(TerrainLines, SizesKeysAndIndexesCarryOver)
{
    read(grid, "@ ter_set: zmax: 7\n@ case: x: 4 y: 5 z: 1 p: -1\n@ case: y: 6 z: 2 p: -1\n");
    // A size line that leaves out xmax and ymax gets 50 for each of them.
    EXPECT_EQ(grid.getSize(), (coord{50, 50, 7}));
    EXPECT_EQ(grid.getMaxes(), Vector3D(50, 50, 7));
    // The second record omits x: it takes the previous record's.
    ASSERT_NE(grid.getCase(4, 6, 2), nullptr);
    EXPECT_TRUE(grid.isListed(4, 6, 2));
}

TEST_F(TerrainLines, RepeatedRecordReplacesTheCellAndListsItOnce)
{
    read(grid, "@ ter_set: xmax: 5 ymax: 5 zmax: 5\n@ case: x: 1 y: 1 z: 1 s: 1 p: 2\n"
               "@ case: x: 1 y: 1 z: 1 s: 1 p: 3\n");
    ASSERT_EQ(grid.getIndl().size(), 1u);
    EXPECT_EQ(grid.getCase(1, 1, 1)->getPente(), 3);
}

TEST_F(TerrainLines, SavingAppendsAndTwiceSavedLoadsOneCellPerIndex)
{
    TempWorkDir dir("terrain-save");
    read(grid, "@ ter_set: xmax: 4 ymax: 3 zmax: 2 @ case: x: 1 y: 2 z: 1 s: 1 p: 5 @ case: x: 0 y: 0 z: 0 s: 1 p: -1");
    grid.delCase(Vector3D(0, 0, 0));
    {
        // The temporary stream closes at the end of this statement, so the line is on disk before
        // saveCases appends to the file.
        std::ofstream("map.txt") << "@ objet: x: 1\n";
    }
    grid.saveCases("map");
    grid.saveCases("map");
    std::ifstream in("map.txt");
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The deleted cell at 0 0 0 is not written. Each save adds its own size line, so loading
    // reports the second one, and the repeated cell falls on the same index.
    const std::string lines = "@ ter_set: xmax: 4 ymax: 3 zmax: 2\n@ case: x: 1 y: 2 z: 1 s: 1 p: 5\n";
    EXPECT_EQ(file, "@ objet: x: 1\n" + lines + lines);

    Grille loaded;
    testsupport::CapturedErrors capture;
    loaded.loadCases("map", nullptr);
    const std::string log = capture.end();
    EXPECT_TRUE(has(log, "the terrain size is set already")) << log;
    EXPECT_EQ(loaded.getIndl().size(), 1u);
    EXPECT_EQ(loaded.getCase(1, 2, 1)->getPente(), 5);
    loaded.delAll();
}

TEST_F(TerrainLines, MissingFileAndMissingSizeLeaveAnEmptyGrid)
{
    TempWorkDir dir("terrain-missing");
    testsupport::CapturedErrors capture;
    grid.loadCases("nowhere", nullptr);
    EXPECT_TRUE(has(capture.end(), "can't open file(terrain)"));
    EXPECT_TRUE(grid.getIndl().empty());
    EXPECT_TRUE(grid.getIndlfca().empty());

    // With no size line at all the terrain stays 0x0x0, so any cell lies outside; the fallback to
    // 50 belongs to size lines with missing or bad keys.
    const std::string log = read(grid, "@ case: x: 1 y: 1 z: 1 s: 1 p: -1");
    EXPECT_TRUE(grid.getIndl().empty());
    EXPECT_TRUE(has(log, "outside the terrain of 0x0x0")) << log;
    EXPECT_EQ(written(grid), "@ ter_set: xmax: 0 ymax: 0 zmax: 0\n");

    testsupport::CapturedErrors capture2;
    grid.saveCases("no/such/folder/map");
    EXPECT_TRUE(has(capture2.end(), "can't open file."));
}

// Hostile terrain lines: each gets a diagnostic naming the place and the
// documented default, never a crash or a runaway allocation.
TEST_F(TerrainLines, HostileLinesAreReportedAndSurvived)
{
    struct Row
    {
        const char* text;
        coord size;
        std::size_t cells;
        const char* diagnostic;
    };
    // A size outside 0..1024 falls back to 50 for that side alone. Sides of 1024 pass that check,
    // but together they make 1,073,741,824 cells, so all three go to 50. A number too long to hold
    // is reported like a word. Shape codes go to the nearest end, 99 to 11 and -40 to flat. A bad
    // x or a missing shape number still leaves a listed cell, while a position outside the terrain
    // drops it.
    const Row rows[] = {
        {"@ ter_set: xmax: 99999999 ymax: 4 zmax: 4", {50, 4, 4}, 0, "terrain.txt:1: terrain size xmax: 99999999 out of range"},
        {"@ ter_set: xmax: -3 ymax: 4 zmax: 4", {50, 4, 4}, 0, "out of range 0..1024; 50 used"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: -2147483648", {4, 4, 50}, 0, "zmax: -2147483648 out of range"},
        {"@ ter_set: xmax: 1024 ymax: 1024 zmax: 1024", {50, 50, 50}, 0, "is too large; 50 cells per side used"},
        {"@ ter_set: xmax: 99999999999999999999 ymax: 4 zmax: 4", {50, 4, 4}, 0, "needs a whole number"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4\n@ ter_set: xmax: 2 ymax: 2 zmax: 2\n@ case: x: 3 y: 3 z: 3 p: 1",
         {4, 4, 4}, 1, "terrain.txt:2: the terrain size is set already"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: 1 y: 1 z: 1 p: 99", {4, 4, 4}, 1, "shape code 99 unknown; shape 11 used"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: 1 y: 1 z: 1 p: -40", {4, 4, 4}, 1, "shape code -40 unknown; flat used"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: 4 y: 1 z: 1 p: 1", {4, 4, 4}, 0, "cell 4 1 1 lies outside"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: -1 y: 1 z: 1 p: 1", {4, 4, 4}, 0, "cell -1 1 1 lies outside"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: 1 y: 1 z: 2147483647", {4, 4, 4}, 0, "lies outside"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: one y: 1 z: 1 p: 1 @ case: x: 2 y: 2 z: 2 p: 0",
         {4, 4, 4}, 2, "\"x:\" needs a whole number, not \"one\""},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: 1 y: 1 z: 1 text: ../../etc/passwd", {4, 4, 4}, 1,
         "../../etc/passwd"},
        {"@ ter_set: xmax: 4 ymax: 4 zmax: 4 @ case: x: 1 y: 1 z: 1 p:", {4, 4, 4}, 1, "\"p:\" needs a whole number"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Grille g;
        const std::string log = read(g, r.text, textures);
        EXPECT_EQ(g.getSize(), r.size);
        EXPECT_EQ(g.getIndl().size(), r.cells);
        EXPECT_TRUE(has(log, r.diagnostic)) << log;
        // Whatever was read writes and reads back to the same lines.
        Grille back;
        read(back, written(g), textures);
        EXPECT_EQ(written(back), written(g));
        g.delAll();
        back.delAll();
    }
    // The refused texture path is not handed to the cache.
    EXPECT_EQ(textures->getTexture("../../etc/passwd"), nullptr);
}

TEST_F(TerrainLines, ReportsStopAfterAFewLines)
{
    std::string text = "@ ter_set: xmax: 2 ymax: 2 zmax: 2\n";
    // Each of these cells lies outside the 2x2x2 terrain, so without a limit the log would have at
    // least 500 lines.
    for (int i = 0; i < 500; ++i)
        text += "@ case: x: 9 y: 9 z: 9\n";
    const std::string log = read(grid, text);
    EXPECT_TRUE(has(log, "more problems in this terrain not reported"));
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 30);
}

TEST_F(TerrainLines, DefaultSizeGivesBucketsForEveryCell)
{
    read(grid, "@ ter_set: zmax: 50");
    const coord size = grid.getSize();
    ASSERT_EQ(size, (coord{50, 50, 50}));
    // Cells of row 0, of the last row and of the top levels all have a bucket
    // whose box holds them.
    for (int x = 0; x < size.x; ++x)
        for (int z = 0; z < size.z; ++z) {
            // One y is derived for each x and z, which makes 2,500 lookups instead of 125,000 and
            // still moves through the rows: x 3 and z 4 give y 25.
            const int y = (x * 7 + z) % size.y;
            const coord f = grid.fieldOfCase(x, y, z);
            const FieldCollision* field = grid.getField(f.x, f.y, f.z);
            ASSERT_NE(field, nullptr) << x << " " << y << " " << z;
            const Vector3D p = field->getPos(), t = field->getTaille();
            // t holds half sizes. Box borders in x fall on halves, such as 0.5 and 6.5, while
            // cells sit on whole numbers, so the strict comparison loses none. In z the position
            // is the floor of the box, hence the full height 2 * t.Z above it.
            EXPECT_TRUE(x > p.X - t.X && x < p.X + t.X) << x;
            EXPECT_TRUE(z >= p.Z && z < p.Z + 2 * t.Z) << z;
        }
    // In x and y a bucket holds six cells counted from 1: cells 1 to 6 are bucket 0, 7 to 12
    // bucket 1, 49 is in bucket 8, and cell 0 falls in bucket -1. In z the count starts from 0, so
    // 5 is in bucket 0 and 6 in bucket 1.
    EXPECT_EQ(grid.fieldOfCase(0, 0, 0), (coord{-1, -1, 0}));
    EXPECT_EQ(grid.fieldOfCase(1, 6, 5), (coord{0, 0, 0}));
    EXPECT_EQ(grid.fieldOfCase(7, 12, 6), (coord{1, 1, 1}));
    EXPECT_EQ(grid.fieldOfCase(49, 49, 49), (coord{8, 8, 8}));
    // Indexes -1 to 8 make ten buckets in x and in y, and 0 to 8 make nine in z.
    EXPECT_EQ(grid.getIndlfca().size(), 10u * 10u * 9u);
    const FieldCollision* first = grid.getField(0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPos(), Vector3D(3.5, 3.5, 0));
    EXPECT_EQ(first->getTaille(), Vector3D(3, 3, 3));
    EXPECT_EQ(first->getCote(), 3);
    EXPECT_EQ(grid.getField(9, 0, 0), nullptr);
}

} // namespace

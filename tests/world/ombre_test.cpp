/*
 * A shadow takes the place and width of its parent object, and with a grid set it drops to the
 * highest ground at or below that object. The first test covers a shadow without a grid. The
 * fixture then builds a small terrain from text, adds a crate, and moves a hero about while
 * checking where the shadow lands. Both the cells and the objects in the grid can carry it.
 */
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "world/Grille.h"
#include "world/Objet.h"
#include "world/Ombre.h"

#include "support/CapturedErrors.h"
#include "support/TerrainText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Ombre, DefaultsAndPlacementUnderItsObject)
{
    Ombre o;
    EXPECT_EQ(o.getPos(), Vector3D(0, 0, 0));
    EXPECT_EQ(o.getTaille(), Vector3D(0.5, 0.5, 0));
    o.placer();  // no object: stays where it was put
    EXPECT_EQ(o.getPos(), Vector3D(0, 0, 0));

    Objet hero;
    hero.setPos(Vector3D(12, -3, 4.5));
    hero.setTaille(Vector3D(0.3, 0.4, 0.9));
    o.setParent(&hero);
    o.placer();
    EXPECT_EQ(o.getPos(), Vector3D(12, -3, 4.5));
    // Width and depth come from the object, but its height of 0.9 is replaced by the constant
    // kLift.
    EXPECT_EQ(o.getTaille(), Vector3D(0.3, 0.4, Ombre::kLift));
    hero.setPos(Vector3D(1, 2, 0));  // it follows every frame
    o.placer();
    EXPECT_EQ(o.getPos(), Vector3D(1, 2, 0));
}

// A floor at level 1, a raised cell at level 3, a ramp from level 2 and a
// blocking crate whose top is at 2.
class OmbreOnGround : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::CapturedErrors capture;
        textures = std::make_unique<Gtexture>();
        // Cells are listed one by one after the flat field: a flat one at level 3 and a ramp at
        // level 2.
        TokenReader in(testsupport::gridLine(16, 16, 8) + testsupport::flatCells(1, 10, 1, 10) +
                           "@ case: x: 3 y: 3 z: 3 s: 1 p: -1\n@ case: x: 8 y: 5 z: 2 s: 1 p: 0\n",
                       "shadow.txt");
        grid.readCases(in, textures.get());
        crate.setType("objet");
        crate.setTaille(Vector3D(1, 1, 0.5));
        // The base is at 1 and the height size 0.5 counts twice, which puts the top at 1 + 2 * 0.5
        // = 2.
        crate.setPos(Vector3D(5, 8, 1));
        crate.setBlock(true);
        hero.setType("heros");
        hero.setTaille(Vector3D(0.3, 0.3, 0.9));
        // The hero blocks as well and stands in the grid, so the shadow must not settle on its own
        // parent.
        hero.setBlock(true);
        grid.addInst(&crate);
        grid.loadFields();
        capture.end();
        shadow.setParent(&hero);
        shadow.setSol(&grid);
    }
    void TearDown() override
    {
        // Both objects are members of the fixture, so they are taken out before the grid is
        // emptied.
        grid.findAndDeleteObj(&crate);
        grid.findAndDeleteObj(&hero);
        grid.delAll();
    }
    double shadowHeightUnder(Vector3D at)
    {
        // The hero leaves the grid while he is moved and returns at the new place. On the first
        // call he is not in it yet, so removing an absent object has to be harmless.
        grid.findAndDeleteObj(&hero);
        hero.setPos(at);
        grid.addInst(&hero);
        shadow.placer();
        EXPECT_DOUBLE_EQ(shadow.getPos().X, at.X);
        EXPECT_DOUBLE_EQ(shadow.getPos().Y, at.Y);
        return shadow.getPos().Z;
    }
    std::unique_ptr<Gtexture> textures;
    Grille grid;
    Objet crate;
    Objet hero;
    Ombre shadow;
};

TEST_F(OmbreOnGround, LiesOnTheGroundUnderTheHeroWhateverHisHeight)
{
    struct Case
    {
        const char* what;
        Vector3D hero;
        double shadow;
    };
    // Ground above the hero is ignored, so at height 2 under the raised cell he gets the floor at
    // 1. The ramp rises from 2 to 3, which makes 2.5 at its middle. Where nothing lies below, the
    // shadow keeps the hero's own height.
    const Case cases[] = {
        {"standing on the floor", {5, 5, 1}, 1},
        {"jumping over the floor", {5, 5, 4.2}, 1},
        {"standing a hair above the floor", {6.2, 4.7, 1.01}, 1},
        {"high over the raised cell", {3, 3, 6}, 3},
        {"under the raised cell", {3, 3, 2}, 1},
        {"over the middle of the ramp", {8, 5, 5}, 2.5},
        {"over the crate", {5.5, 8.5, 3}, 2},
        {"beside the crate", {6.5, 8.5, 3}, 1},
        {"nothing below: outside the floor", {14, 14, 5}, 5},
        {"nothing below: outside the grid", {-20, 40, 5}, 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(shadowHeightUnder(c.hero), c.shadow) << c.what;
}

TEST_F(OmbreOnGround, OnlyActiveBlockingObjectsCarryIt)
{
    // Either flag switched off alone drops the shadow to the floor at 1, and restoring both brings
    // it back to 2.
    crate.setBlock(false);
    EXPECT_DOUBLE_EQ(shadowHeightUnder(Vector3D(5, 8, 3)), 1);
    crate.setBlock(true);
    crate.setActive(false);
    EXPECT_DOUBLE_EQ(shadowHeightUnder(Vector3D(5, 8, 3)), 1);
    crate.setActive(true);
    EXPECT_DOUBLE_EQ(shadowHeightUnder(Vector3D(5, 8, 3)), 2);
    // Without a grid it stays at the base of its object.
    shadow.setSol(nullptr);
    EXPECT_DOUBLE_EQ(shadowHeightUnder(Vector3D(5, 8, 3)), 3);
}

} // namespace

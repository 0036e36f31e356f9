// The cheap box test the collision scan makes before the exact one: it may
// only leave out pairs the exact test finds apart, whatever their kinds.
#include "engine/TokenReader.h"
#include "world/Case.h"
#include "world/FieldCollision.h"
#include "world/Grille.h"
#include "world/Objet.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Objet> objet(const std::string& type, Vector3D pos, Vector3D taille)
{
    auto o = std::make_unique<Objet>();
    o->setType(type);
    o->setTaille(taille);
    o->setPos(pos);
    return o;
}

// Pairs of kinds and places, boxes touching or apart by a little on each axis.
TEST(CollisionPrecheck, LeavesOutOnlyPairsTheExactTestFindsApart)
{
    const char* kinds[] = {"", "block", "heros", "monstre", "camera", "rock", "eau", "decor"};
    const Vector3D tailles[] = {Vector3D(0.3, 0.3, 0.4), Vector3D(1, 1, 0.5), Vector3D(0.5, 2, 1)};
    int apart = 0, checked = 0;
    for (const char* ka : kinds)
        for (const char* kb : kinds)
            for (const Vector3D& ta : tailles)
                for (const Vector3D& tb : tailles)
                    for (double d = -3.0; d <= 3.0; d += 0.35) {
                        const auto a = objet(ka, Vector3D(5, 5, 1), ta);
                        const auto b = objet(kb, Vector3D(5 + d, 5 - 0.6 * d, 1 + 0.4 * d), tb);
                        const bool exact = a->collision(b.get());
                        if (!a->peutToucher(b.get())) {
                            ++apart;
                            EXPECT_FALSE(exact) << ka << " / " << kb << " at " << d;
                        }
                        ++checked;
                    }
    EXPECT_GT(apart, checked / 4);  // the cheap test does leave pairs out
}

// A rock reaches a hero by distance, beyond its box: the scan still finds it
// in the bucket, and the hero is stopped.
TEST(CollisionPrecheck, ARockStillStopsAHeroOutsideItsBox)
{
    const auto rock = objet("rock", Vector3D(5, 5, 1), Vector3D(1, 1, 1));
    rock->setBlock(true);
    const auto hero = objet("heros", Vector3D(6.6, 5, 1), Vector3D(0.3, 0.3, 0.4));
    ASSERT_TRUE(hero->collision(rock.get()));
    FieldCollision field;
    field.addInstance(rock.get());
    EXPECT_FALSE(field.move_okay(hero.get()));
    // Further away it lets the hero be.
    hero->setPos(Vector3D(7.2, 5, 1));
    EXPECT_TRUE(field.move_okay(hero.get()));
}

// Plain boxes: the scan, the list of colliding objects and the any-test agree
// with the exact test, near and far.
TEST(CollisionPrecheck, GridScansAgreeWithTheExactTest)
{
    Grille grid;
    std::ostringstream t;
    t << "@ ter_set: xmax: 16 ymax: 16 zmax: 4\n";
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            t << "@ case: x: " << x << " y: " << y << " z: 0 s: 1 p: -1\n";
    TokenReader in(t.str(), "terrain");
    testing::internal::CaptureStderr();
    grid.readCases(in, nullptr);
    grid.loadFields();
    testing::internal::GetCapturedStderr();
    std::vector<std::unique_ptr<Objet>> objets;
    for (int i = 0; i < 12; ++i) {
        objets.push_back(objet("block", Vector3D(3 + 0.5 * i, 4, 1), Vector3D(0.3, 0.3, 0.4)));
        objets.back()->setBlock(i % 3 != 0);
        grid.addInst(objets.back().get());
    }
    const auto mover = objet("", Vector3D(5.1, 4.2, 1), Vector3D(0.4, 0.4, 0.4));
    std::vector<Objet*> attendu, bloquants;
    for (const auto& o : objets)
        if (mover->collision(o.get())) {
            attendu.push_back(o.get());
            if (o->getBlock())
                bloquants.push_back(o.get());
        }
    ASSERT_FALSE(attendu.empty());
    std::vector<Objet*> found{nullptr, nullptr, nullptr};  // emptied first
    grid.objCol(mover.get(), false, found);
    EXPECT_EQ(found, attendu);
    EXPECT_EQ(grid.objCol(mover.get(), true), bloquants);
    EXPECT_EQ(grid.toucheBloquant(mover.get()), !bloquants.empty());
    mover->setPos(Vector3D(20, 20, 1));
    EXPECT_TRUE(grid.objCol(mover.get(), false).empty());
    EXPECT_FALSE(grid.toucheBloquant(mover.get()));
    for (const auto& o : objets)
        grid.findAndDeleteObj(o.get());
    grid.delAll();
}

} // namespace

namespace {

// Whether some cell of the bucket refuses o, asking every cell.
bool uneCaseRefuse(FieldCollision& field, Objet& o)
{
    for (Case* c : field.casesRef())
        if (c != nullptr && !c->move_okay(&o))
            return true;
    return false;
}

} // namespace

// The contact test passes over the cells lying beside the mover without
// asking them: over flat cells, ramps, corners and hollows, at every place
// and height, it refuses exactly where one of its cells refuses.
TEST(CollisionPrecheck, CellsBesideTheMoverAreSkippedOnlyWhereTheyCannotRefuse)
{
    Grille grid;
    std::ostringstream t;
    t << "@ ter_set: xmax: 12 ymax: 12 zmax: 4\n";
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            t << "@ case: x: " << x << " y: " << y << " z: " << (x > 5 ? 1 : 0) << " s: 1 p: " << ((x + 2 * y) % 13) - 1
              << "\n";
    TokenReader in(t.str(), "terrain");
    testing::internal::CaptureStderr();
    grid.readCases(in, nullptr);
    grid.loadFields();
    testing::internal::GetCapturedStderr();
    Objet o;
    o.setType("block");
    o.setTaille(Vector3D(0.3, 0.3, 0.4));
    int refus = 0, essais = 0;
    for (double x = 0.05; x < 11; x += 0.37)
        for (double y = 0.1; y < 11; y += 0.41)
            for (double z : {-0.2, 0.1, 0.45, 0.8, 1.3}) {
                o.setPos(Vector3D(x, y, z));
                coord from, to;
                grid.fieldRange(o.getPos(), o.getTaille(), from, to);
                for (int i = from.x; i <= to.x; ++i)
                    for (int j = from.y; j <= to.y; ++j)
                        for (int k = from.z; k <= to.z; ++k)
                            if (FieldCollision* f = grid.getField(i, j, k)) {
                                const bool attendu = !uneCaseRefuse(*f, o);
                                EXPECT_EQ(f->move_okay(&o), attendu) << x << " " << y << " " << z;
                                refus += attendu ? 0 : 1;
                                ++essais;
                            }
            }
    EXPECT_GT(refus, essais / 20) << "the terrain does refuse the mover in places";
    EXPECT_LT(refus, essais) << "and lets it be elsewhere";
}

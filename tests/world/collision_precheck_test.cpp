// The cheap box test the collision scan makes before the exact one: it may
// only leave out pairs the exact test finds apart, whatever their kinds.
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "world/Case.h"
#include "world/FieldCollision.h"
#include "world/Grille.h"
#include "world/Objet.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    testsupport::CapturedErrors capture;
    grid.readCases(in, nullptr);
    grid.loadFields();
    capture.end();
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
    testsupport::CapturedErrors capture;
    grid.readCases(in, nullptr);
    grid.loadFields();
    capture.end();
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

namespace {

// A hero that records the ground it is told it walks on.
class Marcheur : public Objet
{
public:
    Marcheur()
    {
        setType("heros");
        setID(1);
        setTaille(Vector3D(0.3, 0.3, 0.6));
    }
    void specific(Objet* o, int lequel) override
    {
        if (lequel == 2)
            sols.push_back(o != nullptr ? o->getType() : "");
    }
    std::vector<std::string> sols;
};

// What the contact test must answer for the cells of a bucket: the first
// cell, in the bucket's order, that refuses o, and the ground it gives.
bool premierRefus(const FieldCollision& field, Objet& o, std::string& sol)
{
    for (Case* c : field.casesRef())
        if (c != nullptr && !c->move_okay(&o)) {
            sol = c->getTexture() != nullptr ? c->getTexture()->getChemin() : "objet";
            return true;
        }
    return false;
}

} // namespace

// Where several cells of a bucket refuse the mover (layers over one another,
// a free-form piece across them), the one met first in the bucket's order
// answers, at every place (on the edges of cells, outside them all, nowhere),
// also once more cells have joined the bucket.
TEST(CollisionPrecheck, TheFirstRefusingCellOfTheBucketAnswers)
{
    testsupport::CapturedErrors capture;
    Texture bas, haut, libre;
    bas.load("tests/bas");
    haut.load("tests/haut");
    libre.load("tests/libre");
    capture.end();
    std::vector<std::unique_ptr<Case>> cells;
    auto cellule = [&](Vector3D pos, int forme, Texture* t) {
        cells.push_back(std::make_unique<Case>(1));
        cells.back()->adjPos(pos);
        cells.back()->pente(forme);
        cells.back()->setTexture(t);
        return cells.back().get();
    };
    // Two layers of 7 x 7 cells: flat ones at 1, shaped ones at 0.8; the
    // order mixes the layers and the places.
    std::vector<Case*> ordre;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) {
            ordre.push_back(cellule(Vector3D(x, y, 1), -1, &bas));
            ordre.push_back(cellule(Vector3D(x, y, 0.8), (x + 2 * y) % 12 - 1, (x + y) % 3 ? &haut : nullptr));
        }
    for (std::size_t i = 0; i < ordre.size(); ++i)
        std::swap(ordre[i], ordre[(i * 37 + 11) % ordre.size()]);
    FieldCollision field;
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        field.addCase(ordre[i]);
        if (i == ordre.size() / 2) {
            field.addCase(nullptr);
            // A free-form piece across several cells.
            cells.push_back(std::make_unique<Case>(1));
            Case* piece = cells.back().get();
            for (const Vector3D& c : {Vector3D(1.2, 1.1, 0.9), Vector3D(4.7, 1.3, 1.1), Vector3D(4.6, 4.4, 1.2),
                                      Vector3D(1.3, 4.2, 0.9)})
                piece->addCoord(c);
            piece->setTexture(&libre);
            field.addCase(piece);
        }
    }
    Marcheur o;
    int refus = 0, essais = 0;
    std::vector<std::string> solsVus;
    auto essayer = [&](double x, double y, double z) {
        o.setPos(Vector3D(x, y, z));
        o.sols.clear();
        std::string attendu;
        const bool refuse = premierRefus(field, o, attendu);
        EXPECT_EQ(field.move_okay(&o), !refuse) << x << " " << y << " " << z;
        if (refuse) {
            ASSERT_EQ(o.sols.size(), 1u) << x << " " << y << " " << z;
            EXPECT_EQ(o.sols[0], attendu) << x << " " << y << " " << z;
            if (std::find(solsVus.begin(), solsVus.end(), attendu) == solsVus.end())
                solsVus.push_back(attendu);
        } else {
            EXPECT_TRUE(o.sols.empty());
        }
        refus += refuse ? 1 : 0;
        ++essais;
    };
    const double nan = std::nan("");
    for (int pass = 0; pass < 2; ++pass) {
        for (double x = -1.5; x <= 8; x += 0.25)
            for (double y = -1.5; y <= 8; y += 0.3125)
                for (double z : {0.1, 0.5, 0.85, 1.5})
                    essayer(x, y, z);
        essayer(nan, 2, 0.5);
        essayer(2, nan, 0.5);
        // More cells join: a third layer, beside and over the others.
        for (int x = 3; x < 10 && pass == 0; ++x)
            field.addCase(cellule(Vector3D(x, 2, 0.6), 2, &libre));
    }
    EXPECT_GT(refus, essais / 10);
    EXPECT_LT(refus, essais);
    EXPECT_EQ(solsVus.size(), 4u) << "each texture, and none, is met first somewhere";
}

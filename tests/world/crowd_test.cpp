// Monsters crowded on one spot, as a hostile map stacks them: what a frame of
// their moves costs, counted in the collision tests the movers ask, grows with
// the crowd and not with its square; and among them a monster that lands on a
// hero still slides off him, a hero that lands on a monster off it.
#include "world/FieldCollision.h"
#include "world/Grille.h"
#include "world/Objet.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"

#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/TerrainText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// Every collision test a mover of the crowd asks.
std::uint64_t g_testsDeFoule = 0;

class Compte : public Objet
{
public:
    Compte(const std::string& type, Vector3D pos, Vector3D taille)
    {
        setType(type);
        setTaille(taille);
        setPos(pos);
        setPhysik(true);
        updateTime(1.0);
        lastAddInstance.reset();
    }
    bool collision(Objet* o) override
    {
        ++g_testsDeFoule;
        return Objet::collision(o);
    }
};

// A 16 x 16 x 10 grid with a floor at level 1 over cells 1 to 14.
class Foule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
        testsupport::CapturedErrors capture;
        const std::string text = testsupport::gridLine(16, 16, 10) + testsupport::flatCells(1, 14, 1, 14, 1);
        TokenReader in(text, "foule.txt");
        grid.readCases(in, &textures);
        grid.loadFields();
        capture.end();
    }
    void TearDown() override
    {
        for (auto& o : objets)
            grid.findAndDeleteObj(o.get());
        grid.killInfos();
        grid.delAll();
        GTemps::setClock(nullptr);
    }
    Compte* ajouter(const std::string& type, Vector3D pos, Vector3D taille)
    {
        testsupport::CapturedErrors capture;
        objets.push_back(std::make_unique<Compte>(type, pos, taille));
        grid.addInst(objets.back().get());
        capture.end();
        return objets.back().get();
    }
    // n slimes' bodies at one spot, standing on the floor.
    void foule(int n)
    {
        for (int i = 0; i < n; ++i)
            ajouter("monstre", Vector3D(7.2, 7.3, 1), Vector3D(0.35, 0.35, 0.375))->setID(100 + i);
    }
    // One frame of moves of every object, 15 ms long; the tests the movers asked.
    std::uint64_t frame()
    {
        g_now += 15;
        const std::uint64_t avant = g_testsDeFoule;
        testsupport::CapturedErrors capture;
        for (auto& o : objets)
            grid.applyMove(o.get(), false);
        capture.end();
        return g_testsDeFoule - avant;
    }

    Gtexture textures;
    Grille grid;
    std::vector<std::unique_ptr<Compte>> objets;
};

// Each landing monster of the crowd looked for a hero under it among all the
// others: n monsters asked n x n tests a frame (10,000 took 47 s a frame).
TEST_F(Foule, ACrowdsFrameAsksCollisionTestsInProportionToTheCrowd)
{
    const struct
    {
        const char* nom;
        bool heros;  // a hero stands in the middle of the crowd
    } cas[] = {{"monsters alone", false}, {"a hero among them", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        std::uint64_t tests[2] = {};
        const int tailles[2] = {40, 400};
        for (int k = 0; k < 2; ++k) {
            TearDown();
            objets.clear();
            SetUp();
            if (c.heros)
                ajouter("heros", Vector3D(7.2, 7.3, 1), Vector3D(0.3, 0.3, 0.4))->setID(1);
            foule(tailles[k]);
            frame();
            tests[k] = frame() + frame();
            EXPECT_GT(tests[k], 0u);
        }
        // Ten times the crowd, at most about ten times the tests (its square
        // would be a hundred).
        EXPECT_LE(tests[1], tests[0] * 12) << tests[0] << " tests for 40 monsters, " << tests[1] << " for 400";
    }
}

// The slides still happen in a crowd: a monster that lands on a hero's head
// slides off him, a hero that lands on a monster's back off it, while a
// crowd of monsters stands in the same buckets; a hero taken out of the
// buckets is no longer slid off (a monster landing on a block where he
// stands stays there).
TEST_F(Foule, InACrowdASlideOffAHeroOrAMonsterStillHappens)
{
    const struct
    {
        const char* nom;
        bool monstreSurHeros;  // else a hero on a monster
        bool herosRetire;      // the hero was taken out of the buckets
        bool glisse;
    } cas[] = {
        {"a monster landed on a hero", true, false, true},
        {"a hero landed on a monster", false, false, true},
        {"a monster landed where a hero was taken out", true, true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        objets.clear();
        SetUp();
        foule(60);  // beside the two, in the same buckets
        const Vector3D bas(8.5, 8.5, 1), haut(8.6, 8.5, 1.8);
        Compte* heros = ajouter("heros", c.monstreSurHeros ? bas : haut, Vector3D(0.3, 0.3, 0.4));
        heros->setID(1);
        Compte* monstre =
            ajouter("monstre", c.monstreSurHeros ? haut : bas, Vector3D(0.35, 0.35, c.monstreSurHeros ? 0.375 : 0.4));
        monstre->setID(99);
        if (c.herosRetire) {
            // Still standing there, out of the buckets, inside a block the
            // monster lands on instead.
            grid.findAndDeleteObj(heros);
            ajouter("block", bas, Vector3D(0.3, 0.3, 0.4))->setPhysik(false);
        }
        Compte* dessus = c.monstreSurHeros ? monstre : heros;
        const Vector3D avant = dessus->getPos();
        g_now += 15;
        testsupport::CapturedErrors capture;
        grid.applyMove(dessus, false);
        capture.end();
        const Vector3D apres = dessus->getPos();
        // Sliding moves it sideways, away from the middle of what it stood on (+x here).
        if (c.glisse)
            EXPECT_GT(apres.X, avant.X + 0.1) << apres.X;
        else
            EXPECT_NEAR(apres.X, avant.X, 1e-9);
    }
}

} // namespace

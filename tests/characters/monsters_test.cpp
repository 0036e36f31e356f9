// The monster kinds without a window: target choice, decision steps, hops,
// flights, splits, groans, rockets, loot and their object lines, on a fake
// clock, a fixed frame factor and a seeded random source.
#include "characters/Angrybird.h"
#include "characters/Bird.h"
#include "characters/CharacterTypes.h"
#include "characters/Fish.h"
#include "characters/Monster.h"
#include "characters/NPC.h"
#include "characters/Redslime.h"
#include "characters/Slime.h"
#include "characters/Statue.h"
#include "characters/Zombie.h"

#include "engine/GTemps.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "world/Dommage.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// A hero as the monsters see him: type "heros", a position and a life.
class Hero : public Objet
{
public:
    explicit Hero(Vector3D pos, int vie = 3)
    {
        setType("heros");
        setPos(pos);
        setVie(vie);
    }
};

class MonstersTest : public ::testing::Test
{
protected:
    MonstersTest()
    {
        GTemps::setClock(&fakeClock);
        g_now = 100000;
        std::srand(1234);
    }
    ~MonstersTest() override { GTemps::setClock(nullptr); }

    static void attendre(unsigned ms) { g_now += ms; }
    // A monster of class T at pos, its frame factor 1.
    template <class T>
    static std::unique_ptr<T> creer(Vector3D pos = Vector3D(0, 0, 1))
    {
        auto m = std::make_unique<T>();
        m->setPos(pos);
        m->updateTime(1.0);
        return m;
    }
    static double longueur(const Vector3D& v) { return v.length(); }
};

// ---- Target choice ----------------------------------------------------------------------

TEST_F(MonstersTest, DetectionBoundariesOfTheMonster)
{
    // A hero is taken strictly inside the radius (10) and the height band (2).
    const struct
    {
        const char* nom;
        Vector3D decalage;
        int vie;
        bool pris;
    } cas[] = {
        {"inside", {9.99, 0, 0}, 3, true},
        {"exactly at the radius", {10, 0, 0}, 3, false},
        {"beyond the radius", {10.5, 0, 0}, 3, false},
        {"just below the band", {0, 0, 1.99}, 3, true},
        {"exactly 2 higher", {0, 0, 2}, 3, false},
        {"exactly 2 lower", {0, 0, -2}, 3, false},
        {"dead hero", {3, 0, 0}, 0, false},
        {"diagonal inside", {6, 7.9, 0}, 3, true},
    };
    for (const auto& c : cas) {
        auto m = creer<Monster>(Vector3D(0, 0, 5));
        Hero h(Vector3D(0, 0, 5) + c.decalage, c.vie);
        m->checkDetect(&h);
        EXPECT_EQ(m->getCible() == &h, c.pris) << c.nom;
        EXPECT_EQ(m->getDetecte(), c.pris) << c.nom;
    }

    // A target is kept at exactly the radius and exactly 2 higher, lost beyond.
    const struct
    {
        const char* nom;
        Vector3D ou;
        bool garde;
    } suite[] = {
        {"at the radius", {10, 0, 5}, true},
        {"beyond the radius", {10.01, 0, 5}, false},
        {"exactly 2 higher", {0, 0, 7}, true},
        {"above the band", {0, 0, 7.01}, false},
    };
    for (const auto& c : suite) {
        auto m = creer<Monster>(Vector3D(0, 0, 5));
        Hero h(Vector3D(1, 0, 5));
        m->checkDetect(&h);
        m->agir();  // the notice: hunting from now on
        ASSERT_TRUE(m->getAttaque());
        h.setPos(c.ou);
        m->checkDetect(&h);
        EXPECT_EQ(m->getCible() == &h, c.garde) << c.nom;
        EXPECT_EQ(m->getAttaque(), c.garde) << c.nom;
    }
}

TEST_F(MonstersTest, NearerOfTwoHeroesWinsAndAFartherNeverReplaces)
{
    auto m = creer<Monster>();
    Hero loin(Vector3D(6, 0, 1));
    Hero pres(Vector3D(0, 3, 1));
    m->checkDetect(&loin);
    EXPECT_EQ(m->getCible(), &loin);
    m->checkDetect(&pres);
    EXPECT_EQ(m->getCible(), &pres);
    m->checkDetect(&loin);
    EXPECT_EQ(m->getCible(), &pres);

    // A target that is not a hero (from the map's "cible:") is dropped.
    Objet porte;
    porte.setType("porte");
    m->giveCible(&porte);
    Hero mort(Vector3D(1, 0, 1), 0);
    m->checkDetect(&mort);
    EXPECT_EQ(m->getCible(), nullptr);
}

TEST_F(MonstersTest, ChaseThenPauseAfterContact)
{
    auto m = creer<Monster>(Vector3D(0, 0, 1));
    Hero h(Vector3D(3, 4, 1));
    // Detection and the notice step: no movement is chosen yet.
    m->specific(&h, 1);
    EXPECT_TRUE(m->getAttaque());
    EXPECT_EQ(m->getDir().length(), 0);

    // 2000 ms after the last contact (the construction) the monster runs at
    // the hero, at two thirds of its speed, facing him.
    attendre(2000);
    m->specific(&h, 1);
    EXPECT_NEAR(m->getDir().X, 0.6 / 1.5, 1e-9);
    EXPECT_NEAR(m->getDir().Y, 0.8 / 1.5, 1e-9);
    EXPECT_NEAR(m->getRZ(), std::acos(0.6) * 57.2957795, 1e-6);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m->nextmove[i]);
    m->applyMove(1, 0, 0);
    m->applyMove(0, 1, 0);
    EXPECT_NEAR(m->getPos().X, 0.1 * 0.6 / 1.5, 1e-9);
    EXPECT_NEAR(m->getPos().Y, 0.1 * 0.8 / 1.5, 1e-9);

    // A contact: no chase for 2000 ms (the wander step goes on meanwhile).
    m->setDirecteur(Vector3D(0, 0, 0));
    m->specific(&h, 0);
    attendre(1999);
    m->setPos(Vector3D(0, 0, 1));
    m->specific(&h, 1);
    // Meanwhile it wanders: a pause (no way) or a walk at half its speed.
    const double pendant = m->getDir().length();
    EXPECT_TRUE(pendant == 0 || std::fabs(pendant - 0.5) < 1e-9) << pendant;
    attendre(1);
    m->specific(&h, 1);
    EXPECT_NEAR(m->getDir().length(), 1 / 1.5, 1e-9);

    // Within 0.5 units it stands, still facing the hero, requests kept.
    h.setPos(Vector3D(0.3, 0.3, 1));
    m->specific(&h, 1);
    EXPECT_EQ(m->getDir().length(), 0);
    EXPECT_NEAR(m->getRZ(), 45, 1e-6);
    EXPECT_TRUE(m->nextmove[0] && m->nextmove[3]);

    // Straight above: no horizontal way, no NaN.
    h.setPos(Vector3D(0, 0, 2.5));
    m->specific(&h, 1);
    EXPECT_EQ(m->getDir().length(), 0);
    EXPECT_FALSE(std::isnan(m->getRZ()));
}

// ---- Wander steps ---------------------------------------------------------------------------

TEST_F(MonstersTest, WanderStepsDrawInOrderAndPauseThreeTimesInEleven)
{
    // The draws of one step, in order: its length, the pause roll, then two
    // offsets (the second gives x, the first y), again while both are 0.
    std::srand(77);
    auto m = creer<Monster>(Vector3D(5, 5, 1));
    int pauses = 0;
    const int pas = 1100;
    for (int i = 0; i < pas; ++i) {
        // What the step must draw, replayed from the same seed position.
        const unsigned graine = static_cast<unsigned>(1000 + i);
        std::srand(graine);
        myIntRand(1500, 2500);  // the step's length
        const bool pause = myIntRand(0, 10) <= 2;
        int a = 0, b = 0;
        if (!pause) {
            do {
                a = myIntRand(-2, 2);
                b = myIntRand(-2, 2);
            } while (a == 0 && b == 0);
        }
        std::srand(graine);
        attendre(2500);
        m->agir();
        ASSERT_EQ(m->getNextChill(), pause) << i;
        if (pause) {
            ++pauses;
            EXPECT_EQ(m->getDir().length(), 0) << i;
            EXPECT_FALSE(m->nextmove[0] || m->nextmove[1] || m->nextmove[2] || m->nextmove[3]) << i;
        } else {
            Vector3D attendu(b, a, 0);
            attendu.normalize();
            EXPECT_NEAR(m->getDir().X, attendu.X / 2, 1e-9) << i;
            EXPECT_NEAR(m->getDir().Y, attendu.Y / 2, 1e-9) << i;
            EXPECT_TRUE(m->nextmove[0] && m->nextmove[1] && m->nextmove[2] && m->nextmove[3]) << i;
        }
    }
    // 3 in 11 of 1100 steps is 300.
    EXPECT_GT(pauses, 240);
    EXPECT_LT(pauses, 360);
}

TEST_F(MonstersTest, WanderStepWaitsForItsLength)
{
    std::srand(5);
    auto m = creer<Monster>(Vector3D(5, 5, 1));
    attendre(2500);
    m->agir();  // a first step of 1500..2500 ms begins
    const bool flags = m->nextmove[0];
    attendre(1499);
    m->setDirecteur(Vector3D(0.25, 0, 0));
    m->agir();
    EXPECT_EQ(m->getDir().X, 0.25) << "inside its step, the direction stays as it is";
    EXPECT_EQ(m->nextmove[0], flags);
}

// ---- Slimes and the statue ----------------------------------------------------------------------

TEST_F(MonstersTest, SlimeHopsTowardsItsTargetEvery2000Ms)
{
    auto s = creer<Slime>(Vector3D(0, 0, 1));
    Hero h(Vector3D(4, 0, 1));
    s->specific(&h, 1);  // target choice only
    EXPECT_TRUE(s->getDetecte());
    EXPECT_FALSE(s->getAttaque());
    attendre(2000);
    s->specific(nullptr, 3);  // the detection frame: only the cry
    EXPECT_TRUE(s->getAttaque());
    EXPECT_FALSE(s->getEjecte());

    // The next frame hops at once (its hop stopwatch counts from the start).
    s->specific(nullptr, 3);
    EXPECT_TRUE(s->getEjecte());
    EXPECT_TRUE(s->needSend);
    EXPECT_NEAR(s->getDir().X, 1 / 1.5, 1e-9);
    EXPECT_NEAR(s->getDir().Z, 0.5, 1e-9);
    EXPECT_NEAR(s->getVit().Z, 0.15, 1e-9);
    EXPECT_EQ(s->getTimeJump(), 2000);

    // Landing ends the hop where it is; between hops it does not slide.
    s->atterir("terre");
    EXPECT_EQ(s->getDir().length(), 0);
    attendre(1999);
    s->specific(nullptr, 3);
    EXPECT_FALSE(s->getEjecte());
    EXPECT_EQ(s->getDir().length(), 0);
    attendre(1);
    s->specific(nullptr, 3);
    EXPECT_TRUE(s->getEjecte());

    // A target within 0.5: straight up.
    s->atterir("terre");
    h.setPos(Vector3D(0.2, 0, 1));
    attendre(2000);
    s->specific(nullptr, 3);
    EXPECT_TRUE(s->getEjecte());
    EXPECT_EQ(s->getDir().X, 0);
    EXPECT_EQ(s->getDir().Y, 0);
    EXPECT_NEAR(s->getDir().Z, 0.5, 1e-9);
}

TEST_F(MonstersTest, SlimeWanderHopsOnlyWhenANewPointIsDrawn)
{
    std::srand(3);
    auto s = creer<Slime>(Vector3D(5, 5, 1));
    int hops = 0, pauses = 0;
    for (int i = 0; i < 200; ++i) {
        attendre(2500);
        s->atterir("terre");
        s->specific(nullptr, 3);  // a new point or a pause
        if (s->getNextChill()) {
            ++pauses;
            EXPECT_FALSE(s->getEjecte()) << i;
            continue;
        }
        if (s->getEjecte()) {
            ++hops;
            EXPECT_EQ(s->getTimeJump(), 4000);
        }
        // Frames inside the step never hop.
        s->atterir("terre");
        s->specific(nullptr, 3);
        EXPECT_FALSE(s->getEjecte()) << i;
    }
    EXPECT_GT(hops, 0);
    EXPECT_GT(pauses, 0);
}

TEST_F(MonstersTest, FrozenOrDeadSlimesIgnoreTheirCodes)
{
    auto s = creer<Slime>();
    s->freez(true);
    s->specific(nullptr, 4);
    EXPECT_FALSE(s->getEjecte()) << "a frozen slime never hops";
    s->freez(false);
    s->specific(nullptr, 4);
    EXPECT_TRUE(s->getEjecte());

    auto mort = creer<Slime>();
    mort->setVie(0);
    for (int code : {4, 10, 20}) {
        mort->specific(nullptr, code);
    }
    EXPECT_FALSE(mort->getEjecte());
    EXPECT_EQ(mort->getRangeDetect(), 10);
    // The loot question: true once per death; code 20 of a reviver re-arms it.
    EXPECT_TRUE(mort->specificBool(1));
    EXPECT_FALSE(mort->specificBool(1));
    mort->setVie(2);
    mort->specific(nullptr, 10);
    mort->specific(nullptr, 20);
    EXPECT_EQ(mort->getRangeDetect(), 200);
    mort->setVie(0);
    EXPECT_TRUE(mort->specificBool(1));
    EXPECT_FALSE(mort->specificBool(2)) << "a slime is never removed";
}

TEST_F(MonstersTest, HitsInsideTheHurtWindowCostNothing)
{
    const struct
    {
        const char* nom;
        std::unique_ptr<Monster> m;
        unsigned fenetre;
    } cas[] = {
        {"monster", creer<Monster>(), 1000}, {"slime", creer<Slime>(), 1000}, {"fish", creer<Fish>(), 1000},
        {"bird", creer<Bird>(), 1000},       {"zombie", creer<Zombie>(), 500},
    };
    for (const auto& c : cas) {
        c.m->setVie(3);
        c.m->perdreVie(1);
        EXPECT_EQ(c.m->getVie(), 2) << c.nom;
        attendre(c.fenetre - 1);
        c.m->perdreVie(1);
        EXPECT_EQ(c.m->getVie(), 2) << c.nom;
        attendre(1);
        c.m->perdreVie(2);
        EXPECT_EQ(c.m->getVie(), 0) << c.nom;
        EXPECT_FALSE(c.m->getBlock()) << c.nom << ": a corpse does not block";
        attendre(5000);
    }
}

TEST_F(MonstersTest, KnockBackAwayFromTheTargetNeverGivesNaN)
{
    auto m = creer<Monster>(Vector3D(0, 0, 1));
    Hero h(Vector3D(0, 0, 1));  // same place: zero distance
    m->giveCible(&h);
    m->perdreVie(1);
    EXPECT_TRUE(m->getEjecte());
    EXPECT_FALSE(std::isnan(m->getDir().X) || std::isnan(m->getDir().Y) || std::isnan(m->getDir().Z));
    EXPECT_NEAR(m->getDir().Z, 0.5, 1e-9);

    auto s = creer<Slime>(Vector3D(0, 0, 1));
    h.setPos(Vector3D(0, 0, 3));  // straight above
    s->giveCible(&h);
    s->perdreVie(1);
    EXPECT_FALSE(std::isnan(s->getDir().X) || std::isnan(s->getDir().Y));

    // Beside the target: thrown straight away from it.
    auto b = creer<Monster>(Vector3D(2, 0, 1));
    h.setPos(Vector3D(0, 0, 1));
    b->giveCible(&h);
    b->perdreVie(1);
    EXPECT_NEAR(b->getDir().X, 1, 1e-9);
    // The monster's own knock-back is refused inside the hurt window.
    b->atterir("terre");
    b->ejecter(Vector3D(5, 0, 1));
    EXPECT_FALSE(b->getEjecte());
}

TEST_F(MonstersTest, StatueHopsAfter500ThenEvery2000AndIgnoresDamageZones)
{
    auto s = creer<Statue>(Vector3D(0, 0, 1));
    EXPECT_EQ(s->getVie(), 1);
    // No target: it never moves nor hops.
    attendre(5000);
    s->specific(nullptr, 3);
    EXPECT_FALSE(s->getEjecte());
    s->specific(nullptr, 30);
    EXPECT_FALSE(s->getEjecte());

    Hero h(Vector3D(3, 0, 1));
    s->specific(&h, 1);
    s->specific(&h, 0);         // a contact just now
    s->specific(nullptr, 3);    // the notice
    EXPECT_TRUE(s->getAttaque());
    attendre(499);
    s->specific(nullptr, 3);
    EXPECT_FALSE(s->getEjecte());
    attendre(1);
    s->specific(nullptr, 3);    // the first chase needs only 500 ms
    EXPECT_TRUE(s->getEjecte());
    EXPECT_EQ(s->getTimeJump(), 2000);
    s->atterir("terre");
    s->specific(&h, 0);
    attendre(1999);
    s->specific(nullptr, 3);
    EXPECT_FALSE(s->getEjecte()) << "later chases wait 2000 ms after a contact";

    // A damage zone of the hero throws it away from its target, no life
    // taken, and again at once (no guard).
    std::vector<Dommage> liste(1);
    Dommage& z = liste.back();
    z.initialiser("brut", 5, s->getPos(), Vector3D(1, 1, 1));
    z.setDuree(1000);
    z.setNiveau(2);
    ASSERT_TRUE(z.testeCollision(s.get()));
    z.affecter(s.get());
    EXPECT_EQ(s->getVie(), 1);
    EXPECT_TRUE(s->getEjecte());
    EXPECT_NEAR(s->getDir().X, -1, 1e-9);
    s->atterir("terre");
    z.affecter(s.get());
    EXPECT_TRUE(s->getEjecte());
    EXPECT_EQ(s->getVie(), 1);

    // Other damage kills it; a dead statue gives its loot once.
    s->perdreVie(1);
    EXPECT_EQ(s->getVie(), 0);
    EXPECT_TRUE(s->specificBool(1));
    EXPECT_FALSE(s->specificBool(1));
}

// ---- Birds and fish ---------------------------------------------------------------------------

TEST_F(MonstersTest, BirdsFlyWithinTheirBoundsAroundHome)
{
    std::srand(11);
    auto b = creer<Bird>(Vector3D(10, 10, 5));
    Hero h(Vector3D(10.5, 10, 5));
    for (int i = 0; i < 300; ++i) {
        attendre(2500);
        b->specific(&h, 1);
        ASSERT_EQ(b->getFirstPos().X, 10);
        const Vector3D p = b->getRandomCible();
        EXPECT_LE(std::fabs(p.X - 10), 7) << i;
        EXPECT_LE(std::fabs(p.Y - 10), 7) << i;
        EXPECT_LE(std::fabs(p.Z - 5), 3) << i;
        EXPECT_FALSE(p.X == b->getPos().X && p.Y == b->getPos().Y && p.Z == b->getPos().Z) << i;
        EXPECT_NEAR(b->getDir().length(), 0.5, 1e-9) << "a bird never pauses";
        EXPECT_NEAR(b->getVit().Z, std::fabs(b->getDir().Z / 5), 1e-12);
        EXPECT_TRUE(b->nextmove[0] && b->nextmove[3]);
        // It flies: one tick moves it along its direction, also in z.
        const Vector3D avant = b->getPos();
        b->applyMove(0, 0, 1);
        EXPECT_NEAR(b->getPos().Z - avant.Z, b->getDir().Z * b->getVit().Z, 1e-12);
        b->setPos(Vector3D(10 + (i % 3), 10, 5));
    }
    EXPECT_EQ(b->getCible(), nullptr) << "a peaceful bird never notices the hero";
    EXPECT_FALSE(b->getAttaque());

    // No gravity: the vertical speed is left alone; a knock-back ends after 1000 ms.
    b->setVitesse(Vector3D(0.1, 0.1, 0.03));
    b->ejecter(Vector3D(9, 10, 5));
    b->applyGravity();
    EXPECT_NEAR(b->getVit().Z, 0.15, 1e-12);
    EXPECT_TRUE(b->getEjecte());
    attendre(1000);
    b->applyGravity();
    EXPECT_FALSE(b->getEjecte());
}

TEST_F(MonstersTest, AngryBirdHuntsInThreeDimensionsWithin15)
{
    const struct
    {
        const char* nom;
        Vector3D decalage;
        bool pris;
    } cas[] = {
        {"10 above", {0, 0, 10}, true},
        {"14.99 away", {14.99, 0, 0}, true},
        {"exactly 15", {15, 0, 0}, false},
        {"beyond", {9, 9, 9}, false},
    };
    for (const auto& c : cas) {
        auto b = creer<Angrybird>(Vector3D(0, 0, 5));
        Hero h(Vector3D(0, 0, 5) + c.decalage);
        b->checkDetect(&h);
        EXPECT_EQ(b->getCible() == &h, c.pris) << c.nom;
    }
    auto b = creer<Angrybird>(Vector3D(0, 0, 5));
    Hero h1(Vector3D(3, 0, 5)), h2(Vector3D(10, 0, 5));
    b->specific(&h1, 1);
    b->specific(&h2, 1);
    EXPECT_EQ(b->getCible(), &h2) << "any other hero in reach takes the target over";
    attendre(2000);
    b->specific(&h2, 1);  // notice
    b->specific(&h2, 1);  // hunt
    EXPECT_NEAR(b->getDir().X, 1 / 1.5, 1e-9);
    h2.setPos(Vector3D(0, 0, 20));
    b->specific(&h2, 1);
    EXPECT_NEAR(b->getDir().Z, 1 / 1.5, 1e-9) << "straight up at the hero";
    EXPECT_NEAR(b->getVit().Z, 1 / 7.5, 1e-9);
    h2.setPos(Vector3D(0, 0, 20.01));
    b->specific(&h2, 1);
    EXPECT_EQ(b->getCible(), nullptr) << "lost beyond 15";
    b->specific(&h2, 3);
    EXPECT_FALSE(b->specificBool(3));
}

TEST_F(MonstersTest, FishNeverRestsAndIgnoresCode3)
{
    std::srand(21);
    auto f = creer<Fish>(Vector3D(5, 5, 1));
    for (int i = 0; i < 300; ++i) {
        attendre(2500);
        f->specific(nullptr, 3);
        f->specific(nullptr, 1);
        EXPECT_NEAR(f->getDir().length(), 0.5, 1e-9) << i;
        EXPECT_TRUE(f->nextmove[0] && f->nextmove[1] && f->nextmove[2] && f->nextmove[3]) << i;
    }
    EXPECT_FALSE(f->getAgressive());
    EXPECT_FALSE(f->specificBool(3));
    EXPECT_EQ(f->specificString(1), "fish");
}

// ---- Zombies ------------------------------------------------------------------------------

TEST_F(MonstersTest, ZombieTakesTheFirstHeroInItsHeightBandAtAnyDistance)
{
    auto z = creer<Zombie>(Vector3D(0, 0, 1));
    Hero haut(Vector3D(1, 0, 3));    // exactly 2 higher: never
    Hero loin(Vector3D(60, 0, 2));   // far, in the band
    Hero pres(Vector3D(5, 0, 1));
    z->specific(&haut, 1);
    EXPECT_EQ(z->getCible(), nullptr);
    z->specific(&loin, 1);
    EXPECT_EQ(z->getCible(), &loin);
    // The distance is refreshed every 400 ms; until then a nearer hero is
    // compared with the old 100000 and taken.
    z->specific(&pres, 1);
    EXPECT_EQ(z->getCible(), &pres);
    attendre(400);
    z->specific(&loin, 1);
    EXPECT_NEAR(z->getDistanceToCible(), 5, 1e-9);
    EXPECT_EQ(z->getCible(), &pres) << "a farther hero never takes over";
    pres.setPos(Vector3D(500, 0, 1));
    attendre(400);
    z->specific(&loin, 1);  // refreshed first: 500, then the nearer one wins
    EXPECT_EQ(z->getCible(), &loin);
    // When its hero dies, any other hero becomes the target.
    loin.setVie(0);
    z->specific(&haut, 1);
    EXPECT_EQ(z->getCible(), &haut);
}

TEST_F(MonstersTest, ZombieChasesWithoutPausingAndGroans)
{
    std::srand(8);
    auto z = creer<Zombie>(Vector3D(0, 0, 1));
    Hero h(Vector3D(0, 4, 1));
    attendre(400);
    z->specific(&h, 1);  // taken; the stopwatch restarts
    z->specific(nullptr, 3);
    EXPECT_FALSE(z->getAttaque()) << "the step acts only in the second half of each 400 ms";
    attendre(200);
    const int premier = z->getNextGroan();
    z->specific(&h, 1);
    z->specific(nullptr, 3);  // groans at once, then the silent notice
    EXPECT_TRUE(z->getAttaque());
    EXPECT_NE(z->getNextGroan(), premier);
    EXPECT_GE(z->getNextGroan(), 3000);
    EXPECT_LE(z->getNextGroan(), 7000);
    z->specific(&h, 0);  // a contact does not stop the chase
    z->specific(nullptr, 3);
    EXPECT_NEAR(z->getDir().Y, 1 / 1.5, 1e-9);
    EXPECT_NEAR(z->getRZ(), 90, 1e-6);

    // Groans come one delay after another, each delay 3000..7000 ms.
    int groans = 0;
    int delai = z->getNextGroan();
    int depuis = 0;
    for (int t = 0; t < 60000; t += 100) {
        attendre(100);
        depuis += 100;
        z->specific(&h, 1);
        z->specific(nullptr, 3);
        if (z->getNextGroan() != delai || depuis > 7100) {
            EXPECT_GE(depuis, delai) << t;
            EXPECT_LE(depuis, delai + 400) << t;
            ++groans;
            delai = z->getNextGroan();
            depuis = 0;
        }
    }
    EXPECT_GE(groans, 8);
}

TEST_F(MonstersTest, ZombieBossFiresEvery3000MsAndStopsWhenDead)
{
    auto boss = creer<Zombie>();
    boss->specific(nullptr, 8);
    boss->setScaleMesh(1.4);
    auto plain = creer<Zombie>();
    plain->specific(nullptr, 5);
    plain->setScaleMesh(2);
    boss->setVie(100);
    int tirs = 0;
    for (int t = 0; t < 9000; t += 15) {
        attendre(15);
        tirs += boss->specificBool(4) ? 1 : 0;
        EXPECT_FALSE(plain->specificBool(4));
    }
    EXPECT_EQ(tirs, 3) << "the first after 3000 ms, then every 3000 ms";
    EXPECT_FALSE(boss->specificBool(3)) << "a living boss wins nothing";
    boss->perdreVie(100);
    ASSERT_EQ(boss->getVie(), 0);
    for (int t = 0; t < 9000; t += 15) {
        attendre(15);
        EXPECT_FALSE(boss->specificBool(4)) << "a dead boss fires no more";
    }
    EXPECT_TRUE(boss->specificBool(3)) << "a dead boss wins a survival match";
    EXPECT_FALSE(plain->specificBool(3));
    EXPECT_FALSE(boss->specificBool(1)) << "zombies drop no loot";
}

TEST_F(MonstersTest, ZombieCorpseGoesAfter7000MsAndMarksForTheNetwork)
{
    auto z = creer<Zombie>();
    z->setVie(1);
    EXPECT_FALSE(z->specificBool(2)) << "a living zombie is never removed (nor taken for a boss at load)";
    z->perdreVie(1);
    attendre(6999);
    EXPECT_FALSE(z->specificBool(2));
    attendre(1);
    EXPECT_TRUE(z->specificBool(2));
    // Code 6 marks even a dead zombie, at most every 1500 ms.
    z->specific(nullptr, 6);
    EXPECT_TRUE(z->needSend);
    z->needSend = false;
    attendre(1499);
    z->specific(nullptr, 6);
    EXPECT_FALSE(z->needSend);
    attendre(1);
    z->specific(nullptr, 6);
    EXPECT_TRUE(z->needSend);
}

TEST_F(MonstersTest, SurvivalQuestionOfPlainMonstersIsNeverWon)
{
    auto m = creer<Monster>();
    m->specific(nullptr, 3);
    EXPECT_TRUE(m->getAgressive());
    m->setVie(0);
    EXPECT_FALSE(m->specificBool(3)) << "an aggressive plain monster is no boss";
    EXPECT_FALSE(m->specificBool(2));
    EXPECT_EQ(m->specificString(5), "N/A");
}

TEST_F(MonstersTest, LootRollIsMadeOnceAfterDeathThreeTimesInTen)
{
    std::srand(4);
    int butins = 0;
    for (int i = 0; i < 2000; ++i) {
        Monster m;
        EXPECT_FALSE(m.specificBool(1)) << "alive: no roll";
        m.setVie(0);
        butins += m.specificBool(1) ? 1 : 0;
        EXPECT_FALSE(m.specificBool(1));
        EXPECT_TRUE(m.getBonusDonne());
    }
    EXPECT_GT(butins, 520);
    EXPECT_LT(butins, 680);
}

TEST_F(MonstersTest, ZombieSkinsByCode)
{
    namespace fs = std::filesystem;
    testsupport::TempWorkDir dir("zombie_skins");
    fs::create_directories("data/models/md2");
    for (const char* f : {"orva-corps.md2", "orva-short.md2", "orva-top.md2", "zombie-corps1.png", "zombie-corps2.png",
                          "zombie-short1.png", "zombie-short2.png", "yeth.png", "monstre.png", "yeth-top.png"})
        fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / "data/models/md2" / f, fs::path("data/models/md2") / f);
    testsupport::ModelCaches caches;
    const auto textures = [](const Zombie& z) {
        std::vector<std::string> v;
        for (const auto& p : z.getEnsembleMD2().parts())
            v.push_back(p.t != nullptr ? p.t->getChemin() : std::string("-"));
        return v;
    };
    const auto habille = [&caches](int code) {
        auto z = std::make_unique<Zombie>();
        z->setGmodels(&caches.models);
        z->setGtexture(&caches.textures);
        z->specific(nullptr, code);
        return z;
    };
    // Code 5 loads the body models itself and draws one of two skins.
    std::set<std::string> corps;
    for (int i = 0; i < 20; ++i) {
        const auto z = habille(5);
        const std::vector<std::string> t = textures(*z);
        ASSERT_EQ(t.size(), 2u);
        corps.insert(t[0]);
        const char id = t[0][t[0].size() - 5];
        EXPECT_EQ(t[1], std::string("data/models/md2/zombie-short") + id + ".png");
        EXPECT_DOUBLE_EQ(z->getEnsembleMD2().getScaleMesh(), 1.2);
    }
    EXPECT_EQ(corps, (std::set<std::string>{"data/models/md2/zombie-corps1.png", "data/models/md2/zombie-corps2.png"}));
    EXPECT_EQ(textures(*habille(7)), (std::vector<std::string>{"data/models/md2/yeth.png"}));
    EXPECT_EQ(textures(*habille(8)),
              (std::vector<std::string>{"data/models/md2/monstre.png", "data/models/md2/zombie-short1.png",
                                        "data/models/md2/yeth-top.png"}));
    // A second skin replaces the first.
    auto z = habille(8);
    z->specific(nullptr, 7);
    EXPECT_EQ(textures(*z).size(), 1u);
}

TEST_F(MonstersTest, RedSlimeFamiliesAdoptOnceAndForgetTheirGone)
{
    Redslime a, c;
    auto b = std::make_unique<Redslime>();
    Objet porte;
    porte.setType("switch");
    a.specific(nullptr, 3);
    a.specific(&porte, 3);
    EXPECT_TRUE(a.getSlimes().empty()) << "only red slimes join a family";
    a.specific(b.get(), 3);
    ASSERT_EQ(a.getSlimes().size(), 1u);
    c.specific(b.get(), 3);
    EXPECT_TRUE(c.getSlimes().empty()) << "a member of a family joins no other";
    b->specific(&a, 3);
    EXPECT_TRUE(b->getSlimes().empty()) << "no ring";
    a.setVie(0);
    EXPECT_FALSE(a.isDead()) << "its child lives";
    b->setVie(-2);
    EXPECT_TRUE(a.isDead());
    EXPECT_TRUE(b->specificBool(3));
    b.reset();
    EXPECT_TRUE(a.getSlimes().empty());
    // A copy has the level but no family.
    Redslime d;
    d.specific(&c, 3);
    Redslime copie(d);
    EXPECT_TRUE(copie.getSlimes().empty());
    EXPECT_EQ(copie.getLevel(), 4);
}

} // namespace

// The hero without a window: life and its guard, knock-back, jumps, landing,
// ledge grip, message codes, the object line, attacks, ball physics, spells
// through the fairy and pick-ups, on a fake clock.
#include "characters/Fairy.h"
#include "characters/Heros.h"

#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "world/Dommage.h"
#include "progress/World.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

class HerosTest : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    HerosTest() : FakeClockFirst(&fakeClock, g_now, 100000), dir("heros")
    {
        registerObjectTypes();
        hero.setID(1);
        hero.setDommages(&zones);
        hero.setVieMax(4);
        hero.setVie(4);
        world.mode = "perso";
        hero.initialiserStats(&world);
    }
    ~HerosTest() override
    {
        // Other tests expect the factory's plain objects.
        for (const char* n : {"block", "rock", "eau", "decor", "cylindre", "cone", "bonus", "ambient", "herbe", "LDC"})
            registerFType(n, nullptr);
    }

    void attendre(unsigned ms) { g_now += ms; }
    // A hero with a fairy and the record owning the given spells, full mana.
    void avecFee(std::vector<int> sorts, int mana = 3)
    {
        for (int s : sorts)
            world.spells.emplace_back(s);
        world.herosmana = mana;
        world.herosmanamax = mana;
        hero.iniFairy();
        attendre(20000);  // every cooldown has passed
    }
    // Runs the fairy back to rest.
    void reposer()
    {
        for (int i = 0; i < 400 && hero.getFairy()->getEtat() != 0; ++i) {
            attendre(15);
            hero.getFairy()->updateMovement(0.5);
        }
    }

    testsupport::TempWorkDir dir;
    std::vector<Dommage> zones;
    World world;
    Heros hero;
};

TEST_F(HerosTest, DamageGuardAndHealing)
{
    // The first hit counts at once; a second inside 1000 ms changes nothing.
    hero.perdreVie(1);
    EXPECT_EQ(hero.getVie(), 3);
    EXPECT_EQ(world.herosvie, 3);
    attendre(999);
    hero.perdreVie(1);
    EXPECT_EQ(hero.getVie(), 3);
    attendre(1);
    hero.perdreVie(1);
    EXPECT_EQ(hero.getVie(), 2);

    const struct
    {
        int vie, soin, attendu;
    } soins[] = {{3, 1, 4}, {4, 1, 4}, {2, 3, 4}, {0, 1, 1}};
    for (const auto& c : soins) {
        hero.setVie(c.vie);
        hero.perdreVie(-c.soin);
        EXPECT_EQ(hero.getVie(), c.attendu) << "life " << c.vie << " healed by " << c.soin;
    }
}

TEST_F(HerosTest, DeadHeroIsNotHurtAndAHitEndsThePunch)
{
    attendre(500);
    hero.setVitesse(Vector3D(0.1, 0.1, 0));
    hero.attack();
    ASSERT_TRUE(hero.getAttack());
    EXPECT_DOUBLE_EQ(hero.getVit().X, 0.05);
    hero.perdreVie(1);
    EXPECT_FALSE(hero.getAttack());
    EXPECT_DOUBLE_EQ(hero.getVit().X, 0.1);

    hero.setVie(0);
    attendre(2000);
    hero.perdreVie(1);
    EXPECT_DOUBLE_EQ(hero.getVieExacte(), 0);
}

TEST_F(HerosTest, FallDamageFromMinusZeroPointFour)
{
    const struct
    {
        const char* ou;
        double vz;
        int vie;
    } cas[] = {{"terre", -0.4, 3}, {"terre", -0.39, 4}, {"eau", -0.6, 4}};
    for (const auto& c : cas) {
        hero.setVie(4);
        attendre(2000);
        hero.setJumps(2);
        hero.jump();
        attendre(200);
        hero.setVZ(c.vz);
        hero.atterir(c.ou);
        EXPECT_EQ(hero.getVie(), c.vie) << c.ou << " at " << c.vz;
        EXPECT_EQ(hero.getSautsFaits(), 0u) << c.ou;
    }
}

TEST_F(HerosTest, JumpsAllowedBeforeLanding)
{
    const struct
    {
        unsigned permis;
        int reussis;
    } cas[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& c : cas) {
        hero.atterir("terre");
        hero.setJumps(c.permis);
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            attendre(150);
            hero.setVZ(0);
            hero.jump();
            n += hero.getVit().Z == 0.125;
        }
        EXPECT_EQ(n, c.reussis) << c.permis << " jumps allowed";
    }
    // Too early after a jump, in water or frozen: nothing.
    hero.atterir("terre");
    hero.setJumps(3);
    hero.jump();
    attendre(99);
    hero.setVZ(0);
    hero.jump();
    EXPECT_EQ(hero.getVit().Z, 0);
    attendre(1);
    hero.m_inwater = true;
    hero.atterir("eau");  // afloat
    hero.jump();
    EXPECT_EQ(hero.getVit().Z, 0);
}

// In water the hero jumps only when he stands on its bottom: water touches
// him in each move, and in water too shallow to lift him the ground then
// stops his fall; afloat, the water is the last thing he landed in.
TEST_F(HerosTest, InWaterOnlyAHeroStandingOnTheBottomJumps)
{
    const struct
    {
        std::vector<const char*> atterrissages;  // in the order of one move
        bool saute;
    } cas[] = {{{"eau"}, false}, {{"eau", "terre"}, true}, {{"terre", "eau"}, false}, {{"eau", "terre", "eau"}, false}};
    for (const auto& c : cas) {
        hero.setJumps(2);
        attendre(200);
        hero.setVZ(0);
        hero.m_inwater = true;
        std::string suite;
        for (const char* ou : c.atterrissages) {
            hero.atterir(ou);
            suite += std::string(ou) + " ";
        }
        hero.jump();
        EXPECT_EQ(hero.getVit().Z == 0.125, c.saute) << "landed " << suite;
    }
    // Out of the water the last landing does not matter.
    attendre(200);
    hero.setVZ(0);
    hero.m_inwater = false;
    hero.atterir("eau");
    hero.jump();
    EXPECT_EQ(hero.getVit().Z, 0.125);
}

TEST_F(HerosTest, KnockBackTakesTheJumpsAndNeverGivesNaN)
{
    hero.setJumps(2);
    hero.setPos(Vector3D(3, 3, 1));
    hero.ejecter(Vector3D(3, 3, 5));  // straight above
    const Vector3D d = hero.getDir();
    EXPECT_FALSE(std::isnan(d.X) || std::isnan(d.Y) || std::isnan(d.Z));
    EXPECT_DOUBLE_EQ(d.Z, 0.5);
    EXPECT_TRUE(hero.getEjecte());
    attendre(200);
    hero.jump();
    EXPECT_DOUBLE_EQ(hero.getVit().Z, 0.15);  // the knock-back's, not a jump's
    EXPECT_EQ(hero.getSautsFaits(), 2u);
}

// A punch halves the walk and its end gives it back; a monster's blow that
// ends a punch throws the hero as high as any other (the vertical speed was
// doubled with the walk, and a hit taken while punching sent him five units up).
TEST_F(HerosTest, AHitThatEndsAPunchThrowsTheHeroNoHigherThanAnyHit)
{
    hero.setPos(Vector3D(3, 3, 1));
    hero.setVitesse(Vector3D(0.1, 0.1, 0));
    attendre(1000);
    hero.attack();
    ASSERT_TRUE(hero.getAttack()) << "the punch did not start";
    EXPECT_DOUBLE_EQ(hero.getVit().X, 0.05);
    EXPECT_DOUBLE_EQ(hero.getVit().Y, 0.05);

    Objet monstre;
    monstre.setType("monstre");
    monstre.setVie(3);
    monstre.setPos(Vector3D(2, 3, 1));
    attendre(1000);
    hero.specific(&monstre, 0);
    EXPECT_FALSE(hero.getAttack());
    EXPECT_DOUBLE_EQ(hero.getVit().Z, 0.15);  // the knock-back's own rise
    EXPECT_DOUBLE_EQ(hero.getVit().X, 0.1);
    EXPECT_DOUBLE_EQ(hero.getVit().Y, 0.1);
}

TEST_F(HerosTest, LedgeGripLastsWhileConfirmed)
{
    hero.setAggripe(true);
    EXPECT_TRUE(hero.specificBool(17));
    attendre(299);
    hero.specific(nullptr, 21);
    EXPECT_TRUE(hero.specificBool(17));
    attendre(1);
    hero.specific(nullptr, 21);
    EXPECT_FALSE(hero.specificBool(17));

    // Climbing (frozen) keeps the grip.
    hero.setAggripe(true);
    hero.freez(true);
    attendre(500);
    hero.specific(nullptr, 21);
    EXPECT_TRUE(hero.specificBool(17));
    hero.freez(false);

    // Landing from a grip: the grip goes, a new one is refused this frame,
    // and the hero steps back.
    hero.setPos(Vector3D(5, 5, 1));
    hero.setDirecteur(Vector3D(1, 0, 0));
    testsupport::CapturedErrors capture;
    hero.atterir("terre");
    EXPECT_EQ(capture.end(), "atterissage\n");
    EXPECT_FALSE(hero.specificBool(17));
    EXPECT_DOUBLE_EQ(hero.getPos().X, 4);
    hero.setAggripe(true);
    EXPECT_FALSE(hero.specificBool(17));
    hero.clearImpagrip();
    hero.setAggripe(true);
    EXPECT_TRUE(hero.specificBool(17));
}

// Held and frozen, the hero is hauling himself up; whatever takes the grip
// away before the climb ends (a hit, a landing, letting go) breaks the climb
// off and leaves him free to move, not frozen for ever.
TEST_F(HerosTest, LosingTheGripDuringTheClimbFreesTheHero)
{
    const struct
    {
        const char* name;
        std::function<void(Heros&)> perte;
    } cas[] = {
        {"hit", [](Heros& h) { h.perdreVie(1); }},
        {"landing", [](Heros& h) { h.atterir("terre"); }},
        {"letting go", [](Heros& h) { h.setAggripe(false); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.name);
        hero.clearImpagrip();
        hero.setAggripe(true);
        hero.freez(true);
        attendre(1000);  // past the damage guard
        testsupport::CapturedErrors capture;
        c.perte(hero);
        capture.end();
        EXPECT_FALSE(hero.specificBool(17));
        EXPECT_FALSE(hero.getFreez());
    }
    // Frozen by something else (a camera move) without a grip, he stays frozen.
    hero.clearImpagrip();
    hero.freez(true);
    hero.setAggripe(false);
    EXPECT_TRUE(hero.getFreez());
}

TEST_F(HerosTest, MonsterContactKnocksBackAndHurts)
{
    Objet monstre;
    monstre.setType("monstre");
    monstre.setVie(3);
    monstre.setPos(Vector3D(1, 0, 0));
    hero.setPos(Vector3D(0, 0, 0));
    hero.specific(&monstre, 0);
    EXPECT_EQ(hero.getVie(), 3);
    EXPECT_LT(hero.getDir().X, 0);
    // A flying hero, a dead monster, another type: nothing.
    attendre(2000);
    monstre.setVie(0);
    hero.specific(&monstre, 0);
    EXPECT_EQ(hero.getVie(), 3);
}

TEST_F(HerosTest, ObjectLineKeepsLifeAndForm)
{
    hero.setVie(10);
    TokenReader in("id: 1 x: 3 y: 4 z: 2 vie: 9 tx: 2 forme: 1 @", "test");
    hero.readObj(in);
    EXPECT_EQ(hero.getPos(), Vector3D(3, 4, 2));
    EXPECT_EQ(hero.getTaille(), Vector3D(0.4, 0.4, 0.8));
    EXPECT_EQ(hero.getVie(), 10);
    EXPECT_TRUE(hero.specificBool(5));
    const std::string ligne = hero.ecrireObj();
    EXPECT_EQ(ligne.substr(0, 8), "@ heros:");
    ASSERT_GE(ligne.size(), 9u);
    EXPECT_EQ(ligne.substr(ligne.size() - 9), " forme: 1");

    // A form outside 0..2 is reported and left alone.
    Heros autre;
    TokenReader mauvais("forme: 7 @", "test");
    testsupport::CapturedErrors capture;
    autre.readObj(mauvais);
    EXPECT_NE(capture.end().find("form 7"), std::string::npos);
    EXPECT_TRUE(autre.specificBool(7));
}

TEST_F(HerosTest, NetworkSpellSelectionOnlyTakesTheFourSpells)
{
    hero.iniFairy();
    const struct
    {
        int code, attendu;
    } cas[] = {{1003, 3}, {1000, 0}, {999, 0}, {1004, 0}, {1100, 0}, {1101, 0}};
    for (const auto& c : cas) {
        hero.setSelectedSpell(0);
        hero.getFairy()->setSelectedSpell(0);
        hero.specific(nullptr, c.code);
        EXPECT_EQ(hero.getSelectedSpell(), c.attendu) << c.code;
        EXPECT_EQ(hero.getFairy()->getSelectedSpell(), c.attendu) << c.code;
    }
    EXPECT_FALSE(hero.getGauntlet());
    EXPECT_EQ(*hero.specificIntP(4), 0);
    Heros sansFee;
    EXPECT_EQ(sansFee.specificIntP(4), nullptr);
    EXPECT_EQ(sansFee.specificIntP(3), nullptr);
}

TEST_F(HerosTest, CodesTable)
{
    Objet porte;
    porte.setPos(Vector3D(4.9, 0, 0));
    EXPECT_TRUE(hero.specificBool(1, &porte));
    EXPECT_FALSE(hero.specificBool(3, &porte));
    porte.setPos(Vector3D(2.4, 0, 0));
    EXPECT_TRUE(hero.specificBool(3, &porte));

    Objet sol;
    sol.setType("data/textures/grass.jpg");
    hero.specific(&sol, 2);
    EXPECT_EQ(hero.getTextureBot(), "data/textures/grass.jpg");
    hero.specific(nullptr, 2);
    EXPECT_EQ(hero.getTextureBot(), "data/textures/grass.jpg");
    hero.specific(nullptr, 4);
    EXPECT_FALSE(hero.getAfficher());
    hero.specific(nullptr, 3);
    EXPECT_TRUE(hero.getAfficher());
    hero.specific(nullptr, 7);
    EXPECT_TRUE(hero.specificBool(4));
    hero.specific(nullptr, 5);
    EXPECT_EQ(hero.getVieMax(), 5);
    EXPECT_EQ(hero.getVie(), 5);
    for (int code : {18, 19, 20})
        hero.specific(nullptr, code);
    EXPECT_TRUE(hero.specificBool(14) && hero.specificBool(15) && hero.specificBool(16));
    hero.loseAbilitys();
    EXPECT_FALSE(hero.specificBool(14) || hero.specificBool(15) || hero.specificBool(16));
    hero.specific(nullptr, 15);
    EXPECT_TRUE(hero.specificBool(11));
    EXPECT_FALSE(hero.specificBool(11));
    // The local hero keeps its form offline; a remote copy always changes.
    hero.specific(nullptr, 9);
    EXPECT_TRUE(hero.specificBool(7));
    Heros copie;
    copie.setID(2);
    copie.specific(nullptr, 11);
    EXPECT_TRUE(copie.specificBool(5));
    copie.specific(nullptr, 11);
    EXPECT_TRUE(copie.specificBool(8));
    copie.specific(nullptr, 16);
    EXPECT_FALSE(copie.specificBool(12));
    // Switching off puts the hero back at its start, active.
    hero.setDepart(Vector3D(1, 2, 3));
    hero.setPos(Vector3D(9, 9, 9));
    hero.activer(false);
    EXPECT_EQ(hero.getPos(), Vector3D(1, 2, 3));
    EXPECT_TRUE(hero.getActive());
}

TEST_F(HerosTest, PunchCadenceStandingOnly)
{
    attendre(1000);  // the hero has stood longer than a punch's cadence
    hero.clicGauche();
    int coups = 0;
    // 15 ms frames, frame factor 1.
    for (int t = 0; t < 2000; t += 15) {
        attendre(15);
        const bool avant = hero.getAttack();
        hero.updateTime(1.0);
        coups += !avant && hero.getAttack();
        hero.logiqueSansDessin();
    }
    EXPECT_EQ(coups, 5);  // at once, then every 460 ms of play, each in the frame that holds its moment
    hero.clicGaucheUp();
    // The last punch runs out its 460 ms of play and the speed comes back.
    for (int i = 0; i < 31; ++i) {
        attendre(15);
        hero.updateTime(1.0);
        hero.logiqueSansDessin();
    }
    EXPECT_FALSE(hero.getAttack());
    EXPECT_DOUBLE_EQ(hero.getVit().X, 0.1);

    for (bool* drapeau : {&hero.m_inair, &hero.m_inwater}) {
        *drapeau = true;
        attendre(1000);
        hero.attack();
        EXPECT_FALSE(hero.getAttack());
        *drapeau = false;
    }
}

// A click whose press and release both come before the hero's next frame
// step (a tap on a touchpad): the left button punches once, the right one
// casts once and asks for one secondary attack, as a button held for one frame.
TEST_F(HerosTest, AShortClickActsOnceInTheNextFrameStep)
{
    const auto compter = [this](bool (Heros::*etat)() const) {
        int fois = 0;
        for (int t = 0; t < 2000; t += 20) {
            attendre(20);
            const bool avant = (hero.*etat)();
            hero.updateTime(1.0);
            fois += !avant && (hero.*etat)();
            hero.logiqueSansDessin();
        }
        return fois;
    };
    EXPECT_EQ(compter(&Heros::getAttack), 0) << "no click, no punch";
    hero.clicGauche();
    hero.clicGaucheUp();
    EXPECT_EQ(compter(&Heros::getAttack), 1);

    avecFee({1});
    hero.switchToSpell(1);
    hero.clicDroit();
    hero.clicDroitUp();
    EXPECT_EQ(world.herosmana, 2);
    EXPECT_EQ(compter(&Heros::getAttack2), 1);
    EXPECT_EQ(world.herosmana, 2) << "one cast";
}

TEST_F(HerosTest, BallRamBoostAndFriction)
{
    Heros boule;
    boule.setID(2);
    boule.setDommages(&zones);
    boule.transformation(1);
    boule.updateTime(2.0);  // hero frame factor 1
    boule.specific(nullptr, 19);
    attendre(5000);

    // Boost: no gain before 700 ms, gain until 2800, loss after, gone at 3500.
    boule.attack2();
    ASSERT_TRUE(boule.getBoosted());
    attendre(600);
    boule.moveRollo();
    EXPECT_DOUBLE_EQ(boule.getVitBoosted(), 0);
    attendre(200);
    boule.moveRollo();
    EXPECT_DOUBLE_EQ(boule.getVitBoosted(), 0.005);
    EXPECT_DOUBLE_EQ(boule.getVit().X, 0.105);
    // A ram during the boost removes the boost's speed, then doubles.
    boule.attack();
    EXPECT_FALSE(boule.getBoosted());
    EXPECT_TRUE(boule.getAttack());
    EXPECT_DOUBLE_EQ(boule.getVit().X, 0.2);
    zones.clear();
    boule.moveRollo();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].type, 2);
    EXPECT_EQ(zones[0].getTaille(), boule.getTaille() * 1.5);
    EXPECT_TRUE(zones[0].getAtteintHero());  // a remote copy's zones do not spare it
    attendre(1000);
    testsupport::CapturedErrors capture;
    boule.moveRollo();
    EXPECT_EQ(capture.end(), "vitesse reset\n");
    EXPECT_FALSE(boule.getAttack());
    EXPECT_DOUBLE_EQ(boule.getVit().X, 0.1);
    // A new ram needs 1500 ms.
    attendre(400);
    boule.attack();
    EXPECT_FALSE(boule.getAttack());

    // Without keys the velocity swings around 0 by the friction step.
    boule.setVelocity(Vector3D(0, 0, 0));
    boule.moveRollo();
    EXPECT_DOUBLE_EQ(boule.getVelocity().X, 1.0 / 125);
    boule.moveRollo();
    EXPECT_DOUBLE_EQ(boule.getVelocity().X, 0);
    // Forward and right push along both; the velocity stays within 1.
    boule.setDirecteur(Vector3D(1, 0, 0));
    boule.nextHaut(true);
    boule.nextDroite(true);
    for (int i = 0; i < 100; ++i)
        boule.moveRollo();
    EXPECT_DOUBLE_EQ(boule.getVelocity().X, 1);
    EXPECT_DOUBLE_EQ(boule.getVelocity().Y, -1);
}

TEST_F(HerosTest, SpellSelectionWrapsOverOwnedSpells)
{
    avecFee({0, 2});
    hero.switchSpell(1);
    EXPECT_EQ(hero.getSelectedSpell(), 2);
    hero.switchSpell(1);
    EXPECT_EQ(hero.getSelectedSpell(), 0);
    hero.switchSpell(-1);
    EXPECT_EQ(hero.getSelectedSpell(), 2);
    EXPECT_EQ(world.selectedSpell, 2);
    EXPECT_EQ(hero.getFairy()->getSelectedSpell(), 2);
    hero.switchToSpell(1);
    EXPECT_EQ(hero.getSelectedSpell(), 2);
    hero.switchToSpell(0);
    EXPECT_EQ(hero.getSelectedSpell(), 0);
}

// Each spell: one cast costs one mana and starts the cooldown; a second cast
// at once is refused by the cooldown even with mana left.
TEST_F(HerosTest, EachSpellCastsWithManaAndCooldown)
{
    const struct
    {
        int sort;
        int cooldown;
    } cas[] = {{0, 5000}, {1, 3000}, {2, 6000}, {3, 10000}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sort);
        world.spells.clear();
        avecFee({c.sort});
        hero.switchToSpell(c.sort);
        hero.clicDroit();
        hero.clicDroitUp();
        EXPECT_EQ(world.herosmana, 2);
        EXPECT_EQ(hero.getFairy()->getEtat(), 1);
        EXPECT_EQ(hero.getFairy()->getSpell(), c.sort);
        reposer();
        ASSERT_EQ(hero.getFairy()->getEtat(), 0);
        hero.clicDroit();
        EXPECT_EQ(world.herosmana, 2);  // cooldown still running
        attendre(static_cast<unsigned>(c.cooldown));
        if (c.sort == 3)
            attendre(5000);  // the shield must be down and ready too
        hero.logiqueSansDessin();
        hero.clicDroit();
        EXPECT_EQ(hero.getFairy()->getEtat(), 1);
        reposer();
    }
    // Without mana nothing is cast.
    world.spells.clear();
    avecFee({1}, 0);
    hero.switchToSpell(1);
    hero.clicDroit();
    EXPECT_EQ(hero.getFairy()->getEtat(), 0);
}

TEST_F(HerosTest, ManaComesBackEveryFiveSecondsAfterACastFromFull)
{
    avecFee({1}, 1);
    hero.switchToSpell(1);
    hero.clicDroit();
    EXPECT_EQ(world.herosmana, 0);
    attendre(4999);
    hero.logiqueSansDessin();
    EXPECT_EQ(world.herosmana, 0);
    attendre(1);
    hero.logiqueSansDessin();
    EXPECT_EQ(world.herosmana, 1);
}

TEST_F(HerosTest, FireballHandshakeShapesAFlyingBlock)
{
    avecFee({1});
    hero.switchToSpell(1);
    hero.setPos(Vector3D(5, 5, 1));
    hero.m_alpha = 180;  // facing +x
    hero.m_beta = 17.5;
    hero.clicDroit();
    ASSERT_TRUE(hero.fairyNeedsNewObj());
    EXPECT_DOUBLE_EQ(hero.getFairy()->getTaille().X, 0);
    Objet boule;
    hero.specific(&boule, 30);
    EXPECT_FALSE(hero.fairyNeedsNewObj());
    EXPECT_EQ(boule.sculpture, "fireball");
    EXPECT_EQ(boule.getType(), "block");
    EXPECT_TRUE(boule.getFly());
    EXPECT_TRUE(boule.getDestroyCol());
    EXPECT_EQ(boule.getDieAfter(), 4000);
    EXPECT_NEAR(boule.getPos().X, 7, 1e-9);
    EXPECT_NEAR(boule.getPos().Z, 2, 1e-9);
    EXPECT_EQ(boule.getVit(), Vector3D(0.5, 0.5, 0.5));
    // A second object without a request is ignored.
    Objet autre;
    hero.specific(&autre, 30);
    EXPECT_TRUE(autre.sculpture.empty());
    // The fairy grows back to rest.
    reposer();
    EXPECT_DOUBLE_EQ(hero.getFairy()->getTaille().X, Fairy::kTailleRepos);
}

TEST_F(HerosTest, FiredanceLeavesAZoneEvery200Ms)
{
    avecFee({0});
    hero.clicDroit();
    zones.clear();
    for (int t = 0; t < 2010; t += 15) {
        attendre(15);
        hero.getFairy()->updateMovement(0.5);
    }
    EXPECT_GE(zones.size(), 9u);
    EXPECT_LE(zones.size(), 11u);
    for (const Dommage& z : zones) {
        EXPECT_EQ(z.type, 7);
        EXPECT_DOUBLE_EQ(z.getValeur(), 3);
        EXPECT_FALSE(z.getAtteintHero());
    }
    EXPECT_EQ(hero.getFairy()->getEtat(), 2);
}

TEST_F(HerosTest, NovaZoneAroundTheFairy)
{
    avecFee({2});
    hero.switchToSpell(2);
    hero.setPos(Vector3D(4, 4, 1));
    hero.clicDroit();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].type, 5);
    EXPECT_EQ(zones[0].getTaille(), Vector3D(4, 4, 4));
    EXPECT_EQ(zones[0].getNiveau(), 2);
}

TEST_F(HerosTest, ShieldRaisedOnceOwnedByTheHero)
{
    avecFee({3});
    hero.switchToSpell(3);
    hero.clicDroit();
    for (int i = 0; i < 200 && !hero.getShieldActivated(); ++i) {
        attendre(15);
        hero.getFairy()->updateMovement(0.5);
    }
    ASSERT_TRUE(hero.getShieldActivated());
    ASSERT_NE(hero.getShield(), nullptr);
    EXPECT_EQ(hero.getShield()->sculpture, "shield");
    EXPECT_TRUE(hero.specificBool(22));
    EXPECT_FALSE(hero.specificBool(21));
    reposer();
    attendre(6000);
    hero.logiqueSansDessin();
    EXPECT_FALSE(hero.getShieldActivated());

    // Selected while the shield went up 3000 ms ago: refused before the
    // spell's cooldown is asked, so the cooldown is not consumed.
    attendre(20000);
    hero.specific(nullptr, 31);
    ASSERT_TRUE(hero.getShieldActivated());
    attendre(3000);
    hero.logiqueSansDessin();
    const int mana = world.herosmana;
    hero.clicDroit();
    EXPECT_EQ(world.herosmana, mana);
    EXPECT_EQ(world.getSpell(3)->percentCooldown(), 100);
    attendre(2000);
    hero.logiqueSansDessin();
    EXPECT_FALSE(hero.getShieldActivated());
    hero.clicDroit();
    EXPECT_EQ(world.herosmana, mana - 1);
}

TEST_F(HerosTest, RemoteCopyCastsForFree)
{
    Heros copie;
    copie.setID(3);
    copie.setIdOnline(2);
    copie.setDommages(&zones);
    copie.iniFairy();
    copie.specific(nullptr, 1002);
    copie.m_alpha = 0;
    copie.specific(nullptr, 22);
    EXPECT_EQ(copie.getFairy()->getEtat(), 1);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].herosOrigine, 2);
    EXPECT_TRUE(zones[0].getAtteintHero());
    EXPECT_FALSE(copie.specificBool(6));
}

TEST_F(HerosTest, PickUpsCountIntoTheRecord)
{
    world.mode = "adventure";
    world.fichier_save = "data/save/save1.txt";
    dir.write("data/save/.keep", "");
    world.abest = 1;
    Objet gemme1, gemme2;
    gemme1.setID(11);
    gemme2.setID(12);
    hero.grabBonus("bonus1", &gemme1);
    EXPECT_EQ(world.a, 1);
    EXPECT_EQ(world.abest, 1);
    hero.grabBonus("bonus1", &gemme2);
    EXPECT_EQ(world.a, 2);
    EXPECT_EQ(world.abest, 2);
    EXPECT_EQ(world.atotal, 1);
    EXPECT_EQ(world.getBonuspris().size(), 2u);

    struct Cas
    {
        const char* kind;
        int World::*compteur;
        int attendu;
        bool marque;
    };
    const Cas cas[] = {{"bonus2", &World::b, 1, true},
                       {"bonus3", &World::c, 1, true},
                       {"bonus4", &World::d, 1, false},
                       {"new_vie", &World::herosviemax, 5, true},
                       {"gauntlet", &World::herosmanamax, 0, true},
                       {"fairy", &World::herosmanamax, 3, true},
                       {"mana", &World::herosmana, 1, false},
                       {"boost", &World::b, 1, false},
                       {"inconnu", &World::b, 1, false}};
    world.herosviemax = 4;
    for (const Cas& c : cas) {
        Objet item;
        hero.grabBonus(c.kind, &item);
        EXPECT_EQ(world.*c.compteur, c.attendu) << c.kind;
        EXPECT_EQ(item.needsave, c.marque) << c.kind;
    }
    EXPECT_EQ(hero.getVie(), 5);
    EXPECT_EQ(hero.getVieMax(), 5);
    EXPECT_TRUE(world.gauntlet && hero.getGauntlet());
    EXPECT_TRUE(world.fairy);
    EXPECT_NE(hero.getFairy(), nullptr);
    EXPECT_TRUE(world.gotSpell(0));
    EXPECT_TRUE(hero.specificBool(15));

    // A dead item or a remote copy: nothing.
    Objet mort;
    mort.setVie(0);
    hero.grabBonus("bonus2", &mort);
    EXPECT_EQ(world.b, 1);
    Heros copie;
    copie.setID(2);
    Objet item;
    copie.grabBonus("bonus2", &item);
    EXPECT_EQ(world.b, 1);
}

// A lasting pick-up shows the saving icon only when its save was written: not
// when the file cannot be written, nor when the write waits for the next
// second (the autosave writes it then, and shows the icon itself).
TEST_F(HerosTest, PickUpShowsTheSavingIconOnlyForAWrite)
{
    world.mode = "adventure";
    dir.write("data/save/.keep", "");
    struct Cas
    {
        const char* nom;
        const char* fichier;
        unsigned attente;
        bool icone;
    };
    const Cas cas[] = {
        {"written", "data/save/save1.txt", 2000, true},
        {"within the second of the last write", "data/save/save1.txt", 10, false},
        {"folder missing", "data/save/absent/save1.txt", 2000, false},
    };
    for (const Cas& c : cas) {
        world.fichier_save = c.fichier;
        world.montresave = false;
        attendre(c.attente);
        const int avant = world.getEcritures();
        Objet champi;
        testsupport::CapturedErrors capture;
        hero.grabBonus("bonus3", &champi);
        capture.end();
        EXPECT_TRUE(champi.needsave) << c.nom;
        EXPECT_EQ(world.getEcritures() - avant, c.icone ? 1 : 0) << c.nom;
        EXPECT_EQ(world.montresave, c.icone) << c.nom;
    }
}

TEST_F(HerosTest, OnlineRespawnGivesSevenLivesAndEightMana)
{
    world.spells.emplace_back(2);
    hero.specific(nullptr, 18);
    hero.rezOnline();
    EXPECT_EQ(hero.getVie(), 7);
    EXPECT_EQ(hero.getVieMax(), 7);
    EXPECT_EQ(world.herosmana, 8);
    EXPECT_EQ(world.spells.size(), 1u);
    EXPECT_FALSE(hero.specificBool(14));
    EXPECT_NE(hero.getFairy(), nullptr);
}

TEST_F(HerosTest, AnimationTable)
{
    struct Cas
    {
        const char* nom;
        void (*etat)(Heros&);
        Heros::Animation attendu;
    };
    const Cas cas[] = {
        {"idle", [](Heros&) {}, {1, 49, 0.1}},
        {"walk", [](Heros& h) { h.nextHaut(true); }, {50, 119, 0.28}},
        {"jump", [](Heros& h) { h.setVZ(0.1); }, {140, 160, 0.2}},
        {"fall", [](Heros& h) { h.setVZ(-0.2); }, {160, 175, 0.1}},
        {"swim", [](Heros& h) { h.m_inwater = true, h.nextBas(true); }, {195, 220, 0.05}},
        {"tread water", [](Heros& h) { h.m_inwater = true; }, {185, 195, 0.05}},
        {"frozen", [](Heros& h) { h.freez(true); }, {16, 40, 0.01}},
        {"climb", [](Heros& h) { h.setAggripe(true), h.freez(true); }, {335, 365, 0.07}},
        {"ledge sideways", [](Heros& h) { h.setAggripe(true), h.nextGauche(true); }, {320, 335, 0.07}},
        {"punch", [](Heros& h) { h.lastattack.setTimePast(1000), h.attack(); }, {255, 275, 0.12}},
        {"dead", [](Heros& h) { h.setVie(0); }, {225, 251, 0.07}},
    };
    for (const Cas& c : cas) {
        Heros h;
        c.etat(h);
        EXPECT_EQ(h.animation(), c.attendu) << c.nom;
    }
}

TEST_F(HerosTest, RedBlinkSlices)
{
    EXPECT_FALSE(hero.rouge());
    hero.perdreVie(1);
    const struct
    {
        unsigned ms;
        bool rouge;
    } cas[] = {{0, true}, {250, false}, {450, true}, {1000, false}};
    unsigned t = 0;
    for (const auto& c : cas) {
        attendre(c.ms - t);
        t = c.ms;
        EXPECT_EQ(hero.rouge(), c.rouge) << c.ms;
    }
}

} // namespace

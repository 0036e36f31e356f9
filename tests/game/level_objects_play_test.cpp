// Level objects in the game loop without a window, frame by frame on a fake
// clock: the hero takes a gem and the record counts and saves it, composite
// objects dissolve into the map or are refused without spoiling it, and the
// hero swims while objects float.
#include "game/Jeu.h"

#include "characters/Heros.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "progress/World.h"
#include "objects/Bonus.h"
#include "objects/Eau.h"
#include "objects/LDC.h"
#include "objects/ObjectTypes.h"
#include "objects/ObjectsTestSupport.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <typeinfo>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace level_objects_play_test {

using gametest::JeuFixture;
using gametest::Enregistrement;
using gametest::carte;

class LevelPlayTest : public JeuFixture
{
protected:
    LevelPlayTest() : JeuFixture("niveau") {}

    void jouer(const std::string& texte, const std::string& nom = "data/maps/test/a")
    {
        dir.write(nom + ".txt", texte);
        journal = commencer(nom);
    }
    template <class T>
    int combien() const
    {
        int n = 0;
        for (Objet* o : jeu.objets)
            n += dynamic_cast<T*>(o) != nullptr;
        return n;
    }

    objtest::ClassesDesObjets classes;
    Enregistrement heroClass{"heros", &makeObjet<Heros>};
};

TEST_F(LevelPlayTest, TheHeroTakesAGemThatTheRecordCountsAndSaves)
{
    dir.write("data/save/save1.txt", "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 1 y: 1 z: 2 moment: day rego: "
                                     "data/maps/test/a played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: "
                                     "0\nmap: data/maps/test/a\n");
    jeu.m_mode = "adventure";
    world.mode = "adventure";
    ASSERT_TRUE(world.loadAll());
    // The record was last written more than a second ago: the next change is written at once.
    g_now += 1500;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 2\n"
                "@ bonus: id: 30 x: 6 y: 3 z: 2 m: data/models/rubis.obj scale_mesh: 0.15\n"
                "@ bonus: id: 31 x: 8 y: 8 z: 2 bonus_type: bonus2\n"));
    ASSERT_EQ(combien<Bonus>(), 2);
    Bonus* gemme = dynamic_cast<Bonus*>(jeu.repertoire.getObj(30));
    ASSERT_NE(gemme, nullptr);
    frames(20);
    EXPECT_EQ(world.a, 0);

    // The hero is carried onto the gem: the collision code hands it over.
    jeu.heros()->setPos(Vector3D(6, 3, 2));
    frames(3);
    EXPECT_EQ(world.a, 1);
    EXPECT_EQ(world.atotal, 1);
    EXPECT_FALSE(gemme->getActive()) << "the game loop switches a taken gem off";
    ASSERT_EQ(world.getBonuspris().size(), 1u);
    EXPECT_EQ(world.getBonuspris()[0].id, 30);
    std::ifstream f("data/save/save1.txt");
    std::stringstream texte;
    texte << f.rdbuf();
    EXPECT_NE(texte.str().find("bonus1: 1"), std::string::npos) << texte.str();
    // Standing there takes nothing more.
    frames(5);
    EXPECT_EQ(world.a, 1);
}

TEST_F(LevelPlayTest, EnvironmentCompositesDissolveAndKeptOnesStay)
{
    dir.write("data/models/ldc/arbre.txt", "@ block: x: 0 y: 0 z: 0 tx: 0.3 ty: 0.3 tz: 1\n"
                                           "@ cone: x: 0 y: 0 z: 2 tx: 1 ty: 1 tz: 1 block: 0\n"
                                           "@ herbe: x: 0 y: 0 z: 0 t: 0.5\n@ ");
    jouer(carte("@ block: id: 3 x: 2 y: 2 z: 1\n"
                "@ LDC: x: 5 y: 5 z: 1 env! ldc: data/models/ldc/arbre.txt\n"
                "@ LDC: id: 9 x: 8 y: 8 z: 1 ldc: data/models/ldc/arbre.txt\n"));
    EXPECT_EQ(combien<LDC>(), 1) << journal;
    ASSERT_EQ(jeu.objets.size(), 5u);
    EXPECT_EQ(jeu.objets[1]->getPos(), Vector3D(5, 5, 1));
    EXPECT_EQ(jeu.objets[2]->getPos(), Vector3D(5, 5, 3));
    EXPECT_EQ(jeu.objets[3]->getType(), "herbe");
    LDC* garde = dynamic_cast<LDC*>(jeu.repertoire.getObj(9));
    ASSERT_NE(garde, nullptr);
    EXPECT_EQ(garde->getComps().size(), 3u);
    // Its trunk blocks a mover where the trunk stands, not beside it.
    Objet sonde;
    sonde.setType("monstre");
    sonde.setTaille(Vector3D(0.3, 0.3, 0.5));
    sonde.setPos(Vector3D(8, 8, 1));
    EXPECT_TRUE(sonde.collision(garde));
    sonde.setPos(Vector3D(9.5, 8, 1));
    EXPECT_FALSE(sonde.collision(garde));
    frames(5);
}

TEST_F(LevelPlayTest, HostileCompositeFilesLeaveThePlayableMap)
{
    dir.write("data/models/ldc/boucle.txt", "@ block:\n@ LDC: ldc: data/models/ldc/boucle.txt env!\n@");
    std::string beaucoup;
    for (int i = 0; i < 6000; ++i)
        beaucoup += "@ block: x: " + std::to_string(i % 50) + "\n";
    dir.write("data/models/ldc/beaucoup.txt", beaucoup + "@");
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 2\n"
                "@ LDC: x: 5 y: 5 z: 1 env! ldc: data/models/ldc/boucle.txt\n"
                "@ LDC: x: 5 y: 5 z: 1 env! ldc: data/models/ldc/beaucoup.txt\n"
                "@ LDC: x: 5 y: 5 z: 1 ldc: data/models/ldc/absent.txt\n"
                "@ LDC: x: 5 y: 5 z: 1 ldc: /etc/passwd\n"
                "@ block: id: 4 x: 7 y: 7 z: 1\n"));
    EXPECT_NE(journal.find("includes itself"), std::string::npos) << journal;
    EXPECT_NE(journal.find("components in one composite"), std::string::npos) << journal;
    // The self-including composite gives its block, the one that brings too
    // much gives nothing; the others stay, empty.
    EXPECT_EQ(combien<LDC>(), 2);
    EXPECT_EQ(jeu.objets.size(), 4u);
    ASSERT_NE(jeu.repertoire.getObj(4), nullptr);
    frames(30);
    EXPECT_GT(jeu.heros()->getVie(), 0);
    EXPECT_NEAR(jeu.heros()->getPos().Z, 1.5, 0.6) << "the hero stands on the ground";
}

// Environment composites whose files include themselves, or each other: the
// map gains every part but the refused includes, at their places in the map,
// in file order.
TEST_F(LevelPlayTest, EnvironmentCompositesKeepEverythingButARefusedInclude)
{
    dir.write("data/models/ldc/soi.txt", "@ block: x: 1\n@ LDC: ldc: data/models/ldc/soi.txt\n@ cone: x: 2\n@");
    dir.write("data/models/ldc/a.txt", "@ block: x: 1\n@ LDC: ldc: data/models/ldc/b.txt\n@ cone: x: 3\n@");
    dir.write("data/models/ldc/b.txt", "@ block: y: 2\n@ LDC: ldc: data/models/ldc/a.txt\n@ herbe:\n@");
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 2\n"
                "@ LDC: x: 10 y: 10 z: 1 env! ldc: data/models/ldc/soi.txt\n"
                "@ LDC: x: 5 y: 10 z: 1 ldc: data/models/ldc/a.txt env!\n", 16));
    EXPECT_EQ(combien<LDC>(), 0) << journal;
    const struct
    {
        const char* type;
        Vector3D pos;
    } attendus[] = {
        {"block", {11, 10, 1}}, {"cone", {12, 10, 1}},                          // soi
        {"block", {6, 10, 1}},  {"block", {5, 12, 1}}, {"herbe", {5, 10, 1}}, {"cone", {8, 10, 1}},  // a, b inside
    };
    ASSERT_EQ(jeu.objets.size(), std::size(attendus)) << journal;
    for (std::size_t i = 0; i < std::size(attendus); ++i) {
        EXPECT_EQ(jeu.objets[i]->getType(), attendus[i].type) << i;
        EXPECT_NEAR(jeu.objets[i]->getPos().X, attendus[i].pos.X, 1e-9) << i;
        EXPECT_NEAR(jeu.objets[i]->getPos().Y, attendus[i].pos.Y, 1e-9) << i;
    }
    EXPECT_NE(journal.find("data/models/ldc/soi.txt:2: LDC file \"data/models/ldc/soi.txt\" includes itself"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("data/models/ldc/b.txt:2: LDC file \"data/models/ldc/a.txt\" includes itself"),
              std::string::npos)
        << journal;
    frames(5);
}

TEST_F(LevelPlayTest, TheHeroSwimsAndObjectsFloat)
{
    // A pool from z 1 to 4 over the floor, a crate dropped in beside the hero.
    jouer(carte("@ heros: id: 1 x: 4 y: 4 z: 6\n"
                "@ eau: id: 5 x: 5 y: 5 z: 1 tx: 4 ty: 4 tz: 1.5\n"
                "@ objet: id: 6 x: 7 y: 7 z: 6 t: 0.4 p: 1\n"));
    Eau* eau = dynamic_cast<Eau*>(jeu.repertoire.getObj(5));
    ASSERT_NE(eau, nullptr);
    Objet* caisse = jeu.repertoire.getObj(6);
    ASSERT_NE(caisse, nullptr);
    double basHeros = 10, basCaisse = 10;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        basHeros = std::min(basHeros, jeu.heros()->getPos().Z);
        basCaisse = std::min(basCaisse, caisse->getPos().Z);
    }
    Objet* hero = jeu.heros();
    EXPECT_TRUE(hero->m_inwater) << "the hero swims";
    EXPECT_LT(basHeros, 3.0) << "it went in";
    const double ht = hero->getTaille().Z;
    // Floating: the point at half its height under the surface (z 4), the
    // point at three quarters near it.
    EXPECT_LT(hero->getPos().Z + ht, 4.0);
    EXPECT_NEAR(hero->getPos().Z + 1.5 * ht, 4.0, 0.25);
    EXPECT_LT(basCaisse, 3.2);
    EXPECT_NEAR(caisse->getPos().Z + 1.2 * 0.4, 4.0, 0.2) << "the crate floats";
    EXPECT_GT(hero->getVie(), 0);
}

// A pool that reaches the hero's chest (0.9 deep) does not lift him: he
// stands on its bottom, in water, and jumps from there as on land, or
// nothing higher than a step would take him out of it. Afloat in a deep
// pool (3 deep) he does not jump. At any frame rate alike.
TEST_F(LevelPlayTest, InWaterTheHeroJumpsFromTheBottomNotAfloat)
{
    const struct
    {
        double tz;
        bool saute;
    } bassins[] = {{0.45, true}, {1.5, false}};
    for (const auto& b : bassins)
        for (const unsigned pas : {5u, 15u, 50u}) {
            SCOPED_TRACE("water " + std::to_string(2 * b.tz) + " deep, frames of " + std::to_string(pas) + " ms");
            jouer(carte("@ settings: jumps: 2\n@ heros: id: 1 x: 4 y: 4 z: 1\n@ eau: id: 5 x: 5 y: 5 z: 1 tx: 4 ty: 4 tz: " +
                        std::to_string(b.tz) + "\n"));
            frames(static_cast<int>(4000 / pas), pas);
            Objet* hero = jeu.heros();
            ASSERT_TRUE(hero->m_inwater) << "the hero is not in the water";
            const double avant = hero->getPos().Z;
            if (b.saute)
                EXPECT_LT(avant, 1.05) << "the hero does not stand on the bottom";
            else
                EXPECT_GT(avant, 2) << "the hero does not float";
            ASSERT_NE(jeu.commandesHeros(), nullptr);
            jeu.commandesHeros()->jump();
            double haut = avant;
            for (int i = 0; i < static_cast<int>(600 / pas); ++i) {
                frames(1, pas);
                haut = std::max(haut, hero->getPos().Z);
            }
            if (b.saute)
                EXPECT_GT(haut, avant + 0.8) << "no jump from the bottom";
            else
                EXPECT_LT(haut, avant + 0.3) << "a jump afloat";
        }
}

// ORVANE_TRACE_HERO set for as long as it lives.
struct TraceHerosAllumee
{
    TraceHerosAllumee() { setenv("ORVANE_TRACE_HERO", "1", 1); }
    ~TraceHerosAllumee() { unsetenv("ORVANE_TRACE_HERO"); }
    TraceHerosAllumee(const TraceHerosAllumee&) = delete;
    TraceHerosAllumee& operator=(const TraceHerosAllumee&) = delete;
};

// The "water:" values of the trace's hero lines in texte, in order.
std::string eauxDesLignesHeros(const std::string& texte)
{
    std::string eaux;
    std::istringstream in(texte);
    for (std::string l; std::getline(in, l);) {
        const std::size_t w = l.find(" water: ");
        if (l.rfind("hero: ", 0) == 0 && w != std::string::npos && w + 8 < l.size())
            eaux += l[w + 8];
    }
    return eaux;
}

// With "jumps: 2" a jump from the bottom of shallow water (0.9 deep) costs
// one jump, as one from land: while he rises out of the water and in the air
// one is left, then none until he lands; landing on the bottom again gives
// them back. Standing there, the trace says he is in the water on every
// line. At any frame rate alike.
TEST_F(LevelPlayTest, AJumpFromThePondsBottomCostsOneJumpAsFromLand)
{
    for (const bool bassin : {false, true})
        for (const unsigned pas : {5u, 15u, 50u}) {
            SCOPED_TRACE(std::string(bassin ? "from the bottom" : "from land") + ", frames of " +
                         std::to_string(pas) + " ms");
            jouer(carte(std::string("@ settings: jumps: 2\n@ heros: id: 1 x: 4 y: 4 z: 1\n") +
                        (bassin ? "@ eau: id: 5 x: 5 y: 5 z: 1 tx: 4 ty: 4 tz: 0.45\n" : "")));
            auto* hero = dynamic_cast<Heros*>(jeu.heros());
            ASSERT_NE(hero, nullptr);
            const auto ms = [pas](int n) { return std::max(1, static_cast<int>(n / pas)); };
            frames(ms(2000), pas);
            {
                TraceHerosAllumee trace;
                journal.clear();
                frames(ms(2000), pas);
            }
            const std::string eaux = eauxDesLignesHeros(journal);
            EXPECT_GE(eaux.size(), 2u) << journal;
            EXPECT_EQ(eaux, std::string(eaux.size(), bassin ? '1' : '0')) << "standing still: " << journal;
            ASSERT_EQ(hero->m_inwater, bassin);
            ASSERT_LT(hero->getPos().Z, 1.05) << "the hero does not stand on the ground";
            ASSERT_EQ(hero->getSautsFaits(), 0u);

            hero->jump();
            ASSERT_DOUBLE_EQ(hero->getVit().Z, 0.125) << "no jump";
            // 150 ms on he is out of the water and still rising; the jump
            // still counts.
            int compteFaux = -1;  // ms of the rise when the count was first not 1
            for (int i = 0; i < ms(150); ++i) {
                frames(1, pas);
                if (hero->getSautsFaits() != 1u && compteFaux < 0)
                    compteFaux = (i + 1) * static_cast<int>(pas);
            }
            EXPECT_EQ(compteFaux, -1) << "the jump was no longer counted after " << compteFaux << " ms of the rise";
            ASSERT_FALSE(hero->m_inwater) << "still in the water at " << hero->getPos().Z;
            ASSERT_GT(hero->getVit().Z, 0) << "no longer rising";
            hero->jump();
            EXPECT_DOUBLE_EQ(hero->getVit().Z, 0.125) << "the second jump was refused";
            EXPECT_EQ(hero->getSautsFaits(), 2u);
            frames(ms(150), pas);
            const double vz = hero->getVit().Z;
            hero->jump();
            EXPECT_EQ(hero->getVit().Z, vz) << "a third jump before landing";
            EXPECT_EQ(hero->getSautsFaits(), 2u);

            // Down again, on the bottom or on land: both jumps back.
            frames(ms(2000), pas);
            ASSERT_EQ(hero->m_inwater, bassin);
            ASSERT_LT(hero->getPos().Z, 1.05);
            EXPECT_EQ(hero->getSautsFaits(), 0u);
            hero->jump();
            EXPECT_DOUBLE_EQ(hero->getVit().Z, 0.125) << "no jump after landing again";
        }
}

// The trace's hero lines show the top of a jump at any frame rate: the
// highest of the lines is the highest place the frames left him at.
TEST_F(LevelPlayTest, TheTraceShowsTheTopOfAJumpAtAnyFrameRate)
{
    for (const unsigned pas : {5u, 50u, 110u}) {
        SCOPED_TRACE("frames of " + std::to_string(pas) + " ms");
        jouer(carte("@ settings: jumps: 1\n@ heros: id: 1 x: 4 y: 4 z: 1\n"));
        Objet* hero = jeu.heros();
        frames(static_cast<int>(1000 / pas), pas);
        double haut = hero->getPos().Z;
        {
            TraceHerosAllumee trace;
            journal.clear();
            ASSERT_NE(jeu.commandesHeros(), nullptr);
            jeu.commandesHeros()->jump();
            for (int i = 0; i < static_cast<int>(1000 / pas); ++i) {
                frames(1, pas);
                haut = std::max(haut, hero->getPos().Z);
            }
        }
        double tracee = 0;
        std::istringstream in(journal);
        for (std::string l; std::getline(in, l);) {
            double x = 0, y = 0, z = 0;
            if (std::sscanf(l.c_str(), "hero: %lf %lf %lf attack:", &x, &y, &z) == 3)
                tracee = std::max(tracee, z);
        }
        EXPECT_GT(haut, 1.5) << "no jump";
        EXPECT_NEAR(tracee, haut, 0.001) << journal;
    }
}

} // namespace level_objects_play_test

// Gem gates and drop wells in the game loop without a window: the use key
// opens a gate or fills a well only with enough gems or drops, and their
// state, with the fence a full well took away, is kept across a change of map
// and a reload of the save file.
#include "game/Jeu.h"

#include "characters/Heros.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "mechanisms/Porte.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const char* const kNoms[] = {"switch", "spawner", "porte", "well", "target_move", "teleporteur"};

class MechanismsPlayTest : public gametest::JeuSdlFixture
{
protected:
    MechanismsPlayTest() : JeuSdlFixture("mecanismes")
    {
        registerMechanismTypes();
        jeu.m_mode = "adventure";
        world.mode = "adventure";
        dir.write("data/save/save1.txt", "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 3 y: 3 z: 2 moment: day rego: "
                                         "data/maps/test/a played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: "
                                         "0\nmap: data/maps/test/a\n");
        dir.write("data/maps/test/a.txt",
                  gametest::carte("@ heros: id: 1 x: 3 y: 3 z: 2\n"
                                  "@ porte: id: 40 x: 6 y: 3 z: 1 needgemmes gn: 2\n"
                                  "@ well: id: 41 x: 3 y: 5 z: 1 tx: 0.8 ty: 0.8 tz: 0.6 needgouttes ng: 1 cd: 42\n"
                                  "@ block: id: 42 x: 8 y: 8 z: 1\n"));
        dir.write("data/maps/test/b.txt", gametest::carte("@ heros: id: 1 x: 3 y: 3 z: 2\n"));
    }
    ~MechanismsPlayTest() override
    {
        for (const char* n : kNoms)
            registerFType(n, nullptr);
    }
    void jouer()
    {
        ASSERT_TRUE(world.loadAll());
        commencer("data/maps/test/a");
    }
    // The use key, pressed and released.
    void utiliser() { toucheE(); }
    // Without a window nothing is drawn: the animations are stepped here,
    // as their drawing steps them, over 4.5 s.
    void animer()
    {
        for (int i = 0; i < 300; ++i) {
            g_now += 15;
            for (Objet* o : jeu.objets) {
                o->updateTime(1);
                if (auto* p = dynamic_cast<Porte*>(o))
                    p->bouger();
                if (auto* w = dynamic_cast<Well*>(o))
                    w->bouger();
            }
        }
    }
    Porte* porte() { return dynamic_cast<Porte*>(jeu.repertoire.getObj(40)); }
    Well* puits() { return dynamic_cast<Well*>(jeu.repertoire.getObj(41)); }
    Objet* barriere() { return jeu.repertoire.getObj(42); }

    gametest::Enregistrement heroClass{"heros", &makeObjet<Heros>};
};

TEST_F(MechanismsPlayTest, UseKeyOpensTheGateOnlyWithEnoughGems)
{
    jouer();
    ASSERT_NE(porte(), nullptr);
    // The hero is within 5 units of the gate, not within 2.5 of the well.
    jeu.heros()->setPos(Vector3D(3, 2, 1));
    world.atotal = 1;
    frames(1);
    EXPECT_EQ(jeu.action, "");
    utiliser();
    EXPECT_FALSE(porte()->getOuvert());
    world.atotal = 2;
    frames(1);
    EXPECT_EQ(jeu.action, " Open");
    utiliser();
    EXPECT_TRUE(porte()->getOuvert());
    EXPECT_TRUE(porte()->needSend);
    frames(1);
    EXPECT_EQ(jeu.action, "") << "an open gate offers nothing more";
}

TEST_F(MechanismsPlayTest, FullWellKeepsItsFenceAwayAcrossAMapChangeAndAReload)
{
    jouer();
    ASSERT_NE(puits(), nullptr);
    jeu.heros()->setPos(Vector3D(3, 4, 1));
    world.btotal = 0;
    utiliser();
    EXPECT_FALSE(puits()->getFilling());
    world.btotal = 1;
    frames(1);
    EXPECT_EQ(jeu.action, " Fill");
    utiliser();
    EXPECT_TRUE(puits()->getFilling());
    animer();
    EXPECT_TRUE(puits()->getFilled());
    EXPECT_FALSE(barriere()->getActive());
    // The autosave keeps it.
    frames(80);

    testsupport::CapturedErrors capture;
    jeu.loadMap("data/maps/test/b");
    jeu.loadMap("data/maps/test/a");
    capture.end();
    ASSERT_NE(puits(), nullptr);
    EXPECT_TRUE(puits()->getFilled()) << "after a change of map";
    EXPECT_FALSE(barriere()->getActive());

    // A new session reads the save file again.
    testsupport::CapturedErrors capture2;
    jeu.terminer();
    capture2.end();
    World autre;
    autre.mode = "adventure";
    autre.fichier_save = "data/save/save1.txt";
    ASSERT_TRUE(autre.loadAll());
    jeu.world = &autre;
    jeu.map = "data/maps/test/a";
    testsupport::CapturedErrors capture3;
    jeu.commencer();
    capture3.end();
    ASSERT_NE(puits(), nullptr);
    EXPECT_TRUE(puits()->getFilled()) << "after a reload";
    EXPECT_FALSE(barriere()->getActive());
    frames(2);
    EXPECT_FALSE(barriere()->getActive());
    testsupport::CapturedErrors capture4;
    jeu.terminer();
    capture4.end();
    jeu.world = &world;
}


TEST_F(MechanismsPlayTest, ASwitchStartsAPlatformThatRidesItsPathPoints)
{
    dir.write("data/maps/test/c.txt",
              gametest::carte("@ heros: id: 1 x: 2 y: 2 z: 2\n"
                              "@ block: id: 42 x: 2.5 y: 6 z: 1 tx: 0.8 ty: 0.8 tz: 0.15 cible: 43\n"
                              "@ target_move: id: 43 x: 3 y: 6 z: 1 cible: 44 facteurTime: 100\n"
                              "@ target_move: id: 44 x: 8 y: 6 z: 1 cible: 45 facteurTime: 100\n"
                              "@ target_move: id: 45 x: 8 y: 8 z: 1 cible: 0\n"
                              "@ switch: id: 39 x: 2 y: 4 z: 1 t: 0.3 cible: 42 vit: 0.02 stm: 30 6 1 unique\n"));
    ASSERT_TRUE(world.loadAll());
    jeu.map = "data/maps/test/c";
    testsupport::CapturedErrors capture;
    jeu.commencer();
    capture.end();
    Objet* plateforme = jeu.repertoire.getObj(42);
    ASSERT_NE(plateforme, nullptr);
    frames(20);
    EXPECT_EQ(plateforme->getPos(), Vector3D(2.5, 6, 1)) << "still until its switch is pressed";
    jeu.heros()->setPos(Vector3D(2, 4, 1));
    frames(70);
    EXPECT_TRUE(plateforme->getDoitFollow());
    // Through the first point (its speed 5/100 per tick), on to the second.
    frames(60);
    EXPECT_GE(plateforme->getIdc(), 44u);
    EXPECT_GT(plateforme->getPos().X, 3.5);
    frames(300);
    EXPECT_NEAR(plateforme->getPos().X, 8, 0.3);
    EXPECT_NEAR(plateforme->getPos().Y, 8, 0.3);
    EXPECT_FALSE(plateforme->getDoitFollow()) << "stopped at the last point";
}


TEST_F(MechanismsPlayTest, SpawnerReleasesItsKindUpToItsCap)
{
    dir.write("data/maps/test/d.txt",
              gametest::carte("@ heros: id: 1 x: 2 y: 2 z: 2\n"
                              "@ spawner: id: 20 x: 7 y: 7 z: 1 monstretype: slime max: 2 cooldown: 300\n"
                              "@ spawner: id: 21 x: 3 y: 7 z: 1 monstretype: heros max: 1\n"));
    ASSERT_TRUE(world.loadAll());
    jeu.map = "data/maps/test/d";
    testsupport::CapturedErrors capture;
    jeu.commencer();
    capture.end();
    // Without the monster classes the factory makes plain objects: count what was added.
    const std::size_t avant = jeu.objets.size();
    const auto slimes = [this, avant] { return static_cast<int>(jeu.objets.size() - avant); };
    const auto heros = [this] {
        int n = 0;
        for (Objet* o : jeu.objets)
            n += o->getType() == "heros";
        return n;
    };
    // The second spawner's kind is refused when read: it makes slimes, one at most.
    frames(1);
    EXPECT_EQ(slimes(), 2) << "the first of each at once";
    frames(10);
    EXPECT_EQ(slimes(), 2) << "then not before the cooldown";
    // Monsters leave their spawner (these plain objects are carried off): a
    // spawner makes the next one only in a clear place.
    for (std::size_t i = avant; i < jeu.objets.size(); ++i)
        jeu.objets[i]->setPos(jeu.objets[i]->getPos() + Vector3D(0, 3, 0));
    frames(15);
    EXPECT_EQ(slimes(), 3);
    frames(100);
    EXPECT_EQ(slimes(), 3) << "never more than the caps";
    EXPECT_EQ(heros(), 0) << "a spawner makes monster kinds only";
}

} // namespace

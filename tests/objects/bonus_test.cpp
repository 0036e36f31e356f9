// Pick-up items: their line, who may take them, hover, spin and return on a
// fake clock, the editor's kind cycle, and a gem counted into the progress
// record and the save file by the local hero.
#include "objects/Bonus.h"

#include "characters/Heros.h"
#include "engine/Bouton.h"
#include "engine/GTemps.h"
#include "engine/Texture.h"
#include "progress/World.h"
#include "objects/ObjectsTestSupport.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using objtest::lire;
using Caches = testsupport::ModelCaches;

using testsupport::fakeClock;
using testsupport::g_now;

// Every test here runs on the fake clock: time moves only when a test adds to g_now, so respawn
// delays are exact and need no waiting.
class BonusTest : public ::testing::Test
{
protected:
    // The comma puts both steps in one statement. The classes member is already built when this
    // body runs, so it is set up before the clock is replaced.
    BonusTest() { GTemps::setClock(&fakeClock), g_now = 100000; }
    // Passing nullptr takes the fake clock out again, so tests that run later in the same process
    // do not inherit it.
    ~BonusTest() override { GTemps::setClock(nullptr); }
    objtest::ClassesDesObjets classes;
};

TEST_F(BonusTest, LineReadAndWrittenBackWithoutChangingTheItem)
{
    Caches c;
    auto b = lire<Bonus>("bonus",
                         "id: 30 x: 12 y: 4 z: 4 tx: 0.6 rx: 10 ry: 20 rz: 30 m: data/models/vie.obj scale_mesh: 0.1 "
                         "bonus_type: new_vie respawn: 3000 vie: 3 dx: 12 dy: 0 dz: 3 cible: 4 destination: "
                         "data/maps/a",
                         &c);
    EXPECT_EQ(b->getId(), 30u);
    EXPECT_EQ(b->getPos(), Vector3D(12, 4, 4));
    // The line gives only tx, so the other two sizes must keep their default of 0.5.
    EXPECT_EQ(b->getTaille(), Vector3D(0.6, 0.5, 0.5));
    EXPECT_EQ(b->getRota(), Vector3D(10, 20, 30));
    EXPECT_EQ(b->getBonusType(), "new_vie");
    EXPECT_EQ(b->getTempsRespawn(), 3000);
    EXPECT_EQ(b->getVie(), 3);
    EXPECT_DOUBLE_EQ(b->getScaleMesh(), 0.1);
    ASSERT_NE(b->getMesh(), nullptr);
    EXPECT_FALSE(b->getBlock());

    // Written twice and compared, because a writer that altered the item would give a different
    // second line. The leading "@ bonus:" is cut off before reading back, since lire is given the
    // type separately.
    const std::string ligne = b->ecrireObj();
    EXPECT_EQ(b->ecrireObj(), ligne) << "writing changed the item";
    EXPECT_NE(ligne.find(" bonus_type: new_vie"), std::string::npos) << ligne;
    EXPECT_NE(ligne.find(" respawn: 3000"), std::string::npos) << ligne;

    // Read back: the same item (the heading is drawn afresh).
    auto r = lire<Bonus>("bonus", ligne.substr(std::string("@ bonus:").size()), &c);
    EXPECT_EQ(r->getPos(), b->getPos());
    EXPECT_EQ(r->getTaille(), b->getTaille());
    EXPECT_EQ(r->getRota(), b->getRota());
    EXPECT_EQ(r->getBonusType(), "new_vie");
    EXPECT_EQ(r->getTempsRespawn(), 3000);
    EXPECT_EQ(r->getVie(), 3);
    EXPECT_EQ(r->getMesh(), b->getMesh());
    EXPECT_DOUBLE_EQ(r->getScaleMesh(), 0.1);
    // The keys dx, dy and dz end up together in destination, and cible in getIdc().
    EXPECT_EQ(r->destination, Vector3D(12, 0, 3));
    EXPECT_EQ(r->destimap, "data/maps/a");
    EXPECT_EQ(r->getIdc(), 4u);
    // Comparing whole lines also covers written keys that have no getter check above.
    EXPECT_EQ(r->ecrireObj(), ligne);

    // A blocking item stays blocking.
    auto bloque = lire<Bonus>("bonus", "block: 1 mov: 1", &c);
    // This item has no model or texture, so the round trip is about the block and mov flags alone.
    // The last check shows that an empty line gives a non-blocking item.
    const std::string l2 = bloque->ecrireObj();
    auto r2 = lire<Bonus>("bonus", l2.substr(std::string("@ bonus:").size()), &c);
    EXPECT_TRUE(r2->getBlock()) << l2;
    EXPECT_TRUE(r2->getMov()) << l2;
    EXPECT_FALSE(lire<Bonus>("bonus", "")->getBlock());
}

TEST_F(BonusTest, KindsBringTheirTextureAndTheWriterKeepsIt)
{
    Caches c;
    // The line has no text: key, so the texture can come only from the kind. The written line must
    // leave it out too, and the item must still hold it after writing.
    auto boost = lire<Bonus>("bonus", "bonus_type: boost", &c);
    ASSERT_NE(boost->getTexture(), nullptr);
    EXPECT_EQ(boost->getTexture()->getChemin(), "data/textures/rollo.jpg");
    const std::string ligne = boost->ecrireObj();
    EXPECT_EQ(ligne.find("text:"), std::string::npos) << ligne;
    EXPECT_NE(boost->getTexture(), nullptr) << "writing took the texture away";

    auto fee = lire<Bonus>("bonus", "bonus_type: fairy", &c);
    ASSERT_NE(fee->getTexture(), nullptr);
    EXPECT_EQ(fee->getTexture()->getChemin(), "data/textures/fire.jpg");
    EXPECT_EQ(lire<Bonus>("bonus", "bonus_type: rockets", &c)->sculpture, "rocket");

    // A gem is written at its own scale, whatever it was read with.
    auto gemme = lire<Bonus>("bonus", "m: data/models/rubis.obj scale_mesh: 0.3", &c);
    // The fixed 0.15 goes into the line only; the item in memory keeps the 0.3 it was read with.
    EXPECT_TRUE(objtest::ecrit(*gemme, "scale_mesh", "0.15")) << gemme->ecrireObj();
    EXPECT_DOUBLE_EQ(gemme->getScaleMesh(), 0.3);
}

TEST_F(BonusTest, HeadingIsDrawnAfreshAfterTheLine)
{
    // "rz:" turns the item; its heading is its own random angle.
    std::srand(7);
    // 500 lies outside 0 to 359, so a heading copied from rz: would fail on the first pass. Twenty
    // draws give the range check more than one random value.
    for (int i = 0; i < 20; ++i) {
        auto b = lire<Bonus>("bonus", "rz: 500");
        EXPECT_GE(b->getRZ(), 0);
        EXPECT_LE(b->getRZ(), 359);
        EXPECT_EQ(b->getRota().Z, 500);
    }
}

TEST_F(BonusTest, OnlyTheLocalHeroOrNobodyTakesIt)
{
    World world;
    world.mode = "perso";
    Heros local;
    local.setID(1);
    local.initialiserStats(&world);
    Heros distant;
    distant.setID(2);
    Objet monstre;
    monstre.setType("monstre");
    // The monster has the same id as the local hero, so an item that looked at the id alone would
    // wrongly let it through.
    monstre.setID(1);

    struct Cas
    {
        Objet* qui;
        bool prise;
        int gemmes;
    };
    // A null taker removes the item but credits no gem, which is how a pick-up made by another
    // player looks on this side.
    const Cas cas[] = {{&distant, false, 0}, {&monstre, false, 0}, {&local, true, 1}, {nullptr, true, 0}};
    for (const Cas& k : cas) {
        Bonus b;
        b.setType("bonus");
        world.a = 0;
        b.specific(k.qui, 0);
        EXPECT_EQ(b.specificBool(2), k.prise) << (k.qui ? k.qui->getType() : "nobody");
        EXPECT_EQ(b.getVie() <= 0, k.prise);
        EXPECT_EQ(world.a, k.gemmes);
        // Taken once: a second touch changes nothing.
        b.specific(&local, 0);
        // If the first touch was refused, the item is still there and the hero gets it now: 0 + 1
        // = 1. If it was taken, the count stays put: 1 + 0 for the hero, 0 + 0 for nobody.
        EXPECT_EQ(world.a, k.gemmes + (k.prise ? 0 : 1));
    }

    // Dead items are not taken.
    Bonus mort;
    mort.setVie(0);
    world.a = 0;
    mort.specific(&local, 0);
    EXPECT_FALSE(mort.specificBool(2));
    EXPECT_EQ(world.a, 0);
}

TEST_F(BonusTest, EveryKindButTheMushroomIsSentToTheOtherPlayers)
{
    World world;
    world.mode = "perso";
    Heros local;
    local.setID(1);
    local.initialiserStats(&world);
    for (const char* kind : {"bonus1", "bonus2", "bonus3", "vie", "mana", "nova"}) {
        Bonus b;
        // With code 1 the string sets the kind, and specificString(0) reads it back.
        b.specific(std::string(kind), 1);
        EXPECT_EQ(b.specificString(0), kind);
        b.specific(&local, 0);
        // bonus3 is the mushroom, the one kind in this list that must leave needSend false.
        EXPECT_EQ(b.needSend, std::string(kind) != "bonus3") << kind;
    }
    // Taken by nobody (another player took it): nothing is sent.
    Bonus b;
    b.specific(nullptr, 0);
    EXPECT_FALSE(b.needSend);
}

TEST_F(BonusTest, ARespawningItemHidesForItsTimeAndStaysAlive)
{
    Bonus b;
    b.setTempsRespawn(3000);
    b.updateTime(1);
    // specificBool(1) tells whether the item comes back after being taken; it is true here because
    // a respawn time was set.
    EXPECT_TRUE(b.specificBool(1));
    b.specific(nullptr, 0);
    EXPECT_TRUE(b.specificBool(2));
    // One millisecond short of 3000, the item must still be hidden. The next step lands on exactly
    // 3000, so the limit itself already counts as elapsed.
    g_now += 2999;
    b.mouver();
    EXPECT_TRUE(b.specificBool(2)) << "back before its time";
    g_now += 1;
    b.mouver();
    EXPECT_FALSE(b.specificBool(2));
    EXPECT_GT(b.getVie(), 0);
    // And it can be taken again.
    b.specific(nullptr, 0);
    EXPECT_TRUE(b.specificBool(2));

    // Without a respawn time, taking the item drops its life to 0 instead of hiding it for a
    // while.
    Bonus unique;
    EXPECT_FALSE(unique.specificBool(1));
    unique.specific(nullptr, 0);
    EXPECT_EQ(unique.getVie(), 0);
}

TEST_F(BonusTest, HoverBetweenItsBoundsAndSpin)
{
    Bonus gemme, gant;
    gant.specific(std::string("gauntlet"), 1);
    gemme.updateTime(1);
    gant.updateTime(1);
    const double z0 = gemme.getZplus(), g0 = gant.getZplus();
    // The heading starts at a random angle, so it is set to 0 to make the 6 degrees of one step
    // checkable.
    gemme.setRZ(0);
    gemme.mouver();
    gant.mouver();
    EXPECT_NEAR(gemme.getZplus() - z0, 0.01, 1e-12);
    EXPECT_NEAR(gant.getZplus() - g0, 0.001, 1e-12) << "the gauntlet hovers ten times slower";
    EXPECT_DOUBLE_EQ(gemme.getRZ(), 6);

    // It turns back at 0.75 and at 0.25.
    double haut = 0, bas = 1;
    // At 0.01 a step, 300 steps cover 3 units, while one pass between 0.25 and 0.75 takes 0.5. The
    // gem therefore reaches both ends several times wherever it started.
    for (int i = 0; i < 300; ++i) {
        gemme.mouver();
        haut = std::max(haut, gemme.getZplus());
        bas = std::min(bas, gemme.getZplus());
    }
    // The limits leave up to two steps of overshoot, because the direction may change only after a
    // bound has been crossed.
    EXPECT_LT(haut, 0.77);
    EXPECT_GT(bas, 0.23);
    EXPECT_GT(haut, 0.74);
    EXPECT_LT(bas, 0.26);

    // 1439 + 6 makes 1445, yet the expected heading is 0 and not 5: passing the limit resets the
    // angle and drops the remainder.
    gemme.setRZ(1439);
    gemme.mouver();
    EXPECT_DOUBLE_EQ(gemme.getRZ(), 0);

    // Frozen: display no longer moves it.
    gemme.freezMD2(true);
    EXPECT_FALSE(gemme.getAnime());
}

TEST_F(BonusTest, EditorKindButtonStepsThroughTheCycle)
{
    Caches c;
    Bonus b;
    b.setGmodels(&c.models);
    b.setGtexture(&c.textures);
    std::vector<Bouton> v;
    b.setButtons(&v, true);
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[0].textefinal, "bonustype: bonus1");
    EXPECT_EQ(v[0].needwhat, "string");
    EXPECT_EQ(v[1].textefinal, "tempsRespawn: -1");
    EXPECT_EQ(v.back().texte, "OK");

    // A new item is a bonus1, so the list starts at the kind after it and ends back at bonus1,
    // which covers the whole cycle including the wrap.
    const std::vector<std::string> cycle = {"bonus2", "bonus3", "vie",     "mana",  "new_vie", "gauntlet",
                                            "nova",   "boost",  "rockets", "fairy", "bonus1"};
    for (const std::string& k : cycle) {
        // Clicking button 0 changes the kind and also rewrites the label inside v, so the same
        // vector serves for each click.
        b.checkClicks(&v, 0);
        EXPECT_EQ(b.getBonusType(), k);
        EXPECT_EQ(v[0].textefinal, "bonustype: " + k);
        double echelle = 0;
        const std::string mesh = Bonus::meshDuType(k, &echelle);
        // This works both ways: a kind with a mesh path must load it, and a kind without one must
        // not keep the mesh of the kind before it.
        EXPECT_EQ(b.getMesh() != nullptr, !mesh.empty()) << k;
        if (!mesh.empty()) {
            EXPECT_DOUBLE_EQ(b.getScaleMesh(), echelle) << k;
        }
    }
    // bonus4 is not in the cycle, so a click leaves it as it is.
    b.specific(std::string("bonus4"), 1);
    b.checkClicks(&v, 0);
    EXPECT_EQ(b.getBonusType(), "bonus4");
}

// The gem of a map taken by the local hero through the collision code: the
// record counts it, remembers it as taken and the save file says so.
TEST_F(BonusTest, GemTakenByTheHeroIsCountedAndSaved)
{
    testsupport::TempWorkDir dir("bonus");
    // The save starts with bonus1: 0, so the bonus1: 1 found at the end can come only from the
    // pick-up.
    dir.write("data/save/save1.txt", "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 1 y: 1 z: 1 moment: day rego: "
                                     "data/maps/adventure/bosquet2 played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: "
                                     "0\nbonus3: 0\nmap: data/maps/adventure/bosquet2\n");
    World world;
    world.mode = "adventure";
    ASSERT_TRUE(world.loadAll());
    g_now += 2000;
    world.setMap("data/maps/adventure/bosquet2");
    Heros hero;
    hero.setID(1);
    hero.setType("heros");
    hero.initialiserStats(&world);

    Caches c;
    auto gemme = lire<Bonus>("bonus", "id: 30 x: 2 y: 2 z: 1 m: data/models/rubis.obj scale_mesh: 0.15", &c);
    // The hero stands exactly on the gem, so the collision test must succeed before the touch is
    // passed on.
    hero.setPos(Vector3D(2, 2, 1));
    ASSERT_TRUE(hero.collision(gemme.get()));
    testsupport::CapturedErrors capture;
    // Nothing in this test asks for a save: this one call must count the gem, record its id and
    // write the file.
    gemme->specific(&hero, 0);
    capture.end();

    EXPECT_EQ(world.a, 1);
    ASSERT_EQ(world.getBonuspris().size(), 1u);
    EXPECT_EQ(world.getBonuspris()[0].id, 30);
    EXPECT_EQ(gemme->getVie(), 0) << "a gem is gone for good";
    std::ifstream f("data/save/save1.txt");
    std::stringstream texte;
    texte << f.rdbuf();
    EXPECT_NE(texte.str().find("bonus1: 1"), std::string::npos) << texte.str();
}

} // namespace

#include "objects/Block.h"
#include "objects/ObjectTypes.h"
#include "objects/ObjectsTestSupport.h"

#include "engine/Bouton.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "world/FTypes.h"
#include "world/Grille.h"
#include "world/Objet.h"

#include "support/CapturedErrors.h"
#include "support/ModelCaches.h"
#include "support/TerrainText.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Caches = testsupport::ModelCaches;

// Reads "@ block: <keys> @" into a new block the way the map reader does.
std::unique_ptr<Block> lireBloc(const std::string& keys, Caches* c = nullptr, std::string* log = nullptr)
{
    auto b = std::make_unique<Block>();
    if (c != nullptr) {
        b->setGtexture(&c->textures);
        b->setGmodels(&c->models);
    }
    b->setType("block");
    TokenReader in(keys + " @", "block.txt");
    testsupport::CapturedErrors capture;
    b->readObj(in);
    const std::string err = capture.end();
    if (log != nullptr)
        *log = err;
    return b;
}

// The part of a written record after "@ block:".
std::string cles(Block& b)
{
    const std::string l = b.ecrireObj();
    const std::string tete = "@ block:";
    EXPECT_EQ(l.rfind(tete, 0), 0u) << l;
    return l.substr(tete.size());
}

TEST(BlockLine, EveryKeyReadAndWrittenBack)
{
    struct Row
    {
        const char* keys;
        const char* written;  // what follows "@ block:"
    };
    const Row rows[] = {
        {"", " t: 0.5 vie: 1"},
        {"id: 4 x: 3 y: -2.5 z: 1", " id: 4 x: 3 y: -2.5 z: 1 t: 0.5 vie: 1"},
        {"tx: 1 tz: 2", " tx: 1 tz: 2 vie: 1"},
        {"tx: 2 ty: 2 tz: 2", " t: 2 vie: 1"},
        {"t: 0.25 ty: 3", " tx: 0.25 ty: 3 tz: 0.25 vie: 1"},
        {"block: 0 rx: 10 ry: 20 rz: 45", " t: 0.5 rx: 10 ry: 20 rz: 45 block: 0 vie: 1"},
        {"p: 1 text: data/textures/crate.jpg dessin: 0 mov: 1 destr: 1 vie: 5",
         " t: 0.5 p: 1 text: data/textures/crate.jpg dessin: 0 mov: 1 destr: 1 vie: 5"},
        {"vie: 3 dialog: 7 win: 1 destroycol: 1 damage: 2",
         " t: 0.5 destr: 1 vie: 3 dialog: 7 win: 1 destroycol: 1 damage: 2"},
        {"killCam! strongest! spawn! nonstatic! aggrip! disactivate!",
         " t: 0.5 vie: 1 disactivate!  aggrip!  nonstatic!  spawn! strongest!  killCam! "},
        {"sprite: data/sprites/fire/", " t: 0.5 vie: 1 sprite: data/sprites/fire/"},
        {"spritenr: data/sprites/torch/", " t: 0.5 vie: 1 spritenr: data/sprites/torch/"},
        {"m: data/models/rubis.obj md2: data/models/md2/a.md2 md2: 0 md2: data/models/md2/b.md2 scale_mesh: 2",
         " t: 0.5 vie: 1 m: data/models/rubis.obj md2: data/models/md2/a.md2 md2: data/models/md2/b.md2"
         " scale_mesh: 2"},
        {"destination: data/maps/adventure/two dx: 12 dy: 0 dz: 3 crz: 90 cible: 6",
         " t: 0.5 vie: 1 destination: data/maps/adventure/two dx: 12 dy: 0 dz: 3 crz: 90 cible: 6"},
        {"dy: -4", " t: 0.5 vie: 1 dx: 0 dy: -4 dz: 0"},
        {"mosaic: 2 angle_aggrip: 90 blockmob: 1", " t: 0.5 vie: 1 mosaic: 2 angle_aggrip: 90 blockmob: 1"},
        {"sculpture: fireball hideFace: 4 hideFace: 1 hideFace: 4 hideFace: 9 hideFace: -1",
         " t: 0.5 vie: 1 sculpture: fireball hideFace: 1 hideFace: 4"},
        // A turned block writes the size of its line, not its bounding size.
        {"tx: 1 ty: 2 rx: 30", " tx: 1 ty: 2 rx: 30 vie: 1"},
        {"rz: 45", " t: 0.5 rz: 45 vie: 1"},
        // Keys of other kinds are skipped with their value.
        {"tmd2: data/x.png bogus: 3 bg: 12 mosaic: 1", " t: 0.5 vie: 1 mosaic: 1"},
        // Paths outside data/ are refused; values that are not numbers are skipped.
        {"text: ../secret.jpg sprite: /etc/ destination: data/textures/x x: abc y: 2",
         " y: 2 t: 0.5 vie: 1"},
        {"x: 1e300 tx: -1 t: 1e9 vie: 2", " t: 0.5 vie: 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        Caches c;
        auto b = lireBloc(r.keys, &c);
        EXPECT_EQ(cles(*b), r.written);
        // Read back, the written record gives the same record.
        auto again = lireBloc(cles(*b), &c);
        EXPECT_EQ(cles(*again), r.written);
    }
}

TEST(BlockLine, ReadingStopsAtTheNextRecordOrTheEnd)
{
    Caches c;
    auto b = std::make_unique<Block>();
    b->setType("block");
    TokenReader in("x: 2 aggrip! @ block: x: 5 @", "two.txt");
    testsupport::CapturedErrors capture;
    b->readObj(in);
    capture.end();
    EXPECT_EQ(b->getPos().X, 2);
    std::string next;
    ASSERT_TRUE(in.next(next));
    EXPECT_EQ(next, "block:");

    // A last record without "@" ends with the text; a key without its value too.
    TokenReader fin("mosaic: 3 hideFace:", "end.txt");
    auto d = std::make_unique<Block>();
    testsupport::CapturedErrors capture2;
    d->readObj(fin);
    const std::string log = capture2.end();
    EXPECT_EQ(d->getMosaic(), 3);
    EXPECT_NE(log.find("end.txt"), std::string::npos) << log;
}

TEST(BlockLine, ResourcesComeFromTheCaches)
{
    Caches c;
    auto b = lireBloc("tx: 2 sprite: data/sprites/fire/ text: data/textures/crate.jpg", &c);
    ASSERT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(b->getTexture(), c.textures.getTexture("data/textures/crate.jpg"));
    ASSERT_NE(b->getSprite(), nullptr);
    EXPECT_EQ(b->getSprite(), c.models.getSprite("data/sprites/fire/"));
    // The sprite takes the half-size read before it.
    EXPECT_EQ(b->getSprite()->getTaille(), Vector3D(2, 0.5, 0.5));
    EXPECT_TRUE(b->getSprite()->getGoRota());
    auto n = lireBloc("spritenr: data/sprites/torch/", &c);
    ASSERT_NE(n->getSprite(), nullptr);
    EXPECT_FALSE(n->getSprite()->getGoRota());
}

// ---- Messages, life, panel ---------------------------------------------------------

TEST(BlockCodes, LifeOnlyLeavesADestructibleBlock)
{
    auto plain = lireBloc("vie: 4");
    plain->perdreVie(3);
    EXPECT_EQ(plain->getVie(), 4);
    auto crate = lireBloc("destr: 1 vie: 4");
    crate->perdreVie(3);
    EXPECT_EQ(crate->getVie(), 1);
    crate->perdreVie(1);
    EXPECT_EQ(crate->getVie(), 0);
}

TEST(BlockCodes, Queries)
{
    auto b = lireBloc("spawn! killCam!");
    Objet monstre, roi, heros;
    monstre.setType("monstre");
    roi.setType("kingslime");
    heros.setType("heros");
    EXPECT_FALSE(b->specificBool(1, &monstre)) << "not a barrier";
    auto barrier = lireBloc("blockmob: 1");
    EXPECT_TRUE(barrier->specificBool(1, &monstre));
    EXPECT_TRUE(barrier->specificBool(1, &roi));
    EXPECT_FALSE(barrier->specificBool(1, &heros));
    EXPECT_FALSE(barrier->specificBool(1, nullptr));
    EXPECT_TRUE(b->specificBool(4));
    EXPECT_TRUE(b->specificBool(5));
    EXPECT_FALSE(barrier->specificBool(4));
    EXPECT_FALSE(barrier->specificBool(5));
    EXPECT_FALSE(b->specificBool(2));
    EXPECT_FALSE(b->specificBool(3, &heros));
    EXPECT_FALSE(b->specificBool(6));
}

TEST(BlockCodes, FaceTogglesAndSprite)
{
    auto b = lireBloc("hideFace: 2");
    b->specific(nullptr, 40);
    b->specific(nullptr, 42);
    EXPECT_TRUE(b->getHideFace(0));
    EXPECT_FALSE(b->getHideFace(2));
    b->specific(nullptr, 40);
    EXPECT_FALSE(b->getHideFace(0)) << "twice restores the face";
    b->specific(nullptr, 46);
    b->specific(nullptr, 39);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(b->getHideFace(i));
    // Code 1 without a sprite, or without a probe, does nothing.
    Objet probe;
    b->specific(&probe, 1);

    Caches c;
    auto s = lireBloc("x: 3 y: 1 sprite: data/sprites/fire/", &c);
    probe.setPos(Vector3D(0, 0, 0));
    s->specific(nullptr, 1);
    s->specific(&probe, 1);
    // 90 - atan((3 - 0) / (1 - 0)) in degrees, the sprite's own rule.
    EXPECT_NEAR(s->getSprite()->getAngleZ(), 90 - std::atan(3.0) * 180 / 3.14, 1e-9);
}

// A hero-typed object touching a ledge block; it tells whether it is in the
// air as the hero does (boolean code 18).
struct HerosEnLAir : Objet
{
    bool specificBool(int code, Objet* o = nullptr) override { return code == 18 ? m_inair : Objet::specificBool(code, o); }
};

struct Ledge : ::testing::Test
{
    HerosEnLAir hero;
    void SetUp() override
    {
        hero.setType("heros");
        hero.setTaille(Vector3D(0.3, 0.3, 0.4));
        hero.setRZ(10);
        hero.m_inair = true;
    }
};

TEST_F(Ledge, TheHeroGrabsWhenARaisedCopyStillTouches)
{
    struct Row
    {
        const char* keys;
        double heroZ;
        bool inAir;
        bool grabs;
    };
    // Block z 0 .. 2 (tz 1): the copy is raised by 3.3 * 0.4 = 1.32. A
    // ledge is caught from the air only: standing on the ground against the
    // rock gives no grip.
    const Row rows[] = {
        {"x: 0.5 tz: 1 aggrip! angle_aggrip: 90", 0.5, true, true},
        {"x: 0.5 tz: 1 aggrip! angle_aggrip: 90", 0.5, false, false},
        {"x: 0.5 tz: 1 aggrip! angle_aggrip: 90", 0.7, true, false},
        {"x: 0.5 tz: 1 angle_aggrip: 90", 0.5, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.keys) + " at " + std::to_string(r.heroZ) + (r.inAir ? " in the air" : " on the ground"));
        auto b = lireBloc(r.keys);
        hero.m_inair = r.inAir;
        hero.setAggripe(false);
        hero.setRZ(10);
        hero.setPos(Vector3D(0, 0, r.heroZ));
        b->specific(&hero, 0);
        EXPECT_EQ(hero.getAggripe(), r.grabs);
        EXPECT_EQ(hero.getRZ(), r.grabs ? 90 : 10);
        EXPECT_EQ(hero.getPos(), Vector3D(0, 0, r.heroZ)) << "the hero itself is not moved";
    }
}

TEST_F(Ledge, MonstersAndMissesLeaveTheGripAlone)
{
    auto b = lireBloc("x: 0.5 tz: 1 aggrip! angle_aggrip: 90");
    Objet monstre;
    monstre.setType("monstre");
    monstre.setPos(Vector3D(0, 0, 0.5));
    b->specific(&monstre, 0);
    EXPECT_FALSE(monstre.getAggripe());
    b->specific(nullptr, 0);
    // The block never lets go of a hero: that is the hero's own rule.
    hero.setAggripe(true);
    hero.setPos(Vector3D(5, 5, 0));
    b->specific(&hero, 0);
    EXPECT_TRUE(hero.getAggripe());
    EXPECT_EQ(hero.getRZ(), 10);
}

TEST(BlockPanel, ButtonsAndToggles)
{
    auto b = lireBloc("mosaic: 2 aggrip! angle_aggrip: 45 damage: 3 dialog: 4 sculpture: shield");
    std::vector<Bouton> panel(3);
    b->setButtons(&panel, true);
    struct Want
    {
        const char* label;
        const char* shown;
        double x, y;
        const char* kind;
    };
    const Want want[] = {
        {"mosaic: ", "mosaic: 2", 0.1, 0.35, "int"},
        {"aggrip: ", "aggrip: 1", 0.1, 0.3, ""},
        {"angle_aggrip : ", "angle_aggrip : 45", 0.4, 0.3, "int"},
        {"blockmob: ", "blockmob: 0", 0.1, 0.25, ""},
        {"destructible: ", "destructible: 0", 0.1, 0.2, ""},
        {"damage: ", "damage: 3", 0.1, 0.1, "int"},
        {"destroycol: ", "destroycol: 0", 0.1, 0.05, ""},
        {"dialogue: ", "dialogue: 4", 0.1, 0.15, "int"},
        {"sculpture: ", "sculpture: shield", 0.7, 0.7, "string"},
        {"killCam: ", "killCam: 0", 0.7, 0.65, ""},
        {"static: ", "static: 1", 0.7, 0.6, ""},
        {"win: ", "win: 0", 0.4, 0.15, ""},
    };
    ASSERT_GE(panel.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].label);
        EXPECT_EQ(panel[i].texte, want[i].label);
        EXPECT_EQ(panel[i].textefinal, want[i].shown);
        EXPECT_EQ(panel[i].m_x, want[i].x);
        EXPECT_EQ(panel[i].m_y, want[i].y);
        EXPECT_EQ(panel[i].needwhat, want[i].kind);
    }
    // Entries write the members directly.
    *panel[0].int_change = 5;
    *panel[2].int_change = 180;
    *panel[8].str_change = "teleport";
    EXPECT_EQ(b->getMosaic(), 5);
    EXPECT_EQ(b->getAngleAggrip(), 180);
    EXPECT_EQ(b->sculpture, "teleport");

    // A click on the angle does not flip the ledge flag.
    b->checkClicks(&panel, 2);
    EXPECT_TRUE(b->getAggrip());
    b->checkClicks(&panel, 1);
    EXPECT_FALSE(b->getAggrip());
    EXPECT_EQ(panel[1].textefinal, "aggrip: 0");
    for (std::size_t i : {3u, 4u, 6u, 9u, 10u, 11u})
        b->checkClicks(&panel, static_cast<unsigned>(i));
    EXPECT_TRUE(b->getBlockmob());
    EXPECT_TRUE(b->getDestructible());
    EXPECT_TRUE(b->getDestroyCol());
    EXPECT_TRUE(b->getKillCam());
    EXPECT_FALSE(b->getStaticFlag());
    EXPECT_EQ(b->getWin(), 1);
    EXPECT_EQ(panel[10].textefinal, "static: 0");
    b->checkClicks(&panel, 1000);
    b->checkClicks(nullptr, 0);
    EXPECT_EQ(panel.back().texte, "OK");
}

TEST(BlockPanel, ATurnedBlockIsSizedByItsDrawnSize)
{
    auto b = lireBloc("rx: 30");
    std::vector<Bouton> panel;
    b->setButtons(&panel, true);
    Bouton* taille = nullptr;
    for (Bouton& x : panel)
        if (x.texte == "taille: ")
            taille = &x;
    ASSERT_NE(taille, nullptr);
    ASSERT_NE(taille->vec_change, nullptr);
    EXPECT_EQ(taille->textefinal, "taille: 0.5, 0.5, 0.5");
    // The editor's vector entry writes the bound size.
    *taille->vec_change = Vector3D(0.5, 1, 0.5);
    EXPECT_TRUE(b->specificBool(2));
    EXPECT_EQ(b->getTailleDessin(), Vector3D(0.5, 1, 0.5));
    EXPECT_EQ(b->getSlopes().size(), 14u);
    EXPECT_EQ(cles(*b), " ty: 1 rx: 30 vie: 1");

    // A plain block keeps the common binding.
    auto plain = lireBloc("");
    plain->setButtons(&panel, true);
    for (Bouton& x : panel) {
        if (x.texte == "taille: ") {
            EXPECT_EQ(x.textefinal, "taille: 0.5, 0.5, 0.5");
        }
    }
}

TEST(BlockFactory, TheFactoryMakesBlocks)
{
    std::vector<Objet*> list;
    {
        objtest::ClassesDesObjets classes;
        addFType("block", list);
    }
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(typeid(*list[0]), typeid(Block));
    delete list[0];
}

// ---- Slope pieces --------------------------------------------------------------------

TEST(BlockSlopes, CountsAndBoundingSizes)
{
    struct Row
    {
        const char* keys;
        std::size_t pieces;
        Vector3D bounding;
        double tolerance;
    };
    const Row rows[] = {
        {"rx: 30", 10, {0.5, 0.5, 1}, 0},
        {"rx: 30 ty: 1", 14, {0.5, 1, 2}, 0},
        {"rx: 30 ty: 0.25", 8, {0.5, 0.25, 0.5}, 0},
        {"rx: 30 rz: 45", 10, {0.5, 0.5, 1}, 0},
        {"rx: 30 tx: 1 ty: 2 tz: 0.5", 2 * 7 + 8, {1, 2, 4}, 0},
        {"ry: 20", 10, {0.5, 0.5, 1}, 0},
        {"ry: 20 tx: 1", 14, {1, 0.5, 2}, 0},
        {"ry: 20 tx: 2 ty: 1 tz: 1", 2 * 7 + 8, {2, 1, 4}, 0},
        {"rz: 90", 2, {1.2512, 1.2512, 0.5}, 1e-4},
        {"rz: 180", 2, {1.2524, 1.2524, 0.5}, 1e-4},
        {"rz: 30 tz: 1.2", 4, {0, 0, 1.2}, -1},
        {"rz: 30 tz: 0", 1, {0, 0, 0}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        std::string log;
        auto b = lireBloc(r.keys, nullptr, &log);
        EXPECT_TRUE(b->getRotatedCollision());
        EXPECT_TRUE(b->specificBool(2));
        EXPECT_EQ(b->getSlopes().size(), r.pieces);
        EXPECT_NE(log.find("CALCUL DES TRIANGLES"), std::string::npos);
        EXPECT_EQ(log.find("tr size ") != std::string::npos, std::string(r.keys).rfind("ry", 0) == 0) << log;
        if (r.tolerance >= 0) {
            EXPECT_NEAR(b->getTaille().X, r.bounding.X, r.tolerance);
            EXPECT_NEAR(b->getTaille().Y, r.bounding.Y, r.tolerance);
            EXPECT_NEAR(b->getTaille().Z, r.bounding.Z, r.tolerance);
        } else {
            EXPECT_EQ(b->getTaille().Z, r.bounding.Z);
        }
        // The collision half-sizes keep their value.
        EXPECT_EQ(b->getTailleCol(), lireBloc(std::string(r.keys) + " block: 0")->getTailleCol());
        for (Objet* t : b->getSlopes()) {
            EXPECT_EQ(t->getType(), "pente");
            ASSERT_NE(t->getTriangles(), nullptr);
        }
    }
    std::string log;
    auto y = lireBloc("ry: 20", nullptr, &log);
    EXPECT_NE(log.find("tr size 10\n"), std::string::npos) << log;
}

// A block colliding through its pieces is no box: the collision scans keep
// it, wherever its box lies, and keep it still after the object has been
// assigned a plain object's state (the answer belongs to the block's class).
TEST(BlockSlopes, ARotatedBlockIsMetByTheScansOutsideItsBox)
{
    auto b = lireBloc("rz: 30 tz: 1.2");
    ASSERT_TRUE(b->getRotatedCollision());
    b->setPos(Vector3D(5, 5, 1));
    Objet loin;
    loin.setTaille(Vector3D(0.3, 0.3, 0.3));
    loin.setPos(Vector3D(40, 40, 1));
    EXPECT_TRUE(b->peutToucher(&loin));
    EXPECT_TRUE(loin.peutToucher(b.get()));
    // A plain copy collides as a plain object: by its box.
    const Objet copie(*b);
    EXPECT_TRUE(copie.collisionEnBoite());
    EXPECT_FALSE(loin.peutToucher(&copie));
    static_cast<Objet&>(*b) = Objet();
    b->setPos(Vector3D(5, 5, 1));
    EXPECT_TRUE(loin.peutToucher(b.get()));
    // A block keeping its box is left out there, as a plain object is.
    auto plat = lireBloc("");
    plat->setPos(Vector3D(5, 5, 1));
    EXPECT_FALSE(loin.peutToucher(plat.get()));
    EXPECT_FALSE(plat->peutToucher(&loin));
}

TEST(BlockSlopes, BlocksThatKeepTheirBox)
{
    for (const char* keys : {"", "block: 0 rx: 30", "rx: 0 ry: 0 rz: 0"}) {
        SCOPED_TRACE(keys);
        std::string log;
        auto b = lireBloc(keys, nullptr, &log);
        EXPECT_FALSE(b->getRotatedCollision());
        EXPECT_TRUE(b->getSlopes().empty());
        EXPECT_EQ(log.find("CALCUL"), std::string::npos);
    }
    // Sizes from a hostile line would ask for millions of pieces.
    for (const char* keys : {"rx: 30 ty: 9000", "ry: 5 tx: 600", "rz: 5 tz: 600"}) {
        SCOPED_TRACE(keys);
        std::string log;
        auto b = lireBloc(keys, nullptr, &log);
        EXPECT_FALSE(b->getRotatedCollision());
        EXPECT_TRUE(b->getSlopes().empty());
        EXPECT_NE(log.find("too large"), std::string::npos) << log;
    }
    // Just under the bound the pieces are made.
    auto big = lireBloc("rz: 5 tz: 511");
    EXPECT_EQ(big->getSlopes().size(), 1023u);
}

// A hero-sized mover over a turned block.
Objet mover(Vector3D pos, double halfHeight)
{
    Objet o;
    o.setType("heros");
    o.setTaille(Vector3D(0.3, 0.3, halfHeight));
    o.setPos(pos);
    return o;
}

TEST(BlockSlopes, WhatTheLevelPlatesStop)
{
    // Turned about z with tz 1: plates at heights 0, 1 and 2 above the base.
    auto b = lireBloc("x: 5 y: 5 z: 1 tz: 1 rz: 30");
    ASSERT_EQ(b->getSlopes().size(), 3u);
    Objet tall = mover(Vector3D(5, 5, 1), 0.8);
    EXPECT_TRUE(tall.collision(b.get())) << "meets the plate at height 1";
    EXPECT_TRUE(b->specificBool(3, &tall));
    Objet small = mover(Vector3D(5, 5, 1.05), 0.45);
    EXPECT_FALSE(small.collision(b.get())) << "between two plates";
    // A box that overlaps the block but whose base centre is off every plate.
    Objet beside = mover(Vector3D(6.3, 5, 1), 0.8);
    EXPECT_FALSE(beside.collision(b.get()));
}

TEST(BlockSlopes, PiecesFollowTheBlock)
{
    auto b = lireBloc("x: 5 y: 5 z: 1 tz: 1 rz: 30");
    Objet tall = mover(Vector3D(5, 5, 1), 0.8);
    ASSERT_TRUE(tall.collision(b.get()));

    // Moved (a switch script, the editor, a composite object): the pieces go along.
    b->setPos(Vector3D(20, 5, 1));
    EXPECT_FALSE(tall.collision(b.get()));
    tall.setPos(Vector3D(20, 5, 1));
    EXPECT_TRUE(tall.collision(b.get()));
    EXPECT_EQ(cles(*b), " x: 20 y: 5 z: 1 tz: 1 rz: 30 vie: 1");

    // A composite object reads its parts relative to itself, then places them.
    auto part = lireBloc("x: 1 tz: 1 rz: 30");
    part->setPos(part->getPos() + Vector3D(40, 5, 1));
    tall.setPos(Vector3D(41, 5, 1));
    EXPECT_TRUE(tall.collision(part.get()));

    // Turned about x instead: the pieces are made for the new axis.
    b->setRota(Vector3D(30, 0, 0));
    EXPECT_TRUE(b->specificBool(2));
    EXPECT_EQ(b->getSlopes().size(), 10u);
    EXPECT_EQ(b->getTailleDessin(), Vector3D(0.5, 0.5, 1));
    // Turned straight again: a plain box.
    b->setRota(Vector3D(0, 0, 0));
    b->setRZ(0);
    EXPECT_FALSE(b->specificBool(2));
    EXPECT_TRUE(b->getSlopes().empty());
    EXPECT_EQ(b->getTaille(), Vector3D(0.5, 0.5, 1));
}

TEST(BlockSlopes, ANewSizeIsTheDrawnSize)
{
    auto b = lireBloc("rx: 30");
    ASSERT_EQ(b->getTaille(), Vector3D(0.5, 0.5, 1));
    b->setTaille(Vector3D(0.5, 1, 0.5));
    EXPECT_EQ(b->getTailleDessin(), Vector3D(0.5, 1, 0.5));
    EXPECT_EQ(b->getSlopes().size(), 14u);
    EXPECT_EQ(b->getTaille(), Vector3D(0.5, 1, 2));
    EXPECT_EQ(cles(*b), " ty: 1 rx: 30 vie: 1");
}

TEST(BlockSlopes, CopiesOwnTheirPieces)
{
    auto b = lireBloc("x: 2 rx: 30");
    auto copie = std::make_unique<Block>(*b);
    ASSERT_EQ(copie->getSlopes().size(), b->getSlopes().size());
    for (std::size_t i = 0; i < b->getSlopes().size(); ++i)
        EXPECT_NE(copie->getSlopes()[i], b->getSlopes()[i]);
    EXPECT_EQ(copie->getTaille(), b->getTaille());
    // The copy answers as the original did, after the original is gone.
    std::vector<bool> avant;
    int touches = 0;
    for (double z = -0.5; z < 1.5; z += 0.05) {
        Objet o = mover(Vector3D(2, 0.1, z), 0.2);
        avant.push_back(b->specificBool(3, &o));
        touches += avant.back();
    }
    EXPECT_GT(touches, 0);
    b.reset();
    std::size_t i = 0;
    for (double z = -0.5; z < 1.5; z += 0.05) {
        Objet o = mover(Vector3D(2, 0.1, z), 0.2);
        EXPECT_EQ(copie->specificBool(3, &o), avant[i++]) << z;
    }
}

// ---- Through the grid's movement ----------------------------------------------------------

using testsupport::fakeClock;
using testsupport::g_now;

// A 24 x 12 x 8 grid with a flat floor at level 1, a fixed frame factor.
struct Terrain : ::testing::Test
{
    Gtexture textures;
    Grille grid;
    std::vector<std::unique_ptr<Objet>> objects;
    std::vector<std::unique_ptr<Block>> blocks;

    void SetUp() override
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
        TokenReader in(testsupport::gridLine(24, 12, 8) + testsupport::flatCells(1, 22, 1, 10), "terrain.txt");
        testsupport::CapturedErrors capture;
        grid.readCases(in, &textures);
        capture.end();
    }
    void TearDown() override
    {
        grid.killInfos();
        grid.delAll();
        GTemps::setClock(nullptr);
    }
    Block* block(const std::string& keys)
    {
        blocks.push_back(lireBloc(keys));
        blocks.back()->updateTime(1.0);
        return blocks.back().get();
    }
    Objet* hero(Vector3D pos)
    {
        objects.push_back(std::make_unique<Objet>(mover(pos, 0.4)));
        Objet* h = objects.back().get();
        h->setID(1);
        h->setPhysik(true);
        h->setDirecteur(Vector3D(1, 0, 0));
        h->nextHaut(true);
        h->updateTime(1.0);
        return h;
    }
    void ready()
    {
        testsupport::CapturedErrors capture;
        for (auto& b : blocks)
            grid.addInst(b.get());
        for (auto& o : objects)
            grid.addInst(o.get());
        grid.loadFields();
        capture.end();
    }
    void move(Objet* o, int frames)
    {
        testsupport::CapturedErrors capture;
        for (int i = 0; i < frames; ++i)
            grid.applyMove(o, false);
        capture.end();
    }
};

TEST_F(Terrain, WalksUpATurnedBlockAndIsStoppedByATiltedWall)
{
    // A ramp turned about y rising towards +x from the floor, and beyond its
    // top a wall leaning steeply over the path.
    block("x: 8 y: 5 z: 0.9 tx: 3 ty: 1.5 tz: 0.1 ry: -12");
    block("x: 14 y: 5 z: 1 tx: 0.5 ty: 2 tz: 2 ry: 20");
    Objet* h = hero(Vector3D(4, 5, 1));
    ready();

    double highest = 1;
    for (int frame = 0; frame < 120; ++frame) {
        move(h, 1);
        highest = std::max(highest, h->getPos().Z);
        // On the ramp the feet follow its surface (0.21 up per unit along x).
        const double u = (h->getPos().X - 8 + 0.1 * std::sin(12 * 3.14 / 180)) / std::cos(12 * 3.14 / 180);
        if (u > 0 && u < 2.5) {
            EXPECT_NEAR(h->getPos().Z, 1 + 0.1 * std::cos(12 * 3.14 / 180) + u * std::sin(12 * 3.14 / 180), 0.05)
                << "frame " << frame;
        }
    }
    // Up the ramp to near its top (1.72), then down to the floor.
    EXPECT_GT(highest, 1.6);
    EXPECT_NEAR(h->getPos().Z, 1, 0.05);
    // Stopped at the foot of the wall (12.85), whatever the number of frames.
    const double x = h->getPos().X;
    EXPECT_GT(x, 12.5);
    EXPECT_LT(x, 13.0);
    move(h, 60);
    EXPECT_DOUBLE_EQ(h->getPos().X, x);
}

TEST_F(Terrain, ADestructibleBlockBreaks)
{
    // A crate dropped from above: a hard landing costs it a life.
    Block* crate = block("x: 5 y: 5 z: 4 p: 1 destr: 1 vie: 2");
    Block* stone = block("x: 8 y: 5 z: 4 p: 1 vie: 2");
    Block* shell = block("x: 11 y: 5 z: 3 p: 1 destroycol: 1 vie: 3");
    ready();
    for (Block* b : {crate, stone, shell})
        b->setVitesse(Vector3D(0, 0, -0.4));
    for (int frame = 0; frame < 40; ++frame)
        for (Block* b : {crate, stone, shell})
            move(b, 1);
    EXPECT_NEAR(crate->getPos().Z, 1, 0.45);
    EXPECT_EQ(crate->getVie(), 1);
    EXPECT_EQ(stone->getVie(), 2) << "not destructible";
    EXPECT_LE(shell->getVie(), 0) << "destroyed on contact";
    // A hit finishes the crate; the game then switches it off.
    crate->perdreVie(1);
    EXPECT_LE(crate->getVie(), 0);
}

} // namespace

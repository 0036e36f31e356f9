#include "world/Case.h"
#include "world/FieldCollision.h"
#include "world/Grille.h"
#include "world/Info.h"
#include "world/Objet.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"

#include "support/CapturedErrors.h"
#include "support/TerrainText.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// An object that records what the collision code tells it, with switches for
// the answers kinds give.
class Probe : public Objet
{
public:
    struct Msg
    {
        int code;
        std::string from;  // type of the object that came with the message
    };
    std::vector<Msg> got;
    std::vector<int> lifeLost;
    std::vector<std::string> landed;
    int respawns = 0;
    Vector3D spawn{5, 5, 1};
    // Answers to specificBool: 1 (sends away / stops monsters), 5 (kill-camera
    // block), 17 (holds a ledge).
    bool answer1 = false, answer5 = false, answer17 = false;
    // A block that stops monsters answers code 1 for monsters only.
    bool stopsMonsters = false;

    Probe(const std::string& type, Vector3D pos, Vector3D size)
    {
        setType(type);
        setTaille(size);
        setPos(pos);
        updateTime(1.0);
        lastAddInstance.reset();
    }
    void specific(Objet* o, int lequel) override { got.push_back(Msg{lequel, o ? o->getType() : ""}); }
    bool specificBool(int lequel, Objet* o) override
    {
        if (lequel == 1 && stopsMonsters && o != nullptr && o->getType() == "monstre")
            return true;
        return (lequel == 1 && answer1) || (lequel == 5 && answer5) || (lequel == 17 && answer17);
    }
    void modifInfo(Info* i, int lequel) override
    {
        if (lequel != 1)
            return;
        i->texte = {"change map", "data/maps/adventure/next", "black"};
        i->valeur = {4, 5, 6, 90, 0, 10};
    }
    void perdreVie(int v) override
    {
        lifeLost.push_back(v);
        Objet::perdreVie(v);
    }
    void respawn() override
    {
        ++respawns;
        setPos(spawn);
    }
    void atterir(std::string ou) override
    {
        landed.push_back(ou);
        Objet::atterir(ou);
        // What a hero does when he lands holding a ledge: he steps back.
        m_position += backOnLanding;
    }
    Vector3D backOnLanding;

    int count(int code) const
    {
        return static_cast<int>(std::count_if(got.begin(), got.end(), [&](const Msg& m) { return m.code == code; }));
    }
    bool heard(int code, const std::string& from) const
    {
        return std::any_of(got.begin(), got.end(), [&](const Msg& m) { return m.code == code && m.from == from; });
    }

    void strongest(bool s) { m_strongest = s; }
    void dialogue(int d) { dialog = d; }
    void winning(bool w) { win = w; }
    void switchesOff(bool d) { disactivate = d; }
};

// A 16 x 16 x 8 grid with a grass floor at level 1 over cells 1 to 14.
class Movement : public ::testing::Test
{
public:
    void SetUp() override
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
        testsupport::CapturedErrors capture;
        textures = std::make_unique<Gtexture>();
        const std::string text = testsupport::gridLine(16, 16, 8) +
                                 testsupport::flatCells(1, 14, 1, 14, 1, " text: data/textures/herbe.jpg") + extraCells;
        TokenReader in(text, "movement.txt");
        grid.readCases(in, textures.get());
        capture.end();
    }
    // Registers the objects and fills the buckets, as a map load does.
    void ready()
    {
        testsupport::CapturedErrors capture;
        for (auto& o : objects)
            grid.addInst(o.get());
        grid.loadFields();
        capture.end();
    }
    void TearDown() override
    {
        grid.killInfos();
        grid.delAll();
        GTemps::setClock(nullptr);
    }
    // An empty scene again, for the next case of a table.
    void restart()
    {
        TearDown();
        objects.clear();
        SetUp();
    }
    Probe* add(const std::string& type, Vector3D pos, Vector3D size)
    {
        objects.push_back(std::make_unique<Probe>(type, pos, size));
        return objects.back().get();
    }
    Probe* hero(Vector3D pos)
    {
        Probe* h = add("heros", pos, Vector3D(0.3, 0.3, 0.4));
        h->setID(1);
        h->setPhysik(true);
        h->setDirecteur(Vector3D(1, 0, 0));
        return h;
    }
    Probe* block(Vector3D pos, Vector3D size)
    {
        Probe* b = add("block", pos, size);
        b->setID(static_cast<unsigned>(objects.size() + 10));
        return b;
    }
    void move(Objet* o, int frames = 1)
    {
        testsupport::CapturedErrors capture;
        for (int i = 0; i < frames; ++i)
            grid.applyMove(o, false);
        log += capture.end();
    }
    std::vector<Info*> notices()
    {
        grid.checkInfosFields();
        std::vector<Info*> out = *grid.getInfosCases();
        return out;
    }
    bool noticeOf(const std::string& kind)
    {
        for (Info* i : notices())
            if (!i->texte.empty() && i->texte[0] == kind)
                return true;
        return false;
    }

    std::string extraCells;
    std::unique_ptr<Gtexture> textures;
    Grille grid;
    std::vector<std::unique_ptr<Probe>> objects;
    std::string log;
};

constexpr double kEps = 1e-9;

TEST_F(Movement, WalkingClimbingFallingAndBeingStopped)
{
    struct Row
    {
        const char* name;
        // Builds the scene around a hero standing at (5, 5, 1) facing +x.
        std::function<void(Movement&, Probe&)> scene;
        int frames;
        Vector3D expected;
        double velocityX;  // the hero's velocity x afterwards (starts at 1)
    };
    const Row rows[] = {
        {"flat ground", [](Movement&, Probe&) {}, 1, {5.1, 5, 1}, 1},
        {"three frames", [](Movement&, Probe&) {}, 3, {5.3, 5, 1}, 1},
        // Inside the step both horizontal steps find it, each lifting 0.03.
        {"a low step is climbed 0.03 per axis step",
         [](Movement& m, Probe&) { m.block(Vector3D(5.8, 5, 1), Vector3D(0.5, 0.5, 0.1)); }, 1, {5.1, 5, 1.06}, 1},
        {"a step as high as the step-up stops the walk",
         [](Movement& m, Probe&) { m.block(Vector3D(5.8, 5, 1), Vector3D(0.5, 0.5, 0.2)); }, 1, {5, 5, 1}, -0.5},
        {"a wall stops the walk and the velocity bounces",
         [](Movement& m, Probe&) { m.block(Vector3D(5.8, 5, 1), Vector3D(0.5, 0.5, 2)); }, 2, {5, 5, 1}, 0.25},
        {"a pushable mover never steps up",
         [](Movement& m, Probe& h) {
             h.setMov(true);
             m.block(Vector3D(5.8, 5, 1), Vector3D(0.5, 0.5, 0.1));
         },
         1, {5, 5, 1}, -0.5},
        {"a non-blocking object does not stop the walk",
         [](Movement& m, Probe&) { m.block(Vector3D(5.8, 5, 1), Vector3D(0.5, 0.5, 2))->setBlock(false); }, 1,
         {5.1, 5, 1}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        objects.clear();
        SetUp();
        Probe* h = hero(Vector3D(5, 5, 1));
        h->nextHaut(true);
        h->setVelocity(Vector3D(1, 1, 1));
        r.scene(*this, *h);
        ready();
        move(h, r.frames);
        EXPECT_NEAR(h->getPos().X, r.expected.X, kEps);
        EXPECT_NEAR(h->getPos().Y, r.expected.Y, kEps);
        EXPECT_NEAR(h->getPos().Z, r.expected.Z, kEps);
        EXPECT_DOUBLE_EQ(h->getVelocity().X, r.velocityX);
        EXPECT_DOUBLE_EQ(h->getVit().Z, 0) << "landed every frame";
        EXPECT_FALSE(h->m_inair);
    }
}

TEST_F(Movement, ClimbsARampAndWalksDownIt)
{
    TearDown();
    extraCells = "@ case: x: 6 y: 5 z: 1 s: 1 p: 2\n";
    SetUp();
    // The ramp replaced the flat cell at (6, 5, 1): it rises to the east.
    ASSERT_EQ(grid.getCase(6, 5, 1)->getPente(), 2);
    Probe* h = hero(Vector3D(5.5, 5, 1));
    h->nextHaut(true);
    ready();
    move(h);
    // Inside the slope both horizontal steps find it and lift 0.03 each.
    EXPECT_NEAR(h->getPos().X, 5.6, kEps);
    EXPECT_NEAR(h->getPos().Z, 1.06, kEps);
    EXPECT_DOUBLE_EQ(h->getVit().Z, 0);
    // Walking back west, the hero leaves the ramp and falls towards the flat cell.
    h->setDirecteur(Vector3D(-1, 0, 0));
    move(h, 2);
    EXPECT_NEAR(h->getPos().X, 5.4, kEps);
    EXPECT_LT(h->getPos().Z, 1.06);
    EXPECT_GE(h->getPos().Z, 1.0);
}

TEST_F(Movement, FallsLandsAndStopsVertically)
{
    Probe* h = hero(Vector3D(5, 5, 3));
    h->setVZ(-0.3);
    ready();
    int frames = 0;
    while (h->landed.empty() && frames < 100) {
        move(h);
        ++frames;
        if (frames == 1) {
            EXPECT_TRUE(h->m_inair);
        }
    }
    ASSERT_EQ(h->landed.size(), 1u);
    EXPECT_EQ(h->landed[0], "terre");
    EXPECT_DOUBLE_EQ(h->getVit().Z, 0);
    EXPECT_GE(h->getPos().Z, 1.0);
    EXPECT_LT(h->getPos().Z, 1.4);
    EXPECT_FALSE(h->m_inair);
    EXPECT_EQ(frames, 7);

    // In water or on a ledge there is no gravity.
    h->setPos(Vector3D(5, 5, 4));
    h->setVZ(0);
    h->m_inwater = true;
    move(h);
    EXPECT_DOUBLE_EQ(h->getVit().Z, 0);
    EXPECT_DOUBLE_EQ(h->getPos().Z, 4);
}

// A landing that moves the mover (a hero letting go of a ledge steps back)
// never puts it inside what stands there.
TEST_F(Movement, ALandingNeverStepsIntoASolid)
{
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "a wall behind" : "nothing behind");
        restart();
        Probe* h = hero(Vector3D(5, 5, 1.02));
        h->setVZ(-0.1);
        h->backOnLanding = Vector3D(-1, 0, 0);
        if (behind)
            block(Vector3D(4, 5, 1), Vector3D(0.3, 0.3, 1));
        ready();
        move(h);
        ASSERT_EQ(h->landed.size(), 1u);
        EXPECT_DOUBLE_EQ(h->getPos().X, behind ? 5 : 4);
        EXPECT_DOUBLE_EQ(h->getVit().Z, 0);
    }
}

// A hero holding a ledge: forward looks for room where the climb will take
// him, along the heading the ledge gave him (the direction he walked in may
// still be another), and freezes him for the climb only when there is; back
// with the ground under him lets go and backs him off, unless a solid stands
// right behind.
TEST_F(Movement, LedgeClimbAndLettingGo)
{
    struct Row
    {
        const char* name;
        bool forward;
        Vector3D wall;  // a tall block where the hero would go, (0, 0, 0) none
        bool frozen;
        double x;  // where the hero ends, and whether he still holds on
        bool holds;
    };
    // Heading 180 turns the hero towards +x; he walked in along +y.
    const Row rows[] = {
        {"room along the heading", true, Vector3D(5, 6, 1), true, 5, true},
        {"no room along the heading", true, Vector3D(6, 5, 1), false, 5, true},
        {"letting go backs off", false, Vector3D(0, 0, 0), false, 4.8, false},
        {"letting go against a wall behind", false, Vector3D(4.5, 5, 1), false, 5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        Probe* h = hero(Vector3D(5, 5, 1));
        h->answer17 = true;
        h->setAggripe(true);
        h->setRZ(180);
        h->setDirecteur(r.forward ? Vector3D(0, 1, 0) : Vector3D(1, 0, 0));
        if (r.forward)
            h->nextHaut(true);
        else
            h->nextBas(true);
        if (!r.wall.isNull(0))
            block(r.wall, Vector3D(0.3, 0.3, 2));
        ready();
        move(h);
        EXPECT_EQ(h->getFreez(), r.frozen);
        EXPECT_EQ(h->getAggripe(), r.holds);
        EXPECT_NEAR(h->getPos().X, r.x, kEps);
        EXPECT_NEAR(h->getPos().Y, 5, kEps);
    }
}

TEST_F(Movement, FallingOutOfTheWorld)
{
    Probe* h = hero(Vector3D(20, 20, -9.99));
    h->setVZ(-0.4);
    Probe* rock = add("objet", Vector3D(20, 20, 0.1), Vector3D(0.3, 0.3, 0.3));
    rock->setPhysik(true);
    rock->setVZ(-0.4);
    Probe* dead = add("objet", Vector3D(20, 22, -0.5), Vector3D(0.3, 0.3, 0.3));
    dead->setPhysik(true);
    dead->setVie(0);
    ready();
    move(h);
    EXPECT_EQ(h->respawns, 1);
    EXPECT_EQ(h->getPos(), h->spawn);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(grid.getInfosCases()->front()->texte, std::vector<std::string>{"rezCam"});
    grid.killInfos();
    EXPECT_TRUE(grid.getInfosCases()->empty());

    // A hero below 0 but above -10 is not killed; another object is.
    h->setPos(Vector3D(20, 20, -5));
    move(h);
    EXPECT_TRUE(h->lifeLost.empty());
    move(rock);
    ASSERT_EQ(rock->lifeLost.size(), 1u);
    EXPECT_EQ(rock->lifeLost[0], 1);
    move(dead);
    EXPECT_TRUE(dead->lifeLost.empty());
}

TEST_F(Movement, ObjectsThatAreNotDrivenStayAboveZero)
{
    Probe* floater = add("objet", Vector3D(0.05, 3, 0.05), Vector3D(0.3, 0.3, 0.3));
    floater->setFly(true);
    floater->setDirecteur(Vector3D(-1, 0, 0));
    floater->nextHaut(true);
    floater->nextDown(true);
    floater->setVitesse(Vector3D(0.1, 0.1, 0.1));
    ready();
    move(floater);
    EXPECT_EQ(floater->getPos(), Vector3D(0.05, 3, 0.05));
    grid.setKlm(true);
    move(floater);
    EXPECT_NEAR(floater->getPos().X, -0.05, kEps);
    EXPECT_NEAR(floater->getPos().Z, -0.05, kEps);
}

TEST_F(Movement, NothingBlocksInTheEditor)
{
    Probe* h = hero(Vector3D(5, 5, 1));
    h->nextHaut(true);
    Probe* wall = block(Vector3D(5.8, 5, 1), Vector3D(0.5, 0.5, 2));
    wall->setDamage(1);
    ready();
    grid.setMode("editeur");
    move(h);
    EXPECT_NEAR(h->getPos().X, 5.1, kEps);
    EXPECT_LT(h->getPos().Z, 1) << "no ground either";
    EXPECT_TRUE(wall->got.empty()) << "no contact rule runs";
    EXPECT_TRUE(h->lifeLost.empty());
}

TEST_F(Movement, StepUpEndsWhenTheContactRulesTakeTheObstacleAway)
{
    // High above the floor, a wall that switches off when the hero touches it:
    // once it is gone the way is free all the way down.
    Probe* h = hero(Vector3D(5, 5, 5));
    h->nextHaut(true);
    Probe* wall = block(Vector3D(5.8, 5, 4.9), Vector3D(0.5, 0.5, 0.2));
    wall->switchesOff(true);
    ready();
    move(h);
    EXPECT_FALSE(wall->getActive());
    EXPECT_TRUE(wall->needsave);
    EXPECT_NEAR(h->getPos().X, 5.1, kEps);
    // It keeps the height of the step, then gravity acts.
    EXPECT_NEAR(h->getPos().Z, 5 - 1.0 / 120, kEps);
}

TEST_F(Movement, PushingAPushableObject)
{
    Probe* h = hero(Vector3D(5, 5, 1));
    h->nextHaut(true);
    Probe* crate = add("objet", Vector3D(5.6, 5, 1), Vector3D(0.3, 0.3, 0.3));
    crate->setMov(true);
    crate->setPhysik(true);
    crate->setID(40);
    ready();
    move(h);
    EXPECT_TRUE(crate->needSend);
    EXPECT_EQ(crate->getDir(), Vector3D(1, 0, 0));
    EXPECT_TRUE(crate->getNextMove()[2]);
    EXPECT_NEAR(h->getPos().X, 5.0, kEps) << "a crate is heavier than one step";
    move(crate);
    EXPECT_NEAR(crate->getPos().X, 5.7, kEps);
    EXPECT_FALSE(crate->getNextMove()[2]) << "moves only in the frames it is pushed";
    move(crate);
    EXPECT_NEAR(crate->getPos().X, 5.7, kEps);
}

TEST_F(Movement, CylindersRollAcrossTheirAxis)
{
    struct Row
    {
        Vector3D cylinderSize;
        Vector3D heroPos;
        Vector3D expectedDir;
    };
    const Row rows[] = {
        {{1.2, 0.3, 0.3}, {6, 4.5, 1}, {0, 1, 0}},   // along x, hero south of it
        {{1.2, 0.3, 0.3}, {6, 5.5, 1}, {0, -1, 0}},  // along x, hero north of it
        {{1.2, 0.3, 0.3}, {6, 5.2, 1}, {0, 0, 7}},   // within its y extent: unchanged
        {{0.3, 1.2, 0.3}, {5.5, 5, 1}, {1, 0, 0}},   // along y, hero west of it
        {{0.3, 1.2, 0.3}, {6.5, 5, 1}, {-1, 0, 0}},  // along y, hero east of it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.heroPos.X + r.heroPos.Y);
        TearDown();
        objects.clear();
        SetUp();
        Probe* h = hero(r.heroPos);
        h->setTaille(Vector3D(0.3, 0.3, 0.4));
        Probe* cyl = add("cylindre", Vector3D(6, 5, 1), r.cylinderSize);
        cyl->setMov(true);
        cyl->setDirecteur(Vector3D(0, 0, 7));
        cyl->nextGauche(true);
        ready();
        // Standing still against it runs the contact rules at the start.
        move(h);
        EXPECT_EQ(cyl->getDir(), r.expectedDir);
        EXPECT_TRUE(cyl->getNextMove()[2]);
        EXPECT_FALSE(cyl->getNextMove()[0]);
    }
}

TEST_F(Movement, TheStrongestPushesWhatItRunsInto)
{
    Probe* ram = add("objet", Vector3D(5, 5, 1), Vector3D(0.3, 0.3, 0.3));
    ram->setPhysik(true);
    ram->strongest(true);
    ram->setDirecteur(Vector3D(1, 0, 0));
    ram->nextHaut(true);
    ram->setID(50);
    Probe* box = add("objet", Vector3D(5.65, 5, 1.1), Vector3D(0.3, 0.3, 0.3));
    box->setPhysik(true);
    box->setID(51);
    ready();
    move(ram);
    EXPECT_NEAR(ram->getPos().X, 5.1, kEps);
    EXPECT_NEAR(box->getPos().X, 5.75, kEps);
    EXPECT_EQ(ram->getTaille(), Vector3D(0.3, 0.3, 0.3)) << "the margin comes off exactly";
    EXPECT_NE(log.find("modif objet"), std::string::npos);

    // Still blocked with its true height (by a wall it cannot push): the
    // pushed box and the ram both go back.
    Probe* wall = block(Vector3D(5.9, 5, 1), Vector3D(0.5, 0.5, 2));
    testsupport::CapturedErrors capture;
    grid.addInst(wall);
    capture.end();
    const Vector3D ramBefore = ram->getPos(), boxBefore = box->getPos();
    move(ram);
    EXPECT_NE(log.find("abandonobjet"), std::string::npos);
    EXPECT_EQ(box->getPos(), boxBefore);
    EXPECT_NEAR(ram->getPos().X, ramBefore.X, kEps);
}

TEST_F(Movement, ReRegistersAtMostEvery200Milliseconds)
{
    Probe* h = hero(Vector3D(11.5, 5, 1));
    h->nextHaut(true);
    ready();
    // Bucket 2 along x starts at cell 13; the hero's widened box reaches it
    // from x 11.7 on.
    const coord next = grid.fieldOfCase(13, 5, 1);
    FieldCollision* ahead = grid.getField(next.x, next.y, next.z);
    ASSERT_NE(ahead, nullptr);
    EXPECT_FALSE(ahead->holds(h));
    move(h, 10);
    g_now += 200;
    move(h);
    EXPECT_FALSE(ahead->holds(h));
    g_now += 1;
    move(h);
    EXPECT_TRUE(ahead->holds(h));
}

// Every contact rule reaches its receiver, run through the movement of a
// hero who steps into the entry.
TEST_F(Movement, ContactRulesReachTheirReceivers)
{
    struct Row
    {
        const char* name;
        std::function<void(Probe& entry, Probe& mover)> setup;
        std::function<void(Movement& m, Probe& entry, Probe& mover)> check;
        const char* entryType = "objet";
    };
    const std::vector<Row> rows = {
        {"code 0 to every touched entry", [](Probe&, Probe&) {},
         [](Movement&, Probe& e, Probe&) { EXPECT_GE(e.count(0), 1); }},
        {"damage",
         [](Probe& e, Probe&) { e.setDamage(2); },
         [](Movement&, Probe&, Probe& o) {
             ASSERT_FALSE(o.lifeLost.empty());
             EXPECT_EQ(o.lifeLost[0], 2);
         }},
        {"dialogue notice",
         [](Probe& e, Probe&) {
             e.dialogue(7);
             e.setBlock(false);
         },
         [](Movement& m, Probe&, Probe& o) {
             bool seen = false;
             for (Info* i : m.notices())
                 if (i->texte == std::vector<std::string>{"dialogue"} && i->valeur == std::vector<double>{7})
                     seen = true;
             EXPECT_TRUE(seen);
             EXPECT_NEAR(o.getPos().X, 5.1, kEps) << "a non-blocking entry lets the walk go on";
         }},
        {"win notice", [](Probe& e, Probe&) { e.winning(true); },
         [](Movement& m, Probe&, Probe&) { EXPECT_TRUE(m.noticeOf("win")); }},
        {"teleport notice",
         [](Probe& e, Probe&) {
             e.answer1 = true;
             e.setBlock(false);
         },
         [](Movement& m, Probe& e, Probe&) {
             EXPECT_TRUE(m.noticeOf("change map"));
             EXPECT_GE(e.count(0), 1);
         },
         "teleporteur"},
        {"path point hears code 0 twice", [](Probe& e, Probe&) { e.setBlock(false); },
         [](Movement&, Probe& e, Probe&) { EXPECT_EQ(e.count(0) % 2, 0); EXPECT_GE(e.count(0), 2); },
         "target_move"},
        {"push",
         [](Probe& e, Probe&) { e.setMov(true); },
         [](Movement&, Probe& e, Probe&) {
             EXPECT_TRUE(e.needSend);
             EXPECT_EQ(e.getDir(), Vector3D(1, 0, 0));
         }},
        {"switching off",
         [](Probe& e, Probe&) { e.switchesOff(true); },
         [](Movement&, Probe& e, Probe&) {
             EXPECT_FALSE(e.getActive());
             EXPECT_TRUE(e.needsave);
         }},
        {"kill-camera block",
         [](Probe& e, Probe&) { e.answer5 = true; },
         [](Movement& m, Probe&, Probe&) { EXPECT_TRUE(m.noticeOf("killCam")); }, "block"},
        {"ground of a blocking entry",
         [](Probe&, Probe&) {},
         [](Movement&, Probe&, Probe& o) { EXPECT_TRUE(o.heard(2, "objet")); }},
        {"water",
         [](Probe&, Probe&) {},
         [](Movement&, Probe&, Probe& o) {
             EXPECT_TRUE(o.heard(2, "walkwater"));
             EXPECT_FALSE(o.heard(2, "data/textures/herbe.jpg")) << "no texture ground beside water";
         },
         "eau"},
        {"grass under the hero", [](Probe& e, Probe&) { e.setActive(false); },
         [](Movement&, Probe&, Probe& o) { EXPECT_TRUE(o.heard(2, "data/textures/herbe.jpg")); }},
        // High above the floor, so that no cell refuses the mover.
        {"destroyed on contact with a living entry",
         [](Probe& e, Probe& o) {
             o.setDestroyCol(true);
             o.deplacerB(0, 0, 3);
             e.deplacerB(0, 0, 3);
         },
         [](Movement&, Probe&, Probe& o) { EXPECT_EQ(o.getVie(), 0); }},
        {"a dead entry does not destroy",
         [](Probe& e, Probe& o) {
             o.setDestroyCol(true);
             o.deplacerB(0, 0, 3);
             e.deplacerB(0, 0, 3);
             e.setVie(0);
         },
         [](Movement&, Probe&, Probe& o) { EXPECT_EQ(o.getVie(), 1); }},
        {"a refusing cell always destroys", [](Probe& e, Probe& o) {
             o.setDestroyCol(true);
             e.setActive(false);
         },
         [](Movement&, Probe&, Probe& o) { EXPECT_EQ(o.getVie(), 0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        objects.clear();
        SetUp();
        Probe* h = hero(Vector3D(5, 5, 1));
        h->nextHaut(true);
        Probe* e = add(r.entryType, Vector3D(5.6, 5, 1), Vector3D(0.3, 0.3, 0.5));
        e->setID(30);
        r.setup(*e, *h);
        ready();
        move(h);
        r.check(*this, *e, *h);
    }
}

TEST_F(Movement, MonsterStoppingBlocksAndRemoteHeroes)
{
    // A remote hero touching things: code 0 and blocking only.
    Probe* remote = hero(Vector3D(5, 5, 1));
    remote->setID(3);
    remote->nextHaut(true);
    Probe* e = add("teleporteur", Vector3D(5.6, 5, 1), Vector3D(0.3, 0.3, 0.5));
    e->answer1 = true;
    e->setDamage(3);
    e->winning(true);
    e->setMov(true);
    e->switchesOff(true);
    e->setBlock(true);
    ready();
    move(remote);
    EXPECT_GE(e->count(0), 1);
    EXPECT_TRUE(remote->lifeLost.empty());
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(e->needSend);
    EXPECT_TRUE(e->getActive());
    EXPECT_NEAR(remote->getPos().X, 5.0, kEps) << "still stopped";

    // A block that stops monsters refuses a monster standing in it, not a hero.
    TearDown();
    objects.clear();
    SetUp();
    Probe* monster = add("monstre", Vector3D(5.5, 5, 1.5), Vector3D(0.3, 0.3, 0.4));
    monster->setBlock(false);  // the heroes beside it are refused by nothing else
    Probe* local = hero(Vector3D(5.5, 5.2, 1.5));
    Probe* other = hero(Vector3D(5.5, 4.8, 1.5));
    other->setID(3);
    Probe* stop = block(Vector3D(5.6, 5, 1.5), Vector3D(0.3, 0.3, 0.05));
    stop->setBlock(false);
    stop->stopsMonsters = true;
    ready();
    EXPECT_FALSE(grid.testCasesAutour(monster));
    EXPECT_TRUE(grid.testCasesAutour(local));
    EXPECT_TRUE(grid.testCasesAutour(other));
    // Even a block that would stop anyone never stops a remote hero.
    stop->answer1 = true;
    EXPECT_FALSE(grid.testCasesAutour(local));
    EXPECT_TRUE(grid.testCasesAutour(other));
}

// A monster barrier stands across the way of a monster that walks on, on
// open ground and on the top of a wall under it: the monster never gets
// into it (it finds no step there to climb), while a hero walks through it.
TEST_F(Movement, AMonsterBarrierHoldsAMonsterThatWalksIntoIt)
{
    struct Row
    {
        const char* name;
        std::string kind;
        double z;     // the ground the mover stands on
        bool wall;    // that ground is the top of a wall under the barrier
        double endX;  // where the mover stands after the walk
    };
    // The barrier's near face is at x 5.5; the mover's half-width is 0.3.
    const Row rows[] = {
        {"a monster on open ground", "monstre", 1, false, 5.2},
        {"a monster on a wall", "monstre", 2.5, true, 5.2},
        {"a hero on open ground", "heros", 1, false, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        Probe* m = add(r.kind, Vector3D(5, 5, r.z), Vector3D(0.3, 0.3, 0.4));
        m->setPhysik(true);
        m->setDirecteur(Vector3D(1, 0, 0));
        m->setVitesse(Vector3D(0.1, 0.1, 0));
        if (r.kind == "heros") {
            m->setID(1);
            m->nextHaut(true);
        } else {
            m->setNextMove(0);
            m->nextGauche(true);
            m->nextDroite(true);
            m->nextHaut(true);
            m->nextBas(true);
        }
        Probe* barrier = block(Vector3D(5.8, 5, 1), Vector3D(0.3, 2, 4));
        barrier->setBlock(false);
        barrier->stopsMonsters = true;
        if (r.wall)
            block(Vector3D(5.8, 5, 1), Vector3D(2, 2, (r.z - 1) / 2));
        ready();
        move(m, 30);
        EXPECT_NEAR(m->getPos().X, r.endX, 0.1 + kEps);
        EXPECT_NEAR(m->getPos().Z, r.z, 0.1 + kEps) << "it rose in the barrier";
    }
}

TEST_F(Movement, RemovalClearsEveryBucketTheObjectReached)
{
    // A projectile flies through the air, where no bucket held anything at load.
    Probe* shot = add("objet", Vector3D(3, 3, 6), Vector3D(0.2, 0.2, 0.2));
    shot->setFly(true);
    shot->setDirecteur(Vector3D(1, 1, 0));
    shot->setVitesse(Vector3D(1, 1, 0));
    shot->nextGauche(true);
    shot->nextDroite(true);
    shot->nextHaut(true);
    shot->nextBas(true);
    ready();
    for (int i = 0; i < 10; ++i) {
        g_now += 250;
        move(shot);
    }
    int holding = 0;
    for (const coord& c : grid.getIndlfca())
        holding += grid.getField(c.x, c.y, c.z)->holds(shot);
    EXPECT_GE(holding, 4);
    grid.findAndDeleteObj(shot);
    for (const coord& c : grid.getIndlfca())
        EXPECT_FALSE(grid.getField(c.x, c.y, c.z)->holds(shot));
}

TEST_F(Movement, NoticesComeFromBucketsThatWereEmptyAtLoad)
{
    ready();
    // High above the floor: these buckets held nothing when they were filled.
    Probe* sign = add("objet", Vector3D(5.6, 5, 6), Vector3D(0.3, 0.3, 0.5));
    sign->dialogue(4);
    sign->setBlock(false);
    Probe* h = hero(Vector3D(5, 5, 6));
    h->nextHaut(true);
    grid.addInst(sign);
    grid.addInst(h);
    move(h);
    // One notice per bucket the sign is listed in.
    const std::vector<Info*> got = notices();
    ASSERT_FALSE(got.empty());
    for (const Info* i : got) {
        EXPECT_EQ(i->texte, std::vector<std::string>{"dialogue"});
        EXPECT_EQ(i->valeur, std::vector<double>{4});
    }
    // Filling the buckets again does not list the cells twice.
    testsupport::CapturedErrors capture;
    grid.loadFields();
    capture.end();
    const coord f = grid.fieldOfCase(5, 5, 1);
    EXPECT_EQ(grid.getField(f.x, f.y, f.z)->getCases().size(), 36u);
}

TEST_F(Movement, CellsOnTheBorderBlockLikeAnyOther)
{
    TearDown();
    extraCells = "@ case: x: 0 y: 5 z: 1 s: 1 p: 0\n@ case: x: 15 y: 5 z: 7 s: 1 p: 0\n";
    SetUp();
    Probe* west = add("objet", Vector3D(0, 5, 1.2), Vector3D(0.2, 0.2, 0.2));
    Probe* top = add("objet", Vector3D(15, 5, 7.2), Vector3D(0.2, 0.2, 0.2));
    ready();
    for (Probe* o : {west, top}) {
        SCOPED_TRACE(o->getPos().X);
        EXPECT_FALSE(grid.testCasesAutour(o));
        EXPECT_EQ(grid.pentesCol(o).size(), 1u);
        EXPECT_FALSE(grid.testCasesListe(o, grid.pentesCol(o)));
    }
}

} // namespace

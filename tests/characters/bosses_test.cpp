// The boss base, the king slime and the turret without a window: records,
// pattern ids, target choice, the attack cycle, the landing shock, the death
// sequence and the firing permit, on a fake clock, a frame factor of 1 and a
// seeded random source. The king's landings are made by hand here; the game
// loop's own physics plays the whole fight in boss_rules_test.cpp.
#include "characters/Boss.h"
#include "characters/Canon.h"
#include "characters/Kingslime.h"
#include "characters/Slime.h"

#include "engine/Bouton.h"
#include "engine/Explosion.h"
#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "world/Dommage.h"
#include "world/Ids.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

class HeroBoss : public Objet
{
public:
    explicit HeroBoss(Vector3D pos, int vie = 3)
    {
        setType("heros");
        setPos(pos);
        setVie(vie);
    }
};

class BossesTest : public ::testing::Test
{
protected:
    BossesTest()
    {
        GTemps::setClock(&fakeClock);
        g_now = 100000;
        std::srand(7);
    }
    ~BossesTest() override { GTemps::setClock(nullptr); }

    template <class T>
    static std::unique_ptr<T> lire(const std::string& cles)
    {
        auto o = std::make_unique<T>();
        TokenReader in(cles + " @", "test");
        testsupport::CapturedErrors capture;
        o->readObj(in);
        capture.end();
        o->updateTime(1.0);
        return o;
    }
    // The ids of a written record line, after "params:".
    static std::string apresParams(const std::string& ligne)
    {
        const std::size_t p = ligne.find(" params: ");
        return p == std::string::npos ? "<none>" : ligne.substr(p + 9);
    }
};

// ---- Boss base ------------------------------------------------------------------------------

TEST_F(BossesTest, BossRecordKeepsItsIdsWithTheirBlanks)
{
    auto k = lire<Kingslime>("id: 9 x: 4 y: 5 z: 1 name: kingslime sit! params: 11 12 13");
    EXPECT_EQ(k->getType(), "monstre");
    EXPECT_EQ(k->getParametres(), "11 12 13 ");
    const std::string ligne = k->ecrireObj();
    EXPECT_EQ(ligne.rfind("@ kingslime:", 0), 0u) << ligne;
    EXPECT_NE(ligne.find(" name: kingslime"), std::string::npos) << ligne;
    EXPECT_EQ(apresParams(ligne), "11 12 13 ");
    EXPECT_EQ(k->getType(), "monstre") << "the type is put back after writing";

    // Read back, the same line again.
    auto k2 = lire<Kingslime>(ligne.substr(ligne.find(':') + 1));
    EXPECT_EQ(k2->ecrireObj(), ligne);
    EXPECT_EQ(k2->getPos(), Vector3D(4, 5, 1));
    EXPECT_EQ(k2->getId(), 9u);

    // Keys after "params:" are ids too; a line without it has none.
    auto k3 = lire<Kingslime>("params: 3 x: 7");
    EXPECT_EQ(k3->getParametres(), "3 x: 7 ");
    EXPECT_EQ(k3->getPos(), Vector3D(0, 0, 0));
    auto k4 = lire<Kingslime>("x: 2 block: 0");
    EXPECT_EQ(k4->getParametres(), "");
    EXPECT_EQ(apresParams(k4->ecrireObj()), "");
    EXPECT_FALSE(k4->getBlock()) << "a boss's reader does not force blocking";
}

TEST_F(BossesTest, PatternIdsAreLookedUpAtEachUse)
{
    Ids ids;
    Objet a, b;
    ids.addId(&a, 11);
    ids.addId(&b, 12);
    auto k = lire<Kingslime>("params: 11 99 nope 12");
    k->setRep(&ids);
    testsupport::CapturedErrors capture;
    k->specific(nullptr, 5);
    const std::string err = capture.end();
    EXPECT_NE(err.find("initialising parameters boss"), std::string::npos);
    EXPECT_NE(err.find("4 patterns found"), std::string::npos) << err;
    ASSERT_EQ(k->nombrePatterns(), 4u);
    EXPECT_EQ(k->pattern(0), &a);
    EXPECT_EQ(k->pattern(1), nullptr) << "an id naming nothing";
    EXPECT_EQ(k->pattern(2), nullptr) << "a word that is no number";
    EXPECT_EQ(k->pattern(3), &b);
    EXPECT_EQ(k->pattern(8), nullptr);

    // An object the game removes is gone from the registry: its entry is
    // empty from then on, and a later object under a number that named
    // nothing at load does not become a pattern.
    ids.delId(&b);
    EXPECT_EQ(k->pattern(3), nullptr);
    Objet c;
    ids.addId(&c, 99);
    EXPECT_EQ(k->pattern(1), nullptr);

    // Without a registry code 5 leaves the list alone but rebuilds the attacks.
    auto sans = lire<Kingslime>("params: 11");
    testsupport::CapturedErrors capture2;
    sans->specific(nullptr, 5);
    EXPECT_EQ(capture2.end(), "");
    EXPECT_EQ(sans->nombrePatterns(), 0u);
    EXPECT_EQ(sans->getAttacks().size(), 3u);
}

// Ids of the list that are left empty (words that are no id, numbers out of
// range, ids naming no object) are told in one line for the boss, however
// many there are; a list that resolves fully says nothing more.
TEST_F(BossesTest, PatternIdsLeftEmptyAreToldInOneLine)
{
    Ids ids;
    Objet a, b;
    ids.addId(&a, 11);
    ids.addId(&b, 12);
    std::string deuxCents;
    for (int i = 0; i < 100; ++i)
        deuxCents += "x" + std::to_string(i) + " " + std::to_string(1000 + i) + " ";
    const struct
    {
        std::string params;
        std::size_t entrees;
        std::string ligne;  // "" for none
    } cas[] = {
        {"11 12", 2, ""},
        {"11 99 nope 12", 4,
         "kingslime 7: 2 of its 4 pattern ids left empty: 1 not an id (\"nope\"), 1 naming no object (99)"},
        {"99999999999 -3 1e999 11 4294967296", 5,
         "kingslime 7: 4 of its 5 pattern ids left empty: 4 not an id (\"99999999999\" \"-3\" \"1e999\" ...)"},
        {"0 13 12", 3, "kingslime 7: 2 of its 3 pattern ids left empty: 2 naming no object (0 13)"},
        {deuxCents + "11", 201,
         "kingslime 7: 200 of its 201 pattern ids left empty: 100 not an id (\"x0\" \"x1\" \"x2\" ...), 100 naming "
         "no object (1000 1001 1002 ...)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.params.substr(0, 40));
        auto k = lire<Kingslime>("id: 7 params: " + c.params);
        k->setRep(&ids);
        ::testing::internal::CaptureStderr();
        k->specific(nullptr, 5);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(k->nombrePatterns(), c.entrees);
        const std::string attendu = "initialising parameters boss\n" + std::to_string(c.entrees) + " patterns found\n" +
                                    (c.ligne.empty() ? "" : c.ligne + "\n");
        EXPECT_EQ(err, attendu);
    }
}

TEST_F(BossesTest, BossNoticesAnyLivingHeroAndKeepsTheLast)
{
    auto k = lire<Kingslime>("x: 0 y: 0 z: 1");
    HeroBoss mort(Vector3D(1, 0, 1), 0);
    k->specific(&mort, 1);
    EXPECT_EQ(k->getCible(), nullptr);
    HeroBoss loin(Vector3D(500, 0, 1));
    k->specific(&loin, 1);
    EXPECT_EQ(k->getCible(), &loin);
    HeroBoss pres(Vector3D(2, 0, 1));
    k->specific(&pres, 1);
    EXPECT_EQ(k->getCible(), &pres) << "the last living hero offered";
    k->specific(&mort, 1);
    EXPECT_EQ(k->getCible(), &pres);
    k->specific(nullptr, 2);
    EXPECT_EQ(k->getCible(), nullptr);
    EXPECT_TRUE(k->specificBool(2)) << "a boss";
}

TEST_F(BossesTest, BossEditorPanelBindsTheIdList)
{
    Boss b;
    b.setParametres("1 2 ");
    std::vector<Bouton> v;
    b.setButtons(&v, true);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].texte, "params: ");
    EXPECT_EQ(v[0].needwhat, "string");
    EXPECT_EQ(v[0].m_y, 0.35);
    v[0].applyChangesVariable(std::string("5 6 @ 7 "));
    EXPECT_EQ(b.getParametres(), "5 6 @ 7 ");
    EXPECT_EQ(apresParams(b.ecrireObj()), "5 6 7 ") << "an \"@\" would end the record";
    EXPECT_EQ(v.back().texte, "OK");
}

// ---- King slime ---------------------------------------------------------------------------

// A king with its four markers and four minion slimes, a hero beside it, and
// the game's zone and burst lists.
class KingTest : public BossesTest
{
protected:
    KingTest() : hero(Vector3D(3, 0, 1))
    {
        for (int i = 0; i < 4; ++i) {
            marques[i].setPos(Vector3D(10 + i, 10, 1));
            ids.addId(&marques[i], 11 + i);
            servants[i].setPos(Vector3D(-10 - i, -10, 1));
            servants[i].updateTime(1.0);
            ids.addId(&servants[i], 15 + i);
        }
        king = lire<Kingslime>("x: 0 y: 0 z: 1 tx: 6 ty: 6 tz: 4 params: 11 12 13 14 15 16 17 18");
        king->setRep(&ids);
        king->setDommages(&zones);
        king->setExplosions(&bursts);
        testsupport::CapturedErrors capture;
        king->specific(nullptr, 5);
        capture.end();
    }

    // One frame of the game's rules for the king: code 1 with the hero, then
    // code 3. A hop lands at once (there is no ground here).
    void frame(unsigned ms = 15)
    {
        g_now += ms;
        king->updateTime(1.0);
        king->specific(&hero, 1);
        king->specific(nullptr, 3);
        if (king->getEjecte())
            king->atterir("terre");
    }
    // Frames until the king chooses the given attack (at most two minutes).
    bool jusquA(int attaque)
    {
        for (int i = 0; i < 8000; ++i) {
            frame();
            if (king->getPerformingAttack() == attaque)
                return true;
        }
        return false;
    }

    Ids ids;
    Objet marques[4];
    Slime servants[4];
    HeroBoss hero;
    std::vector<Dommage> zones;
    std::vector<Explosion> bursts;
    std::unique_ptr<Kingslime> king;
};

TEST_F(KingTest, WaitsForItsSwitchThenFirstAttackAfterSixSeconds)
{
    EXPECT_EQ(king->getVie(), 50);
    EXPECT_EQ(king->getTimeBetweenAttacks(), 6000);
    ASSERT_EQ(king->getAttacks().size(), 3u);
    EXPECT_TRUE(king->getAttacks()[0].etape.empty());
    EXPECT_EQ(king->getAttacks()[1].etape, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(king->getAttacks()[2].etape, (std::vector<bool>{false, true}));

    // Passive: the hero stands beside it, nothing moves for ten seconds.
    for (int i = 0; i < 700; ++i)
        frame();
    EXPECT_EQ(king->getPos(), Vector3D(0, 0, 1));
    EXPECT_EQ(king->getDir(), Vector3D(0, 0, 0));
    EXPECT_EQ(king->getPerformingAttack(), -1);
    EXPECT_FALSE(king->specificBool(3));

    king->specific(nullptr, 6);
    EXPECT_TRUE(king->getCombat());
    EXPECT_TRUE(king->specificBool(3)) << "its fight has started: its death would win a survival match";
    g_now += 3000;
    king->specific(nullptr, 6);  // a second start restarts the wait
    int premier = -1;
    for (int t = 15; t <= 7000; t += 15) {
        frame();
        if (king->getPerformingAttack() != -1) {
            premier = t;
            break;
        }
    }
    EXPECT_GE(premier, 6000);
    EXPECT_LE(premier, 6015);
    EXPECT_NEAR(king->getRZ(), 0, 1e-6) << "it faces the hero on +x";
}

TEST_F(KingTest, LeapLandingMakesOneShockZone)
{
    king->specific(nullptr, 6);
    ASSERT_TRUE(jusquA(Kingslime::Bond));
    EXPECT_EQ(king->etape(Kingslime::Bond), 0);
    // Rise: towards the point 25 above the hero.
    frame();
    EXPECT_EQ(king->getVit(), Vector3D(0.2, 0.2, 0.2));
    EXPECT_GT(king->getDir().Z, 0.9);
    g_now += 4000;
    frame();
    EXPECT_EQ(king->etape(Kingslime::Bond), 1);
    EXPECT_EQ(king->getDir(), Vector3D(0, 0, 0));
    EXPECT_EQ(king->getVit(), Vector3D(0.1, 0.1, 0));
    // A landing during the hover makes no shock.
    king->atterir("terre");
    EXPECT_TRUE(zones.empty());
    g_now += 500;
    frame();
    EXPECT_EQ(king->etape(Kingslime::Bond), 2);
    const std::size_t avant = bursts.size();
    king->setPos(Vector3D(3, 1, 1));
    king->atterir("terre");
    EXPECT_EQ(king->etape(Kingslime::Bond), 3);
    ASSERT_EQ(zones.size(), 1u);
    const Dommage& z = zones[0];
    EXPECT_TRUE(z.active());
    EXPECT_EQ(z.getType(), "brut");
    EXPECT_EQ(z.getValeur(), 1.0);
    // Centred on the king's base: it reaches 6 above and 6 below it.
    EXPECT_EQ(z.getPos(), Vector3D(3, 1, -5));
    EXPECT_EQ(z.getTaille(), Vector3D(9, 9, 6));
    EXPECT_EQ(z.getDuree(), 200);
    EXPECT_EQ(z.type, 1);
    EXPECT_EQ(z.herosOrigine, -2);
    EXPECT_TRUE(z.getAtteintHero());
    EXPECT_EQ(z.getNiveau(), 2);
    EXPECT_TRUE(z.testeCollision(&hero)) << "beside the king on the floor";
    HeroBoss dessous(Vector3D(3, 1, -1));
    dessous.setTaille(Vector3D(0.3, 0.3, 0.5));
    EXPECT_TRUE(z.testeCollision(&dessous)) << "under the king";
    HeroBoss loin(Vector3D(13, 1, 1));
    EXPECT_FALSE(z.testeCollision(&loin));
    ASSERT_EQ(bursts.size(), avant + 1);
    EXPECT_EQ(bursts.back().getType(), "collision");
    king->atterir("terre");
    EXPECT_EQ(zones.size(), 1u) << "one shock per leap";
    // The leap ends 10000 ms after it was chosen.
    g_now += 5500;
    frame();
    EXPECT_EQ(king->getPerformingAttack(), -1);
}

TEST_F(KingTest, ChargeDoublesThenGivesBackItsSpeed)
{
    king->specific(nullptr, 6);
    ASSERT_TRUE(jusquA(Kingslime::Charge));
    EXPECT_EQ(king->getVitesseZJump(), 0.6);
    const Vector3D charge = king->getVit();
    g_now += 8000;
    frame();
    EXPECT_EQ(king->getPerformingAttack(), -1);
    EXPECT_EQ(king->getVitesseZJump(), 0.25);
    EXPECT_NEAR(king->getVit().X, charge.X / 2, 1e-12);
}

TEST_F(KingTest, CastCallsDeadOrRaisedMinionsBackOnce)
{
    servants[0].setVie(0);
    servants[1].setPos(Vector3D(-5, -5, 6));  // above its marker
    servants[2].setPos(Vector3D(-5, -5, 0));  // alive below: left alone
    ids.delId(&marques[3]);                   // an incomplete pair
    servants[3].setVie(0);
    king->specific(nullptr, 6);
    ASSERT_TRUE(jusquA(Kingslime::Sort));
    const std::size_t avant = bursts.size();
    g_now += 1000;
    frame();
    EXPECT_EQ(king->etape(Kingslime::Sort), 1);
    EXPECT_EQ(servants[0].getVie(), 3);
    EXPECT_EQ(servants[0].getPos(), marques[0].getPos());
    EXPECT_EQ(servants[0].getRangeDetect(), 200);
    EXPECT_TRUE(servants[0].getBlock());
    EXPECT_EQ(servants[1].getPos(), marques[1].getPos());
    EXPECT_EQ(servants[2].getPos(), Vector3D(-5, -5, 0));
    EXPECT_EQ(servants[3].getVie(), 0) << "its marker is gone";
    EXPECT_GT(bursts.size(), avant);
    EXPECT_EQ(bursts.back().getType(), "druide");
    // Killed again during the same cast: not called back twice.
    servants[0].setVie(0);
    frame(500);
    EXPECT_EQ(servants[0].getVie(), 0);
    g_now += 3000;
    frame();
    EXPECT_EQ(king->getPerformingAttack(), -1);
}

TEST_F(KingTest, DeathKillsTheMinionsShrinksAndBurstsOnceWithoutDrawing)
{
    king->setMesh(nullptr, 2);  // no mesh: the sequence still runs
    king->specific(nullptr, 6);
    king->specific(&hero, 1);
    king->perdreVie(10);
    EXPECT_EQ(king->getVie(), 40);
    g_now += 500;
    king->perdreVie(10);
    EXPECT_EQ(king->getVie(), 40) << "inside the hurt window";
    g_now += 600;
    king->perdreVie(40);
    ASSERT_EQ(king->getVie(), 0);
    EXPECT_TRUE(king->needSend);
    EXPECT_FALSE(king->getBlock());
    const std::size_t avant = bursts.size();
    servants[1].perdreVie(1);  // just hurt: survives the first frame of the sequence
    frame();
    EXPECT_LE(servants[0].getVie(), 0);
    EXPECT_GT(servants[1].getVie(), 0);
    EXPECT_LT(king->getScaleMesh(), 2);
    for (int i = 0; i < 70; ++i)
        frame();
    for (const Slime& s : servants)
        EXPECT_LE(s.getVie(), 0);
    EXPECT_EQ(king->getScaleMesh(), 0.001);
    EXPECT_EQ(bursts.size(), avant) << "no burst before 2000 ms";
    g_now += 1000;
    frame();
    EXPECT_TRUE(king->getAnneanti());
    ASSERT_EQ(bursts.size(), avant + 1);
    EXPECT_EQ(bursts.back().getType(), "collision");
    frame();
    EXPECT_EQ(bursts.size(), avant + 1) << "once";
    // Dead: a switch cannot start it again.
    king->specific(nullptr, 6);
    king->specific(nullptr, 4);
    EXPECT_FALSE(king->getEjecte());
}

// The king's saved state: a living king is kept as any object is; a dead one
// asks the autosave to keep it, switched off with its flag set (beaten), and
// such a slot brings a king of a new play of the map back dead and out of
// play with its minions, before any frame: no death sequence again (no
// burst), and nothing of the fight left to play.
TEST_F(KingTest, ABeatenKingIsSavedBeatenAndComesBackBeatenWithItsMinions)
{
    const slot vivant = king->getSlot();
    EXPECT_TRUE(vivant.act);
    EXPECT_FALSE(vivant.bouton_enfoncer);
    king->specific(nullptr, 6);
    king->specific(&hero, 1);
    king->perdreVie(50);
    ASSERT_LE(king->getVie(), 0);
    EXPECT_FALSE(king->needsave);
    frame();
    EXPECT_TRUE(king->needsave) << "the death was not handed to the autosave";
    const slot battu = king->getSlot();
    EXPECT_FALSE(battu.act);
    EXPECT_TRUE(battu.bouton_enfoncer);

    for (const slot& s : {vivant, battu}) {
        SCOPED_TRACE(s.bouton_enfoncer ? "beaten" : "alive");
        for (Slime& m : servants) {
            m.setVie(3);
            m.activer(true);
        }
        auto nouveau = lire<Kingslime>("x: 0 y: 0 z: 1 tx: 6 ty: 6 tz: 4 vie: 15 params: 11 12 13 14 15 16 17 18");
        nouveau->setRep(&ids);
        nouveau->setExplosions(&bursts);
        testsupport::CapturedErrors capture;
        nouveau->specific(nullptr, 5);
        nouveau->useSlot(s);
        capture.end();
        EXPECT_EQ(nouveau->getVie() > 0, !s.bouton_enfoncer);
        EXPECT_EQ(nouveau->getActive(), s.act);
        for (const Slime& m : servants) {
            EXPECT_EQ(m.getVie() > 0, !s.bouton_enfoncer);
            EXPECT_EQ(m.getActive(), !s.bouton_enfoncer);
        }
        // Kept beaten: a switch cannot wake it, and no burst comes later.
        const std::size_t avant = bursts.size();
        nouveau->specific(nullptr, 6);
        for (int i = 0; i < 200; ++i) {
            g_now += 15;
            nouveau->updateTime(1.0);
            nouveau->specific(&hero, 1);
            nouveau->specific(nullptr, 3);
        }
        EXPECT_EQ(bursts.size(), avant);
        EXPECT_EQ(nouveau->getCombat(), !s.bouton_enfoncer);
        EXPECT_FALSE(s.bouton_enfoncer && nouveau->needsave) << "a restored king asked to be saved again";
    }
}

// ---- Turret -------------------------------------------------------------------------------

// Frames of the game loop's turret rule: each frame the heroes are offered in
// list order. The target after each frame (nullptr: none) and whether the
// turret then fires are what the player sees.
TEST_F(BossesTest, TurretNoticesAnyHeroInSightAndLosesItsTargetBeyondFifteenUnits)
{
    struct Cas
    {
        const char* nom;
        int spotrange;
        std::vector<Vector3D> heros;     // the hero list, in order
        std::vector<int> cibles;         // per frame: index of the target, -1 none
    };
    const Cas cas[] = {
        {"unlimited sight: a hero anywhere is noticed", -1, {{300, 0, 1}}, {0, -1, 0, -1}},
        {"sight 20: a hero 18 away is noticed, lost on the next frame", 20, {{18, 0, 1}}, {0, -1, 0, -1}},
        {"sight 20: a hero 25 away is never noticed", 20, {{25, 0, 1}}, {-1, -1}},
        {"a hero within 15 stays the target", 20, {{0, 10, 1}}, {0, 0, 0}},
        {"two heroes in sight: the last of the list ends each frame", 20, {{0, 3, 1}, {0, 10, 1}}, {1, 1, 1}},
        {"the nearer one comes last", -1, {{0, 12, 1}, {2, 0, 1}}, {1, 1}},
        {"a hero out of sight does not take over", 20, {{0, 10, 1}, {0, 30, 1}}, {0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto t = lire<Canon>("x: 0 y: 0 z: 1 spotrange: " + std::to_string(c.spotrange));
        std::vector<std::unique_ptr<HeroBoss>> heros;
        for (const Vector3D& p : c.heros)
            heros.push_back(std::make_unique<HeroBoss>(p));
        for (std::size_t f = 0; f < c.cibles.size(); ++f) {
            for (auto& h : heros)
                t->specific(h.get(), 1);
            const int i = c.cibles[f];
            EXPECT_EQ(t->getCible(), i < 0 ? nullptr : heros[static_cast<std::size_t>(i)].get()) << "frame " << f;
            EXPECT_EQ(t->getDetecte(), i >= 0) << "frame " << f;
        }
    }
}

// A dead hero is never kept as the target, even within 15 units, nor noticed.
TEST_F(BossesTest, TurretDropsADeadTargetAndATargetThatIsNoHero)
{
    auto t = lire<Canon>("x: 0 y: 0 z: 1");
    HeroBoss h(Vector3D(5, 0, 1)), mort(Vector3D(1, 0, 1), 0);
    t->specific(&mort, 1);
    EXPECT_EQ(t->getCible(), nullptr);
    t->specific(&h, 1);
    EXPECT_EQ(t->getCible(), &h);
    h.setVie(0);
    t->specific(&h, 1);
    EXPECT_EQ(t->getCible(), nullptr);
    EXPECT_FALSE(t->getDetecte());
    EXPECT_FALSE(t->specificBool(1)) << "nothing to fire at";

    Objet porte;
    porte.setType("porte");
    t->giveCible(&porte);
    t->specific(nullptr, 1);
    EXPECT_EQ(t->getCible(), nullptr);
}

TEST_F(BossesTest, TurretFiresAtMostOncePerIntervalWhileItSeesAHero)
{
    auto c = lire<Canon>("x: 0 y: 0 z: 1 timeEntreTir: 800");
    EXPECT_FALSE(c->specificBool(1)) << "no hero seen yet";
    HeroBoss h(Vector3D(4, 0, 1));
    c->specific(&h, 1);
    EXPECT_TRUE(c->specificBool(1)) << "the first permit comes at once";
    EXPECT_FALSE(c->specificBool(1));
    g_now += 799;
    EXPECT_FALSE(c->specificBool(1));
    g_now += 1;
    EXPECT_TRUE(c->specificBool(1));
    EXPECT_EQ(*c->specificIntP(2), 1300);
    EXPECT_EQ(c->specificIntP(1), nullptr);
    EXPECT_EQ(c->specificString(1), "canon");

    // Hurt with a 1000 ms guard, no knock-back; dead, it never fires.
    c->perdreVie(1);
    EXPECT_EQ(c->getVie(), 2);
    EXPECT_FALSE(c->getEjecte());
    g_now += 999;
    c->perdreVie(1);
    EXPECT_EQ(c->getVie(), 2);
    g_now += 1;
    c->perdreVie(5);
    EXPECT_LE(c->getVie(), 0);
    EXPECT_FALSE(c->getBlock());
    g_now += 5000;
    c->specific(&h, 1);
    EXPECT_FALSE(c->specificBool(1));
}

TEST_F(BossesTest, TurretRecordRoundTrip)
{
    auto c = lire<Canon>("id: 30 x: 5 y: 6 z: 1 t: 0.5 rz: 45 block: 0 timeEntreTir: 1500 spotrange: 12 range: 2400 "
                         "sculpture: canon text: data/textures/rock.jpg");
    EXPECT_EQ(c->getType(), "canon");
    EXPECT_TRUE(c->getBlock()) << "a turret always blocks";
    EXPECT_EQ(c->getTimeEntreTir(), 1500);
    EXPECT_EQ(c->getSpotrange(), 12);
    EXPECT_EQ(c->getRange(), 2400);
    EXPECT_EQ(c->sculpture, "canon");
    EXPECT_EQ(c->getRZ(), 45);
    const std::string ligne = c->ecrireObj();
    EXPECT_EQ(ligne.rfind("@ canon:", 0), 0u) << ligne;
    for (const char* cle : {" timeEntreTir: 1500", " spotrange: 12", " range: 2400", " sculpture: canon",
                            " scale_mesh: 0.001", " rz: 45"})
        EXPECT_NE(ligne.find(cle), std::string::npos) << cle << " in " << ligne;
    auto c2 = lire<Canon>(ligne.substr(ligne.find(':') + 1));
    EXPECT_EQ(c2->ecrireObj(), ligne);

    // Defaults are left out.
    auto d = lire<Canon>("x: 1");
    const std::string l2 = d->ecrireObj();
    for (const char* cle : {"timeEntreTir:", "spotrange:", "range:", "sculpture:"})
        EXPECT_EQ(l2.find(cle), std::string::npos) << cle << " in " << l2;
    EXPECT_NE(l2.find(" scale_mesh: 0.001"), std::string::npos) << l2;
}

// A turret keeps the barrel tilt its line gives until it is drawn (only its
// drawing sets the tilt): read and written back before any drawing, its line
// carries its own "rx:", and no "rx:" when the line had none.
TEST_F(BossesTest, TurretTiltIsReadAndWrittenUnchangedBeforeItIsDrawn)
{
    const struct
    {
        const char* cles;
        double rx;
        const char* ecrit;  // the "rx:" key written back, or "" for none
    } cas[] = {
        {"x: 1 rx: 30", 30, " rx: 30"},
        {"x: 1 rx: -12.5", -12.5, " rx: -12.5"},
        {"x: 1 rx: 45", 45, " rx: 45"},
        {"x: 1", 0, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cles);
        auto t = lire<Canon>(c.cles);
        EXPECT_EQ(t->getRota().X, c.rx);
        const std::string ligne = t->ecrireObj();
        if (*c.ecrit != '\0')
            EXPECT_NE(ligne.find(c.ecrit), std::string::npos) << ligne;
        else
            EXPECT_EQ(ligne.find("rx:"), std::string::npos) << ligne;
        auto relu = lire<Canon>(ligne.substr(ligne.find(':') + 1));
        EXPECT_EQ(relu->getRota().X, c.rx);
        EXPECT_EQ(relu->ecrireObj(), ligne);
    }
    Canon neuf;
    EXPECT_EQ(neuf.getRota().X, 0) << "a new turret has no tilt before it is drawn";
    EXPECT_EQ(neuf.ecrireObj().find("rx:"), std::string::npos);
}

TEST_F(BossesTest, TurretEditorPanel)
{
    Canon c;
    std::vector<Bouton> v;
    c.setButtons(&v, true);
    ASSERT_GE(v.size(), 5u);
    const struct
    {
        const char* texte;
        double y;
        const char* genre;
    } attendus[] = {{"range: ", 0.35, "int"}, {"timeEntreTir: ", 0.3, "int"}, {"spotrange: ", 0.25, "int"},
                    {"destructible: ", 0.2, ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].texte.rfind(attendus[i].texte, 0), 0u) << v[i].texte;
        EXPECT_EQ(v[i].m_y, attendus[i].y);
        EXPECT_EQ(v[i].needwhat, attendus[i].genre);
    }
    v[2].applyChangesVariable(25);
    EXPECT_EQ(c.getSpotrange(), 25);
    EXPECT_FALSE(c.getDestructible());
    c.checkClicks(&v, 3);
    EXPECT_TRUE(c.getDestructible());
    EXPECT_EQ(v[3].textefinal, "destructible: 1");
}

} // namespace

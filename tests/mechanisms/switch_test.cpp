// Switches: presses, re-arming, the automatic return, saved slots, the record
// line and every word of the switch script, with a hand-moved clock.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Bouton.h"
#include "mechanisms/MechanismsTestSupport.h"
#include "mechanisms/Switch.h"
#include "mechanisms/TargetMove.h"
#include "world/Camera.h"
#include "world/Ids.h"
#include "support/CapturedErrors.h"

using mecatest::Horloge;
using mecatest::Temoin;

namespace {

// A switch with id 1 aimed at a target with id 2 (life 100 at (5, 5, 0)),
// both in a registry, on a clock far past the first second.
struct Banc
{
    Horloge horloge;
    Ids ids;
    Switch s;
    std::unique_ptr<Temoin> cible;
    Objet heros;

    explicit Banc(const std::string& script, const std::string& typeCible = "block")
    {
        cible = std::make_unique<Temoin>(typeCible);
        cible->setVie(100);
        cible->setPos(Vector3D(5, 5, 0));
        ids.addId(&s, 1);
        ids.addId(cible.get(), 2);
        s.setRep(&ids);
        s.setIDc(2);
        s.setParametres(script);
        heros.setType("heros");
    }
    void appuyer(Objet* par = nullptr)
    {
        testsupport::CapturedErrors capture;
        s.specific(par != nullptr ? par : &heros, 0);
        capture.end();
    }
};

TEST(Switch, PressRulesTable)
{
    struct Cas
    {
        const char* nom;
        unsigned attente;
        const char* typeObjet;
        bool enfoncer;
        bool actif;
        bool player;
        bool accepte;
    } cas[] = {
        {"999 ms after the last press", 999, "block", false, true, false, false},
        {"1000 ms after the last press", 1000, "block", false, true, false, true},
        {"moved in by another switch", 5000, "switch", false, true, false, false},
        {"used switch", 5000, "block", true, true, false, false},
        {"switched off", 5000, "block", false, false, false, false},
        {"player only, touched by a block", 5000, "monstre", false, true, true, false},
        {"player only, touched by a hero", 5000, "heros", false, true, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b("damageCible: 1 ");
        b.s.setNeedPlayer(c.player);
        // The first press, by a hero, starts the stopwatch.
        Objet premier;
        premier.setType("heros");
        b.appuyer(&premier);
        const int apres = b.cible->getVie();
        ASSERT_EQ(apres, 99);
        b.s.setEnfoncer(c.enfoncer);
        b.s.setActive(c.actif);
        b.horloge.avancer(c.attente);
        Objet par;
        par.setType(c.typeObjet);
        b.appuyer(&par);
        EXPECT_EQ(b.cible->getVie() < apres, c.accepte);
    }
}

TEST(Switch, FirstPressNeedsASecondOfRunningTime)
{
    Horloge h(999);
    Switch s;
    Temoin cible;
    cible.setVie(10);
    s.giveCible(&cible);
    s.setParametres("damageCible: 1 ");
    Objet heros;
    heros.setType("heros");
    s.specific(&heros, 0);
    EXPECT_EQ(cible.getVie(), 10);
    h.avancer(1);
    testsupport::CapturedErrors capture;
    s.specific(&heros, 0);
    const std::string log = capture.end();
    EXPECT_EQ(cible.getVie(), 9);
    EXPECT_NE(log.find("bouton appuy\xc3\xa9: 0\n"), std::string::npos) << "written in UTF-8: " << log;
    // Later presses run the script as well, but do not fill the log.
    h.avancer(1000);
    testing::internal::CaptureStderr();
    s.specific(&heros, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(cible.getVie(), 8);
}

// Every accepted press is told; a switch held down (pressed each second) is
// told once per ten seconds, with the count of the presses in between, and
// another switch's presses are told on their own.
TEST(Switch, EachPressIsToldAndAHeldSwitchIsFolded)
{
    Horloge h;
    Temoin cible;
    cible.setVie(100);
    Switch tenu;
    tenu.giveCible(&cible);
    tenu.setParametres("damageCible: 1 ");
    Switch autre;
    autre.setParametres("");
    Objet heros;
    heros.setType("heros");

    testsupport::CapturedErrors capture;
    for (int s = 0; s <= 20; ++s) {  // 21 presses, a second apart
        tenu.specific(&heros, 0);
        if (s == 4) {
            h.avancer(500);
            autre.specific(&heros, 0);
            h.avancer(500);
        } else {
            h.avancer(1000);
        }
    }
    h.avancer(60000);
    tenu.specific(&heros, 0);  // pressed again after a minute off it
    const std::string log = capture.end();
    EXPECT_EQ(cible.getVie(), 100 - 22) << "every press runs the script";
    const std::string ligne = "bouton appuy\xc3\xa9: 0";
    EXPECT_EQ(log, ligne + "\n" + ligne + "\n" + ligne + " (9 more like it)\n" + ligne + " (9 more like it)\n" +
                       ligne + "\n");
}

TEST(Switch, UniqueThenSetUnusedFromAnotherSwitch)
{
    Banc b("damageCible: 1 unique ");
    b.appuyer();
    b.horloge.avancer(2000);
    b.appuyer();
    EXPECT_EQ(b.cible->getVie(), 99);
    EXPECT_TRUE(b.s.getEnfoncer());

    Switch rearme;
    rearme.giveCible(&b.s);
    rearme.setParametres("setunused ");
    rearme.specific(nullptr, 3);
    EXPECT_FALSE(b.s.getEnfoncer());
    b.appuyer();
    EXPECT_EQ(b.cible->getVie(), 98);
}

TEST(Switch, AutomaticReturnWalksTheTargetBack)
{
    Banc b("stm: 10 5 0 unique raut traut: 2000 ");
    b.appuyer();
    EXPECT_TRUE(b.cible->getDoitFollow());
    EXPECT_EQ(b.s.getPosCibleDepart(), Vector3D(5, 5, 0));
    b.cible->setPos(Vector3D(10, 5, 0));
    b.cible->setDoitFollow(false);
    b.horloge.avancer(1999);
    b.s.specific(nullptr, 2);
    EXPECT_TRUE(b.s.getEnfoncer());
    b.horloge.avancer(1);
    b.s.specific(nullptr, 2);
    EXPECT_FALSE(b.s.getEnfoncer());
    EXPECT_TRUE(b.cible->getDoitFollow());
    EXPECT_EQ(b.cible->getCibleV(), Vector3D(5, 5, 0));
    EXPECT_NEAR(b.cible->getDir().X, -1, 1e-9);
}

TEST(Switch, AutomaticReturnWithoutTrautUsesZero)
{
    // The delay starts at 0, never at an unset value.
    Banc b("unique raut ");
    b.appuyer();
    EXPECT_EQ(b.s.getTempsRaut(), 0);
    EXPECT_EQ(b.s.getTimeToWait(), 0);
    b.s.specific(nullptr, 2);
    EXPECT_FALSE(b.s.getEnfoncer());
}

TEST(Switch, SlotKeepsThePressedFlag)
{
    Banc b("unique ");
    b.s.setPos(Vector3D(1, 2, 3));
    b.appuyer();
    slot sl = b.s.getSlot();
    EXPECT_TRUE(sl.bouton_enfoncer);
    EXPECT_EQ(sl.id, 1);
    Switch autre;
    testsupport::CapturedErrors capture;
    autre.useSlot(sl);
    const std::string log = capture.end();
    EXPECT_TRUE(autre.getEnfoncer());
    EXPECT_EQ(autre.getPos(), Vector3D(1, 2, 3));
    EXPECT_NE(log.find("traitement switch1"), std::string::npos) << log;
    sl.bouton_enfoncer = false;
    testsupport::CapturedErrors capture2;
    autre.useSlot(sl);
    capture2.end();
    EXPECT_FALSE(autre.getEnfoncer());
}

// A switch whose work was done and saved: its script saved its target and
// used it up for good. Its own used state goes into the save with the
// target's, and the switch the map's next load restores from that save
// takes no more presses: its work (here the target's life) is not done
// again. A switch that saved nothing, that stays pressable, or that re-arms
// by itself is not stored.
TEST(Switch, AUsedSwitchThatSavedItsTargetIsSavedWithIt)
{
    struct Cas
    {
        const char* script;
        bool cibleEnLigne;  // the target is in the registry
        bool garde;         // the switch is stored with its target
    } cas[] = {
        {"destroy save damageCible: 1 unique ", true, true},
        {"unique damageCible: 1 save ", true, true},
        {"destroy save damageCible: 1 ", true, false},
        {"destroy damageCible: 1 unique ", true, false},
        {"save damageCible: 1 unique raut ", true, false},
        {"save damageCible: 1 unique ", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.script);
        Banc b(c.script);
        if (!c.cibleEnLigne)
            b.ids.delId(b.cible.get());
        b.appuyer();
        EXPECT_EQ(b.s.needsave, c.garde);
        if (!c.garde)
            continue;
        // The next load: the same map, its switch given the stored slot.
        Banc charge(c.script);
        testsupport::CapturedErrors capture;
        charge.s.useSlot(b.s.getSlot());
        capture.end();
        charge.horloge.avancer(5000);
        charge.appuyer();
        charge.s.specific(nullptr, 3);
        EXPECT_EQ(charge.cible->getVie(), 100) << "the switch's work was done again after the load";
    }
}

// ---- Script words -------------------------------------------------------------------

struct Mot
{
    const char* script;
    const char* typeCible;
    std::function<void(Banc&)> verifier;
};

TEST(SwitchScript, EveryWord)
{
    Camera camera;
    const std::vector<Mot> mots = {
        {"forward ", "block",
         [](Banc& b) {
             EXPECT_TRUE(b.cible->getDoitFollow());
             for (int i = 0; i < 4; ++i)
                 EXPECT_TRUE(b.cible->nextmove[i]);
             EXPECT_FALSE(b.cible->nextmove[4]);
             EXPECT_EQ(b.cible->getDir(), Vector3D(0, -0.3, 0));
         }},
        {"forward stm: 1 2 3 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getCibleV(), Vector3D(1, 2, 3)); }},
        {"forward act: 1 damageCible: 5 ", "block",
         [](Banc& b) {
             // "act:" is forward's word; its id is passed over.
             EXPECT_EQ(b.cible->getVie(), 95);
         }},
        {"stm: 5 9 0 ", "block",
         [](Banc& b) {
             EXPECT_TRUE(b.cible->getDoitFollow());
             EXPECT_EQ(b.cible->getDir(), Vector3D(0, 1, 0));
             EXPECT_EQ(b.s.getPosCibleDepart(), Vector3D(5, 5, 0));
         }},
        {"stm: 5 5 0 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getDir(), Vector3D(0, 0, 0)); }},
        {"setpos: 1 2 3 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getPos(), Vector3D(1, 2, 3)); }},
        {"setpos: 1 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getPos(), Vector3D(1, 0, 0)); }},
        {"setoperational ", "target_move",
         [](Banc& b) { EXPECT_EQ(b.cible->codes, std::vector<int>{1}); }},
        {"setoperational ", "block", [](Banc& b) { EXPECT_TRUE(b.cible->codes.empty()); }},
        {"activeaggro ", "monstre", [](Banc& b) { EXPECT_EQ(b.cible->codes, std::vector<int>{6}); }},
        {"activeaggro ", "ambient", [](Banc& b) { EXPECT_TRUE(b.cible->codes.empty()); }},
        {"vit: 0.3 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVit(), Vector3D(0.3, 0.3, 0.3)); }},
        {"vit:", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVit(), Vector3D(0.1, 0.1, 0.1)); }},
        {"vit: abc ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVit(), Vector3D(0, 0, 0)); }},
        {"vit: 2x ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVit(), Vector3D(2, 2, 2)); }},
        // Refused: the speed stays.
        {"vit: 1e999 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVit(), Vector3D(0.1, 0.1, 0)); }},
        {"destroy ", "block", [](Banc& b) { EXPECT_FALSE(b.cible->getActive()); }},
        {"damage: 7 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVie(), 100); }},
        {"damageCible: 7 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVie(), 93); }},
        {"actSound ", "ambient", [](Banc& b) { EXPECT_EQ(b.cible->codes, std::vector<int>{2}); }},
        {"actSound ", "block", [](Banc& b) { EXPECT_TRUE(b.cible->codes.empty()); }},
        {"act: 2 ", "switch", [](Banc& b) { EXPECT_EQ(b.cible->codes, std::vector<int>{3}); }},
        {"act: 2 ", "block", [](Banc& b) { EXPECT_TRUE(b.cible->codes.empty()); }},
        {"dact: break ", "switch",
         [](Banc& b) {
             ASSERT_EQ(b.cible->codes, std::vector<int>{3});
             EXPECT_EQ(b.cible->expediteurs[0], &b.s);
         }},
        {"dact: 2 break ", "switch", [](Banc& b) { EXPECT_TRUE(b.cible->codes.empty()); }},
        {"dact: 77 ", "ambient",
         [](Banc& b) {
             // Other kinds are run without a sender.
             ASSERT_EQ(b.cible->codes, std::vector<int>{3});
             EXPECT_EQ(b.cible->expediteurs[0], nullptr);
         }},
        {"traut: 1500 ", "block", [](Banc& b) { EXPECT_EQ(b.s.getTempsRaut(), 1500); }},
        {"unique ", "block", [](Banc& b) { EXPECT_TRUE(b.s.getEnfoncer()); }},
        {"raut ", "block", [](Banc& b) { EXPECT_TRUE(b.s.getRaut()); }},
        {"setunused ", "switch", [](Banc& b) { EXPECT_EQ(b.cible->codes, std::vector<int>{1}); }},
        {"setunused ", "block", [](Banc& b) { EXPECT_TRUE(b.cible->codes.empty()); }},
        {"save ", "block", [](Banc& b) { EXPECT_TRUE(b.cible->needsave); }},
        {"Wait: 1000 damageCible: 1 ", "block",
         [](Banc& b) {
             EXPECT_FALSE(b.s.getWaiting());
             EXPECT_EQ(b.cible->getVie(), 99);
         }},
        {"sound: data/sounds/bouton.wav damageCible: 1 ", "block",
         [](Banc& b) { EXPECT_EQ(b.cible->getVie(), 99); }},
        {"frobnicate 12 damageCible: 1 ", "block", [](Banc& b) { EXPECT_EQ(b.cible->getVie(), 99); }},
    };
    for (const Mot& m : mots) {
        SCOPED_TRACE(m.script);
        Banc b(m.script, m.typeCible);
        b.s.setCam(&camera);
        b.appuyer();
        m.verifier(b);
    }
}

TEST(SwitchScript, WordsWithoutATargetTakeTheirArguments)
{
    Banc b("stm: 1 2 3 setpos: 4 5 6 vit: 9 destroy damageCible: 3 forward stm: 1 1 1 save unique ");
    b.s.setIDc(0);
    b.appuyer();
    EXPECT_TRUE(b.s.getEnfoncer());
    EXPECT_EQ(b.cible->getPos(), Vector3D(5, 5, 0));
    EXPECT_EQ(b.cible->getVie(), 100);
}

TEST(SwitchScript, CameraMoveGroups)
{
    Camera camera;
    Banc b("cam: pos: 1 2 3 cib: 4 5 6 act: 2 damageCible: 1 ", "switch");
    b.s.setCam(&camera);
    b.appuyer();
    const Quest& q = camera.getQuest();
    EXPECT_TRUE(q.questactive);
    EXPECT_EQ(q.ciblepos, Vector3D(1, 2, 3));
    EXPECT_EQ(q.ciblecam, Vector3D(4, 5, 6));
    EXPECT_EQ(q.temps, 0);
    EXPECT_TRUE(q.freezplayer);
    // "act:" was used up by "cam:"; the id 2 is passed over.
    EXPECT_TRUE(b.cible->codes.empty());
    EXPECT_EQ(b.cible->getVie(), 99);

    Camera autre;
    Banc c("cam: temps: 2500 ");
    c.s.setCam(&autre);
    c.appuyer();
    EXPECT_EQ(autre.getQuest().ciblepos, Vector3D(-1, -1, -1));
    EXPECT_EQ(autre.getQuest().temps, 2500);
}

TEST(SwitchScript, MusicWordsKeepTheGameMusicName)
{
    std::string musique = "data/music/theme.ogg";
    Switch::suivreMusique(&musique);
    Banc b("start_music: data/music/cave.ogg ");
    b.appuyer();
    EXPECT_EQ(musique, "data/music/cave.ogg");
    Banc c("stop_music ");
    c.appuyer();
    EXPECT_EQ(musique, "");
    // A path out of data/ plays nothing and changes nothing.
    Banc d("start_music: ../../etc/passwd ");
    d.appuyer();
    EXPECT_EQ(musique, "");
    Switch::suivreMusique(nullptr);
}

TEST(SwitchScript, WordsBeforeTheFirstWaitRunAgainWhenItEnds)
{
    Banc b("damageCible: 1 wait: 1000 damageCible: 10 ");
    b.appuyer();
    EXPECT_EQ(b.cible->getVie(), 99);
    EXPECT_TRUE(b.s.getWaiting());
    b.horloge.avancer(999);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 99);
    // A press during the wait does nothing.
    b.horloge.avancer(0);
    b.appuyer();
    EXPECT_EQ(b.cible->getVie(), 99);
    b.horloge.avancer(1);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 88);
    EXPECT_FALSE(b.s.getWaiting());
}

TEST(SwitchScript, OnlyTheFirstWaitPauses)
{
    Banc b("wait: 500 damageCible: 1 wait: 500 damageCible: 2 ");
    b.appuyer();
    EXPECT_EQ(b.cible->getVie(), 100);
    b.horloge.avancer(500);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 97);
    b.horloge.avancer(5000);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 97);
}

TEST(SwitchScript, WaitOfZeroRunsTheWholeScriptTwice)
{
    Banc b("damageCible: 1 wait: 0 damageCible: 2 ");
    b.appuyer();
    EXPECT_EQ(b.cible->getVie(), 97);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 94);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 94);
}

TEST(SwitchScript, UniqueBeforeAWaitStopsTheResumedRun)
{
    Banc b("unique wait: 100 damageCible: 1 ");
    b.appuyer();
    b.horloge.avancer(100);
    b.s.handleTheWait();
    EXPECT_EQ(b.cible->getVie(), 100);
    EXPECT_FALSE(b.s.getWaiting());
}

TEST(SwitchScript, DactRunsTheTargetWhenTheListedAreGoneThenGoesOn)
{
    Horloge h;
    Ids ids;
    Switch s, quatrieme;
    Temoin cible("switch"), a, vivant;
    Temoin compteur;
    compteur.setVie(100);
    a.setVie(0);
    vivant.setVie(3);
    ids.addId(&s, 1);
    ids.addId(&cible, 2);
    ids.addId(&a, 3);
    ids.addId(&vivant, 4);
    ids.addId(&quatrieme, 5);
    ids.addId(&compteur, 6);
    quatrieme.setRep(&ids);
    quatrieme.setIDc(6);
    quatrieme.setParametres("damageCible: 1 ");
    s.setRep(&ids);
    s.setIDc(2);
    s.setParametres("dact: 3 4 99 break act: 5 ");
    s.specific(nullptr, 3);
    EXPECT_TRUE(cible.codes.empty());
    EXPECT_EQ(compteur.getVie(), 99);
    vivant.setVie(0);
    s.specific(nullptr, 3);
    EXPECT_EQ(cible.codes, std::vector<int>{3});
    EXPECT_EQ(compteur.getVie(), 98);
}

// A target taken out of the play (its id gone from the registry) is treated
// as a missing one: the press runs, the words for the target do nothing, and
// the words after them still act.
TEST(SwitchScript, ARemovedTargetIsNeverReached)
{
    Banc b("damageCible: 1 destroy save setpos: 1 1 1 act: 3 unique ");
    Temoin suivant("switch");
    b.ids.addId(&suivant, 3);
    b.ids.delId(b.cible.get());
    b.appuyer();
    EXPECT_EQ(b.s.cibleActuelle(), nullptr);
    EXPECT_EQ(b.cible->getVie(), 100);
    EXPECT_TRUE(b.cible->getActive());
    EXPECT_FALSE(b.cible->needsave);
    EXPECT_EQ(b.cible->getPos(), Vector3D(5, 5, 0));
    EXPECT_TRUE(b.cible->codes.empty());
    EXPECT_EQ(suivant.codes, std::vector<int>{3});
    EXPECT_TRUE(b.s.getEnfoncer());

    // Freed as well, it is not reached by a later press either (the sanitized
    // build reports any read of it).
    Banc libre("damageCible: 1 destroy save setpos: 1 1 1 act: 3 ");
    Temoin autre("switch");
    libre.ids.addId(&autre, 3);
    libre.ids.delId(libre.cible.get());
    libre.cible.reset();
    libre.appuyer();
    libre.horloge.avancer(1000);
    libre.appuyer();
    EXPECT_EQ(autre.codes, (std::vector<int>{3, 3}));
}

// ---- Nested, cyclic and hostile scripts ---------------------------------------------------

TEST(SwitchScript, CyclesAndSelfRunsStop)
{
    Horloge h;
    Ids ids;
    Switch a, b;
    Temoin compteur;
    compteur.setVie(1000);
    ids.addId(&a, 1);
    ids.addId(&b, 2);
    ids.addId(&compteur, 3);
    for (Switch* s : {&a, &b}) {
        s->setRep(&ids);
        s->setIDc(3);
    }
    a.setParametres("damageCible: 1 act: 2 act: 1 ");
    b.setParametres("damageCible: 1 act: 1 ");
    a.specific(nullptr, 3);
    EXPECT_EQ(compteur.getVie(), 998);
    // Runs in progress are not restarted, so the next press runs again.
    a.specific(nullptr, 3);
    EXPECT_EQ(compteur.getVie(), 996);
}

TEST(SwitchScript, LongChainsAndFanOutsAreBounded)
{
    Horloge h;
    Ids ids;
    Temoin compteur;
    compteur.setVie(1000000);
    ids.addId(&compteur, 1);
    const int n = 2000;
    std::vector<std::unique_ptr<Switch>> chaine;
    for (int i = 0; i < n; ++i) {
        chaine.push_back(std::make_unique<Switch>());
        ids.addId(chaine.back().get(), static_cast<unsigned>(i + 2));
    }
    for (int i = 0; i < n; ++i) {
        Switch& s = *chaine[static_cast<std::size_t>(i)];
        s.setRep(&ids);
        s.setIDc(1);
        // Each runs the next one twice: without bounds 2^2000 runs.
        const std::string suivant = std::to_string(i + 3);
        s.setParametres("damageCible: 1 act: " + suivant + " act: " + suivant + " ");
    }
    testsupport::CapturedErrors capture;
    chaine[0]->specific(nullptr, 3);
    const std::string log = capture.end();
    const int runs = 1000000 - compteur.getVie();
    EXPECT_GE(runs, Switch::kProfondeurMax);
    EXPECT_LE(runs, Switch::kRunsMax);
    EXPECT_NE(log.find("too many nested script runs"), std::string::npos);
}

TEST(SwitchScript, HostileScriptsNeverCrashOrHang)
{
    const char* scripts[] = {
        "wait: 99999999999999999999 damageCible: 1 ",
        "wait: -5 wait: -5 wait: ",
        "dact: ",
        "dact: 1 2 3 4 5 6 7 8 9 -1 -2 abc 4294967297 ",
        "cam: pos: ",
        "cam: pos: 1 cib: ",
        "setpos: 1e400 nan inf stm: -inf 1e308 1e308 ",
        "vit: 1e999 forward ",
        "act: 1 act: 1 act: 1 ",
        "act: -1 act: 4294967295 act: 99999999999999 ",
        "damageCible: 2147483647 damageCible: -2147483648 ",
        "traut: -1 raut unique ",
        "  double  blanks    everywhere  ",
        "sound: sound: start_music: ",
        "start_music: /etc/passwd sound: ../x.wav ",
        "\xff\xfe\x01 @ @@ ::: ! ",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        Banc b(script);
        for (int i = 0; i < 3; ++i) {
            b.horloge.avancer(1000);
            b.appuyer();
            b.s.handleTheWait();
            b.s.specific(nullptr, 2);
        }
        const Vector3D p = b.cible->getPos();
        (void)p;
    }
}

// ---- Diagnostics of a script --------------------------------------------------------------

// How many lines of log hold what.
int lignes(const std::string& log, const std::string& quoi)
{
    int n = 0;
    std::size_t p = 0;
    while ((p = log.find(quoi, p)) != std::string::npos) {
        ++n;
        p += quoi.size();
    }
    return n;
}

// A number word that cannot be read takes the value the script's rules give
// it, and says so in one line naming the switch and the word; pressed again
// and again, the switch writes that line once and counts the rest.
TEST(SwitchScript, UnreadableNumbersAreOneLinePerSwitchNotPerPress)
{
    struct Cas
    {
        const char* script;
        const char* ligne;  // "" for a script that reads cleanly
        Vector3D pos;       // where the target ends up
        double vie;         // its life after five presses; -1: below 0
    };
    const Cas cas[] = {
        {"setpos: 1 two 3 ", "switch 1: \"two\" after \"setpos:\" is not a number; 0 used", {1, 0, 3}, 100},
        {"damageCible: 5x ", "switch 1: \"5x\" after \"damageCible:\" is not a whole number; 5 used", {5, 5, 0}, 75},
        // Numbers out of the range the world holds for their kind are
        // refused, and their word does nothing.
        {"damageCible: 99999999999 ",
         "switch 1: \"99999999999\" after \"damageCible:\" is out of range (-1000000000 to 1000000000); "
         "\"damageCible:\" skipped",
         {5, 5, 0}, 100},
        {"damageCible: -99999999999 ",
         "switch 1: \"-99999999999\" after \"damageCible:\" is out of range (-1000000000 to 1000000000); "
         "\"damageCible:\" skipped",
         {5, 5, 0}, 100},
        {"setpos: 1e999 2 3 ",
         "switch 1: \"1e999\" after \"setpos:\" is out of range (-1000000 to 1000000); \"setpos:\" skipped",
         {5, 5, 0}, 100},
        {"setpos: 1 -1e400 3 ",
         "switch 1: \"-1e400\" after \"setpos:\" is out of range (-1000000 to 1000000); \"setpos:\" skipped",
         {5, 5, 0}, 100},
        {"setpos: 1 nan 3 ", "switch 1: \"nan\" after \"setpos:\" is not a finite number; \"setpos:\" skipped",
         {5, 5, 0}, 100},
        {"act: 4294967297 damageCible: 1 ",
         "switch 1: \"4294967297\" after \"act:\" is out of range (0 to 4294967295); \"act:\" skipped", {5, 5, 0},
         95},
        {"setpos: 1e-999 2 3 ", "", {0, 2, 3}, 100},
        {"act: deux damageCible: 1 ", "switch 1: \"deux\" after \"act:\" is not a whole number; 0 used", {5, 5, 0}, 95},
        {"dact: 7 abc break setpos: 1 1 1 ", "switch 1: \"abc\" after \"dact:\"", {1, 1, 1}, 100},
        {"cam: pos: 1 2 z temps: 3 ", "switch 1: \"z\" after \"cam:\" is not a number; 0 used", {5, 5, 0}, 100},
        {"traut: later ", "switch 1: \"later\" after \"traut:\" is not a whole number; 0 used", {5, 5, 0}, 100},
        {"setpos: 1 2 3 damageCible: 1 ", "", {1, 2, 3}, 95},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.script);
        std::string log;
        double vie = 0;
        Vector3D pos;
        std::optional<testsupport::CapturedErrors> finCapture;
        {
            Banc b(c.script);
            testsupport::CapturedErrors capture;
            for (int i = 0; i < 5; ++i) {
                b.horloge.avancer(1000);
                b.s.specific(&b.heros, 0);
            }
            vie = b.cible->getVie();
            pos = b.cible->getPos();
            log = capture.end();
            // The end of the switch (the map's end) sums up the repeats.
            finCapture.emplace();
        }
        const std::string fin = finCapture->end();
        EXPECT_EQ(pos, c.pos);
        if (c.vie == -1)
            EXPECT_LT(vie, 0);
        else
            EXPECT_EQ(vie, c.vie);
        if (*c.ligne == '\0') {
            EXPECT_EQ(lignes(log, "switch 1: "), 0) << log;
            EXPECT_EQ(fin, "");
        } else {
            EXPECT_EQ(lignes(log, c.ligne), 1) << log;
            EXPECT_EQ(lignes(log, "switch 1: "), 1) << log;
            EXPECT_EQ(fin, "switch 1: the lines above came 4 more times and were not repeated\n");
        }
    }
}

// Every word that takes a number refuses one the world cannot hold (past a
// coordinate an object may have, a speed crossing any map in one step, a
// delay or an id its kind cannot hold, a hit past any life) and one that is
// not finite: one line names the switch, the word and the number, the word
// does nothing at all, and the script goes on after its arguments ("raut" at
// the end is still reached). A number in range, up to the bounds, still works.
TEST(SwitchScript, NumbersOutOfTheWorldsRangeAreRefusedAndTheirWordDoesNothing)
{
    struct Cas
    {
        std::string script;                 // "raut " is added at its end
        const char* jeton;                  // the refused number; null for a script that works
        const char* mot;                    // the word that takes it
        const char* typeCible;
        std::function<bool(Banc&)> fait;    // the word had its effect
    };
    const auto deplace = [](Banc& b) { return !(b.cible->getPos() == Vector3D(5, 5, 0)); };
    const auto suit = [](Banc& b) {
        return b.cible->getDoitFollow() || !(b.s.getPosCibleDepart() == Vector3D(0, 0, 0));
    };
    const auto vitesse = [](Banc& b) { return !(b.cible->getVit() == Vector3D(0.1, 0.1, 0)); };
    const auto blesse = [](Banc& b) { return b.cible->getVie() != 100; };
    const auto lance = [](Banc& b) { return !b.cible->codes.empty(); };
    const auto attend = [](Banc& b) { return b.s.getWaiting(); };
    // "traut: 1500" first: a refused delay leaves 1500.
    const auto delai = [](Banc& b) { return b.s.getTempsRaut() != 1500; };
    Camera* camera = nullptr;
    const auto filme = [&camera](Banc&) { return camera->getQuest().questactive; };

    const std::vector<Cas> cas = {
        {"setpos: 1e39 -1e39 99999999999 ", "1e39", "setpos:", "block", deplace},
        {"setpos: 1 2 1000001 ", "1000001", "setpos:", "block", deplace},
        {"setpos: nan 2 3 ", "nan", "setpos:", "block", deplace},
        {"setpos: 1 -inf 3 ", "-inf", "setpos:", "block", deplace},
        {"setpos: 1 2 1e400 ", "1e400", "setpos:", "block", deplace},
        {"setpos: -1000000 2 1000000 ", nullptr, "setpos:", "block", deplace},
        {"stm: 1e39 0 0 ", "1e39", "stm:", "block", suit},
        {"stm: 0 inf 0 ", "inf", "stm:", "block", suit},
        {"stm: 1000000 5 0 ", nullptr, "stm:", "block", suit},
        {"forward stm: 0 -2e6 0 ", "-2e6", "forward", "block", suit},
        {"forward stm: 0 0 NaN ", "NaN", "forward", "block", suit},
        {"forward stm: 1 2 3 ", nullptr, "forward", "block", suit},
        {"vit: 1e39 ", "1e39", "vit:", "block", vitesse},
        {"vit: -1025 ", "-1025", "vit:", "block", vitesse},
        {"vit: inf ", "inf", "vit:", "block", vitesse},
        {"vit: 1024 ", nullptr, "vit:", "block", vitesse},
        {"damage: 1e39 ", "1e39", "damage:", "block", blesse},
        {"damage: 1000000001 ", "1000000001", "damage:", "block", blesse},
        {"damage: nan ", "nan", "damage:", "block", blesse},
        {"damage: 7 ", nullptr, "damage:", "block", blesse},
        {"damageCible: 99999999999 ", "99999999999", "damageCible:", "block", blesse},
        {"damageCible: -1e39 ", "-1e39", "damageCible:", "block", blesse},
        {"damageCible: infinity ", "infinity", "damageCible:", "block", blesse},
        {"damageCible: -1000000000 ", nullptr, "damageCible:", "block", blesse},
        {"act: 1e39 ", "1e39", "act:", "switch", lance},
        {"act: 4294967298 ", "4294967298", "act:", "switch", lance},
        {"act: -1 ", "-1", "act:", "switch", lance},
        {"act: nan ", "nan", "act:", "switch", lance},
        {"act: 2 ", nullptr, "act:", "switch", lance},
        {"dact: 77 99999999999 break ", "99999999999", "dact:", "switch", lance},
        {"dact: 1e39 break ", "1e39", "dact:", "switch", lance},
        {"dact: 77 inf break ", "inf", "dact:", "switch", lance},
        {"dact: 77 4294967295 break ", nullptr, "dact:", "switch", lance},
        {"wait: 1e39 ", "1e39", "wait:", "block", attend},
        {"wait: 2147483648 ", "2147483648", "wait:", "block", attend},
        {"wait: -inf ", "-inf", "wait:", "block", attend},
        {"wait: 2147483647 ", nullptr, "wait:", "block", attend},
        {"traut: 1500 traut: 1e39 ", "1e39", "traut:", "block", delai},
        {"traut: 1500 traut: -2147483649 ", "-2147483649", "traut:", "block", delai},
        {"traut: 1500 traut: nan ", "nan", "traut:", "block", delai},
        {"traut: 1500 traut: -2147483648 ", nullptr, "traut:", "block", delai},
        {"cam: pos: 1e39 2 3 temps: 100 ", "1e39", "cam:", "block", filme},
        {"cam: pos: 1 2 3 cib: 4 -nan 6 temps: 100 ", "-nan", "cam:", "block", filme},
        {"cam: temps: 1e39 ", "1e39", "cam:", "block", filme},
        {"cam: temps: inf ", "inf", "cam:", "block", filme},
        {"cam: pos: 1 2 3 cib: 4 5 -1000000 temps: 2147483647 ", nullptr, "cam:", "block", filme},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.script);
        Camera cam;
        camera = &cam;
        Banc b(c.script + "raut ", c.typeCible);
        b.s.setCam(&cam);
        testsupport::CapturedErrors capture;
        // The object a run is handed is the one "damage:" hurts.
        b.s.handleActions(b.cible.get());
        const std::string log = capture.end();
        if (c.jeton == nullptr) {
            EXPECT_TRUE(c.fait(b));
            EXPECT_EQ(lignes(log, "switch 1"), 0) << log;
            continue;
        }
        EXPECT_FALSE(c.fait(b));
        EXPECT_TRUE(b.s.getRaut()) << "the script went on after the word";
        EXPECT_EQ(lignes(log, "\n"), 1) << log;
        const std::string ligne = log.substr(0, log.find('\n'));
        EXPECT_EQ(ligne.rfind("switch 1: ", 0), 0u) << ligne;
        EXPECT_NE(ligne.find(std::string("\"") + c.jeton + "\""), std::string::npos) << ligne;
        EXPECT_NE(ligne.find(std::string("\"") + c.mot + "\""), std::string::npos) << ligne;
    }
}

// The values a refused word would have set are nowhere: a target kept where
// it stood, at its speed, and a wait that never started.
TEST(SwitchScript, AHandMadeMapsHugeNumbersLeaveTheTargetAlone)
{
    Banc b("setpos: 1e39 -1e39 99999999999 vit: 1e39 stm: 0 0 1e39 wait: 1e39 damageCible: 1 ");
    testsupport::CapturedErrors capture;
    for (int i = 0; i < 3; ++i) {
        b.horloge.avancer(1000);
        b.s.specific(&b.heros, 0);
    }
    const std::string log = capture.end();
    EXPECT_EQ(b.cible->getPos(), Vector3D(5, 5, 0));
    EXPECT_EQ(b.cible->getVit(), Vector3D(0.1, 0.1, 0));
    EXPECT_FALSE(b.cible->getDoitFollow());
    EXPECT_FALSE(b.s.getWaiting());
    EXPECT_EQ(b.cible->getVie(), 97) << "the words after the refused ones run at every press";
    for (const char* mot : {"setpos:", "vit:", "stm:", "wait:"})
        EXPECT_EQ(lignes(log, std::string("after \"") + mot + "\""), 1) << log;
}

// A switch whose script is running and that a word of a run it started asks
// to run again is not started again: one line names it, the word and the
// switch that asked, once however many presses.
TEST(SwitchScript, ARefusedRunIsOneLinePerSwitch)
{
    Horloge h;
    Ids ids;
    Switch a, b;
    Temoin compteur;
    compteur.setVie(1000);
    ids.addId(&a, 1);
    ids.addId(&b, 2);
    ids.addId(&compteur, 3);
    for (Switch* s : {&a, &b}) {
        s->setRep(&ids);
        s->setIDc(3);
    }
    a.setParametres("damageCible: 1 act: 2 act: 1 ");
    b.setParametres("dact: break ");
    b.setIDc(1);
    testsupport::CapturedErrors capture;
    for (int i = 0; i < 4; ++i)
        a.specific(nullptr, 3);
    const std::string log = capture.end();
    EXPECT_EQ(compteur.getVie(), 996) << "each press runs a once";
    EXPECT_EQ(lignes(log, "switch 1: asked to run again by \"dact:\" of switch 2 while its script runs; not started"),
              1)
        << log;
    EXPECT_EQ(lignes(log, "switch 1: asked to run again by its own \"act:\" while its script runs; not started"), 1)
        << log;
    EXPECT_EQ(lignes(log, "\n"), 2) << log;
}

// ---- Record line ----------------------------------------------------------------------

TEST(SwitchLook, FarButtonsTakeTheFewestSlicesThatStayWithinHalfAPixel)
{
    // A side of n slices lies r (1 - cos(pi / n)) pixels inside the round at
    // its middle: 20 slices keep that within half a pixel up to a radius of
    // 40.6 pixels, 10 up to 10.2 and 5 up to 2.6.
    const struct
    {
        double rayon, pixelsParUnite;
        int tranches;
    } cas[] = {
        {1, 300, 20},     {1, 40, 20},    {1, 10.3, 20}, {1, 10.2, 10},
        {0.5, 8, 10},     {1, 2.7, 10},   {1, 2.6, 5},   {0.3, 1, 5},
        {0, 100, 5},      {-1, 10, 10},   {-1, 30, 20},  {1, std::numeric_limits<double>::infinity(), 20},
        {1, std::nan(""), 20},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Switch::tranchesVues(c.rayon, c.pixelsParUnite), c.tranches)
            << "radius " << c.rayon << " at " << c.pixelsParUnite << " pixels a unit";
}

TEST(SwitchLine, TargetPlayerAndScript)
{
    auto s = mecatest::lire<Switch>("switch", "id: 3 x: 1 cible: 4 player act: 7");
    EXPECT_EQ(s->getIdc(), 4u);
    EXPECT_TRUE(s->getNeedPlayer());
    EXPECT_EQ(s->getParametres(), "act: 7 ");
    const std::string l = mecatest::cles(*s);
    EXPECT_NE(l.find(" cible: 4 player act: 7 "), std::string::npos) << l;
    EXPECT_EQ(l.find("strongest"), std::string::npos) << l;
}

TEST(SwitchLine, EveryKeyKeptThroughAWrite)
{
    auto s = mecatest::lire<Switch>(
        "switch", "id: 5 x: 1 y: 2 z: 3 tx: 0.4 ty: 0.3 tz: 0.2 rx: 10 ry: 20 rz: 30 block: 1 dessin: 0 mov: 1 "
                  "destr: 1 vie: 4 dialog: 2 disactivate! dx: 1 dy: 2 dz: 3 crz: 90 skin: 1 enfoncer! "
                  "cible: 9 stm: 1 2 3 wait: 100 unique");
    const std::string premiere = s->ecrireObj();
    auto t = mecatest::lire<Switch>("switch", mecatest::cles(*s));
    EXPECT_EQ(t->ecrireObj(), premiere);
    EXPECT_EQ(t->getRota(), Vector3D(10, 20, 30));
    EXPECT_TRUE(t->getBlock());
    EXPECT_FALSE(t->getDessin());
    EXPECT_EQ(t->getSkin(), 1);
    EXPECT_TRUE(t->getEnfoncer());
    EXPECT_EQ(t->getIdc(), 9u);
    EXPECT_EQ(t->getParametres(), "stm: 1 2 3 wait: 100 unique ");
}

TEST(SwitchLine, TypedScriptCannotEndTheRecord)
{
    Switch s;
    s.setType("switch");
    s.setParametres("act: 2 @ heros: x: 5 player unique");
    testsupport::CapturedErrors capture;
    const std::string l = s.ecrireObj();
    capture.end();
    EXPECT_EQ(l.find('@', 1), std::string::npos) << l;
    auto t = mecatest::lire<Switch>("switch", mecatest::cles(s));
    EXPECT_FALSE(t->getNeedPlayer());
}

TEST(SwitchLine, HugeScriptIsCut)
{
    std::string mots;
    for (int i = 0; i < 20000; ++i)
        mots += "unique ";
    std::string log;
    auto s = mecatest::lire<Switch>("switch", "cible: 0 " + mots, &log);
    EXPECT_LE(s->getParametres().size(), Switch::kScriptMax);
    EXPECT_NE(log.find("cut"), std::string::npos);
}

TEST(SwitchPanel, ButtonsAndToggle)
{
    Switch s;
    std::vector<Bouton> v;
    s.setButtons(&v, true);
    ASSERT_GE(v.size(), 5u);
    EXPECT_EQ(v[0].texte.rfind("skin: ", 0), 0u);
    EXPECT_EQ(v[1].texte.rfind("cible: ", 0), 0u);
    EXPECT_EQ(v[2].needwhat, "string");
    EXPECT_EQ(v[3].textefinal, "needplayer: 0");
    s.checkClicks(&v, 3);
    EXPECT_TRUE(s.getNeedPlayer());
    EXPECT_EQ(v[3].textefinal, "needplayer: 1");
    EXPECT_EQ(v.back().texte, "OK");
}

} // namespace

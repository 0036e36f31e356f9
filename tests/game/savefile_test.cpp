// The save file: its exact text, write-read round trips over every record
// kind, the write guard and the modes, failed writes, slots applied to the
// loaded map, and hostile files that never crash nor lose the valid records.
#include "progress/World.h"

#include "engine/GTemps.h"
#include "game/ProgressTestObjects.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "world/Ids.h"
#include "support/FakeClock.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace savefile_test {

using progresstest::Ouvrable;

using testsupport::fakeClock;
using testsupport::g_now;

const char* const kSave = "data/save/save1.txt";

// Every record kind, as the writer puts it (world part on the "@ " line).
const std::string kGolden =
    "vie: 3 viemax: 5 mana: 2 manamax: 4 spell: 0 spell: 2 x: 43.5 y: 1.5e-05 z: 8 moment: dusk "
    "rego: data/maps/adventure/bosquet played: 7000\n"
    "gauntlet fairy \n"
    "@ world: 1\n"
    "bonus1: 12\n"
    "bonus2: 3\n"
    "bonus3: 1\n"
    "bonus4: 0\n"
    "map: data/maps/adventure/bosquet\n"
    "objet: id: 5 x: 1.5 y: 2 z: 3 p: 1 active enfoncer \n"
    "objet: id: 9 x: 0 y: -4.25 z: 1 p: 0 disactive notenfoncer \n"
    "map: data/maps/adventure/bosquet2\n"
    "world: 2\n"
    "bonus1: 0\n"
    "map: data/maps/adventure/tour\n"
    "objet: id: 5 x: 7 y: 7 z: 7 p: 0 active notenfoncer \n";

using testsupport::lire;

bool memeSlot(const slot& x, const slot& y)
{
    return x.id == y.id && x.map == y.map && x.world == y.world && x.x == y.x && x.y == y.y && x.z == y.z &&
           x.p == y.p && x.act == y.act && x.bouton_enfoncer == y.bouton_enfoncer;
}

class SaveFileTest : public ::testing::Test
{
protected:
    SaveFileTest() : dir("save")
    {
        g_now = 100000;
        GTemps::setClock(&fakeClock);
        dir.write("data/save/.keep", "");
    }
    ~SaveFileTest() override { GTemps::setClock(nullptr); }

    // Reads text as the save file into a fresh record; answers the diagnostics.
    std::string charger(World& w, const std::string& texte)
    {
        dir.write(kSave, texte);
        testsupport::CapturedErrors capture;
        w.loadAll();
        return capture.end();
    }
    bool sauver(World& w, int force = 1)
    {
        testsupport::CapturedErrors capture;
        const bool ok = w.save(force);
        m_err = capture.end();
        return ok;
    }

    testsupport::TempWorkDir dir;
    std::string m_err;
};

TEST_F(SaveFileTest, WritesTheExactText)
{
    World w;
    charger(w, kGolden);
    w.selectedSpell = 1;  // not owned: not written
    ASSERT_TRUE(sauver(w));
    EXPECT_EQ(lire(kSave), kGolden);

    w.selectedSpell = 2;
    w.gauntlet = false;
    w.fairy = false;
    g_now += 2000;
    ASSERT_TRUE(sauver(w));
    const std::string texte = lire(kSave);
    EXPECT_NE(texte.find("spell: 0 spell: 2 selectedSpell: 2 x: 43.5"), std::string::npos) << texte;
    EXPECT_NE(texte.find("played: 9000\n\n@ world: 1\n"), std::string::npos) << texte;
}

TEST_F(SaveFileTest, NoSpellNoSpellKeys)
{
    World w;
    w.setMap("data/maps/adventure/a");
    w.selectedSpell = 0;
    ASSERT_TRUE(sauver(w));
    const std::string texte = lire(kSave);
    EXPECT_EQ(texte.find("spell"), std::string::npos) << texte;
    EXPECT_EQ(texte.substr(texte.size() - 4), "\n\n@ ") << texte;  // empty ability line, no world
}

// Written, read back into a fresh record, written again: same values, same text.
TEST_F(SaveFileTest, RoundTripOverEveryRecordKind)
{
    World w;
    charger(w, kGolden);
    w.herosvie = 7;
    w.herosmanamax = 9;
    w.spells.clear();
    w.giveAllSpells();
    w.selectedSpell = 3;
    w.setHerosPos(Vector3D(-12.25, 0.5, 1e-07));
    w.moment = "night";
    w.timeplayed = 123456;
    w.gauntlet = false;
    w.fairy = true;
    ASSERT_TRUE(sauver(w));
    const std::string premier = lire(kSave);

    World r;
    testsupport::CapturedErrors capture;
    ASSERT_TRUE(r.loadAll());
    const std::string err = capture.end();
    EXPECT_EQ(err.find("save1.txt:"), std::string::npos) << err;  // no diagnostic
    EXPECT_EQ(r.herosvie, 7);
    EXPECT_EQ(r.herosviemax, 5);
    EXPECT_EQ(r.herosmana, 2);
    EXPECT_EQ(r.herosmanamax, 9);
    ASSERT_EQ(r.spells.size(), 4u);
    EXPECT_EQ(r.lastSpellID(), 3);
    EXPECT_EQ(r.selectedSpell, 3);
    EXPECT_EQ(r.getHerosPos(), Vector3D(-12.25, 0.5, 1e-07));
    EXPECT_EQ(r.moment, "night");
    EXPECT_EQ(r.getMap(), "data/maps/adventure/bosquet");
    EXPECT_EQ(r.timeplayed, 123456);
    EXPECT_FALSE(r.gauntlet);
    EXPECT_TRUE(r.fairy);
    EXPECT_EQ(r.getWorlds(), w.getWorlds());
    ASSERT_EQ(r.getBonuses().size(), w.getBonuses().size());
    for (std::size_t i = 0; i < r.getBonuses().size(); ++i) {
        EXPECT_EQ(r.getBonuses()[i].world, w.getBonuses()[i].world);
        EXPECT_EQ(r.getBonuses()[i].type, w.getBonuses()[i].type);
        EXPECT_EQ(r.getBonuses()[i].nombre, w.getBonuses()[i].nombre);
    }
    ASSERT_EQ(r.getMaps().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.getMaps()[i].map, w.getMaps()[i].map);
        EXPECT_EQ(r.getMaps()[i].world, w.getMaps()[i].world);
    }
    ASSERT_EQ(r.getSlots().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(memeSlot(r.getSlots()[i], w.getSlots()[i])) << i;
    EXPECT_EQ(r.getSlots()[1].id, 9);
    EXPECT_FALSE(r.getSlots()[1].act);
    EXPECT_TRUE(r.getSlots()[0].bouton_enfoncer);
    EXPECT_EQ(r.getSlots()[2].world, 2);

    ASSERT_TRUE(sauver(r));
    EXPECT_EQ(lire(kSave), premier);
}

TEST_F(SaveFileTest, SlotsStoredDuringPlayAreReadBackOnTheirMap)
{
    World w;
    charger(w, kGolden);
    w.setWorld(1);
    w.setMap("data/maps/adventure/bosquet2");
    Ouvrable porte;
    porte.setID(40);
    porte.setPos(Vector3D(3.5, 4.5, 1));
    porte.ouvert = true;
    w.addSlot(&porte);
    ASSERT_TRUE(sauver(w));
    EXPECT_NE(lire(kSave).find("map: data/maps/adventure/bosquet2\nobjet: id: 40 x: 3.5 y: 4.5 z: 1 p: 0 active "
                               "enfoncer \nworld: 2"),
              std::string::npos)
        << lire(kSave);
}

TEST_F(SaveFileTest, SecondSaveWithinASecondOnlyAddsPlayTime)
{
    World w;
    w.setMap("data/maps/adventure/a");
    g_now += 1000;
    ASSERT_TRUE(sauver(w, 0));
    EXPECT_EQ(w.timeplayed, 1000);
    g_now += 500;
    EXPECT_FALSE(sauver(w, 0));
    EXPECT_EQ(w.timeplayed, 1500);
    EXPECT_EQ(w.getEcritures(), 1);
    EXPECT_NE(lire(kSave).find("played: 1000\n"), std::string::npos);
    g_now += 500;
    EXPECT_TRUE(sauver(w, 0));
    EXPECT_EQ(w.getEcritures(), 2);
    EXPECT_NE(lire(kSave).find("played: 2000\n"), std::string::npos);
}

TEST_F(SaveFileTest, OnlyAdventureWrites)
{
    for (const char* mode : {"challenge", "perso", "host", "client", ""}) {
        World w;
        w.mode = mode;
        w.setMap("data/maps/adventure/a");
        g_now += 3000;
        EXPECT_FALSE(sauver(w, 1)) << mode;
        EXPECT_EQ(w.timeplayed, 3000) << mode;
        EXPECT_FALSE(fs::exists(kSave)) << mode;
    }
}

// A write that fails is reported, answers false and leaves the old file whole.
TEST_F(SaveFileTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    World w;
    charger(w, kGolden);
    struct Cas
    {
        const char* nom;
        std::string fichier;
        std::string bloque;  // a folder made where the write needs a file
    };
    const Cas cas[] = {
        {"temporary file can't be made", kSave, "data/save/.save1-txt.tmp"},
        {"save file is a folder", "data/save/dossier.txt", "data/save/dossier.txt/x"},
        {"missing folder", "data/save/nowhere/save.txt", ""},
        {"outside the save folder", "../save.txt", ""},
    };
    for (const Cas& c : cas) {
        if (!c.bloque.empty())
            fs::create_directories(c.bloque);
        w.fichier_save = c.fichier;
        g_now += 2000;
        EXPECT_FALSE(sauver(w, 0)) << c.nom;
        EXPECT_FALSE(m_err.empty()) << c.nom;
        EXPECT_EQ(lire(kSave), kGolden) << c.nom;
        if (!c.bloque.empty())
            fs::remove_all(c.bloque);
    }
    EXPECT_EQ(w.getEcritures(), 0);
    EXPECT_FALSE(fs::exists("../save.txt"));
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator("data/save"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A map listed under two worlds: its objects are written once, so the file
// does not grow from one save to the next and no stale copy comes back.
TEST_F(SaveFileTest, MapUnderTwoWorldsKeepsOneCopyOfItsObjects)
{
    const std::string texte = "vie: 4 rego: data/maps/adventure/a played: 0\n\n@ world: 1\nbonus1: 0\n"
                              "map: data/maps/adventure/a\nobjet: id: 3 x: 1 y: 1 z: 1 p: 0 active notenfoncer \n"
                              "world: 2\nmap: data/maps/adventure/a\n";
    World w;
    charger(w, texte);
    ASSERT_TRUE(sauver(w));
    const std::string une = lire(kSave);
    EXPECT_EQ(une.find("objet:"), une.rfind("objet:")) << une;
    for (int k = 0; k < 3; ++k) {
        World r;
        charger(r, lire(kSave));
        EXPECT_EQ(r.getSlots().size(), 1u);
        ASSERT_TRUE(sauver(r));
    }
    EXPECT_EQ(lire(kSave), une);
}

// A file written by an older version holds the same object twice: the first
// copy (the one kept up to date) wins and is applied once.
TEST_F(SaveFileTest, DuplicatedObjectLinesKeepTheFirst)
{
    const std::string texte =
        "vie: 4 rego: data/maps/adventure/a played: 0\n\n@ world: 1\nmap: data/maps/adventure/a\n"
        "objet: id: 3 x: 1 y: 1 z: 1 p: 0 active enfoncer \nworld: 2\nmap: data/maps/adventure/a\n"
        "objet: id: 3 x: 9 y: 9 z: 9 p: 0 active notenfoncer \n";
    Ids rep;
    Ouvrable porte;
    rep.addId(&porte, 3);
    World w;
    w.setMap("data/maps/adventure/a");
    w.setRep(&rep);
    const std::string err = charger(w, texte);
    ASSERT_EQ(w.getSlots().size(), 1u);
    EXPECT_EQ(w.getSlots()[0].x, 1);
    EXPECT_EQ(porte.utilisations, 1);
    EXPECT_TRUE(porte.ouvert);
    EXPECT_EQ(porte.getPos(), Vector3D(1, 1, 1));
    EXPECT_NE(err.find("saved twice"), std::string::npos) << err;
}

// Objects of a map the file does not list are kept by listing the map.
TEST_F(SaveFileTest, ObjectOfAnUnlistedMapIsNotLost)
{
    World w;
    charger(w, kGolden);
    w.setWorld(5);
    w.setMap("data/maps/adventure/nouvelle");
    Objet o;
    o.setID(8);
    o.setPos(Vector3D(2, 2, 2));
    w.addSlot(&o);
    ASSERT_TRUE(sauver(w));
    World r;
    r.setMap("data/maps/adventure/nouvelle");
    charger(r, lire(kSave));
    ASSERT_EQ(r.getSlots().size(), 4u);
    EXPECT_EQ(r.getSlots()[3].id, 8);
    EXPECT_EQ(r.getSlots()[3].map, "data/maps/adventure/nouvelle");
    EXPECT_EQ(r.getSlots()[3].world, 5);
}

TEST_F(SaveFileTest, LoadAllAppliesSlotsAndTakenGemsToTheLoadedMapOnly)
{
    Ids rep;
    Ouvrable ici, autreId, gemme, pasGemme;
    rep.addId(&ici, 5);
    rep.addId(&autreId, 9);
    gemme.setType("bonus");
    rep.addId(&gemme, 20);
    rep.addId(&pasGemme, 21);  // a door under a taken gem's id
    World w;
    w.setMap("data/maps/adventure/bosquet");
    w.setRep(&rep);
    w.addBonuspris(20);
    w.addBonuspris(21);
    charger(w, kGolden);
    EXPECT_EQ(ici.utilisations, 1);
    EXPECT_TRUE(ici.ouvert);
    EXPECT_EQ(ici.getPos(), Vector3D(1.5, 2, 3));
    EXPECT_TRUE(ici.getPhysik());
    EXPECT_EQ(autreId.utilisations, 1);
    EXPECT_FALSE(autreId.getActive());
    EXPECT_FALSE(gemme.getActive());
    EXPECT_TRUE(pasGemme.getActive());

    // Challenge mode applies nothing; without a registry nothing is looked up.
    Ouvrable seul;
    Ids rep2;
    rep2.addId(&seul, 5);
    World c;
    c.mode = "challenge";
    c.setMap("data/maps/adventure/bosquet");
    c.setRep(&rep2);
    charger(c, kGolden);
    EXPECT_EQ(seul.utilisations, 0);
    World sans;
    sans.setMap("data/maps/adventure/bosquet");
    charger(sans, kGolden);
    EXPECT_EQ(sans.getSlots().size(), 3u);
}

TEST_F(SaveFileTest, TotalsAndCountersOfTheCurrentWorld)
{
    const std::string texte = "rego: data/maps/adventure/a\n\n@ world: 1\nbonus1: 4\nbonus2: 2\nbonus3: 1\n"
                              "bonus4: 6\nworld: 2\nbonus1: 10\nbonus2: 5\nbonus3: 7\n";
    World w;
    w.setWorld(2);
    w.d = 99;  // world 2 has no "bonus4": its count starts at 0, not at another world's
    charger(w, texte);
    EXPECT_EQ(w.atotal, 14);
    EXPECT_EQ(w.btotal, 7);
    EXPECT_EQ(w.ctotal, 8);
    EXPECT_EQ(w.abest, 10);
    EXPECT_EQ(w.b, 5);
    EXPECT_EQ(w.c, 7);
    EXPECT_EQ(w.d, 0);

    World c;
    c.mode = "perso";
    c.atotal = 50;
    charger(c, texte);
    EXPECT_EQ(c.atotal + c.btotal + c.ctotal, 0);
}

TEST_F(SaveFileTest, CountersMergeIntoTheCurrentWorld)
{
    World w;
    w.setWorld(1);
    charger(w, kGolden);
    w.a = 11;  // below the best 12: kept
    w.b = 4;
    w.c = 2;
    ASSERT_TRUE(sauver(w));
    EXPECT_NE(lire(kSave).find("bonus1: 12\nbonus2: 4\nbonus3: 2\n"), std::string::npos);
    w.a = 13;
    g_now += 2000;
    ASSERT_TRUE(sauver(w));
    EXPECT_NE(lire(kSave).find("bonus1: 13\n"), std::string::npos);
    // A world without a drops record gets one, so its count is kept; so does a
    // world the file does not list at all.
    w.setWorld(2);
    w.b = 3;
    g_now += 2000;
    ASSERT_TRUE(sauver(w));
    EXPECT_NE(m_err.find("world 2 had no \"bonus2\" record"), std::string::npos) << m_err;
    EXPECT_NE(lire(kSave).find("world: 2\nbonus1: 0\nbonus2: 3\nbonus3: 2\nmap: data/maps/adventure/tour\n"),
              std::string::npos)
        << lire(kSave);
    w.setWorld(7);
    w.b = 0;
    w.c = 5;
    g_now += 2000;
    ASSERT_TRUE(sauver(w));
    EXPECT_NE(lire(kSave).find("world: 7\nbonus3: 5\n"), std::string::npos) << lire(kSave);
    // Read back, the counts are those of their worlds.
    World relu;
    relu.mode = "adventure";
    relu.setWorld(2);
    charger(relu, lire(kSave));
    EXPECT_EQ(relu.b, 3);
    EXPECT_EQ(relu.c, 2);
    EXPECT_EQ(relu.btotal, 4 + 3);
    EXPECT_EQ(relu.ctotal, 2 + 2 + 5);
    relu.setWorld(9);  // no record at all: nothing of world 2 carries over
    charger(relu, lire(kSave));
    EXPECT_EQ(relu.b + relu.c + relu.d + relu.abest, 0);
}

TEST_F(SaveFileTest, SpellsOfTheFileOnlyForAPlayerWithout)
{
    World w;
    w.spells.emplace_back(1);
    charger(w, kGolden);
    ASSERT_EQ(w.spells.size(), 1u);
    EXPECT_EQ(w.spells[0].getID(), 1);
}

TEST_F(SaveFileTest, TheMapOfTheFileOnlyForARecordWithout)
{
    World w;
    w.setMap("data/maps/adventure/ici");
    charger(w, kGolden);
    EXPECT_EQ(w.getMap(), "data/maps/adventure/ici");
    World vide;
    charger(vide, kGolden);
    EXPECT_EQ(vide.getMap(), "data/maps/adventure/bosquet");
}

TEST_F(SaveFileTest, HeroPartOnlyAndMissingFile)
{
    World w;
    w.herosvie = 1;
    dir.write(kSave, kGolden);
    testsupport::CapturedErrors capture;
    ASSERT_TRUE(w.loadMap());
    capture.end();
    EXPECT_EQ(w.herosvie, 3);
    EXPECT_TRUE(w.getSlots().empty());
    EXPECT_TRUE(w.getWorlds().empty());

    World absent;
    absent.fichier_save = "data/save/none.txt";
    absent.herosvie = 9;
    absent.atotal = 6;
    testsupport::CapturedErrors capture2;
    EXPECT_FALSE(absent.loadAll());
    const std::string err = capture2.end();
    EXPECT_NE(err.find("can't open file (world objets)"), std::string::npos);
    EXPECT_EQ(absent.herosvie, 9);
    EXPECT_EQ(absent.atotal, 6);
}

// Bad values are reported with their line and skipped; the rest is kept.
TEST_F(SaveFileTest, BadValuesAreReportedAndSkipped)
{
    struct Cas
    {
        const char* nom;
        std::string texte;
        const char* rapport;
    };
    const std::string fin = "\n@ world: 1\nbonus1: 4\nmap: data/maps/adventure/a\n"
                            "objet: id: 3 x: 1 y: 1 z: 1 p: 0 active notenfoncer \n";
    const Cas cas[] = {
        {"word for a number", "vie: beaucoup viemax: 6 rego: data/maps/adventure/a" + fin, "save1.txt:1: bad value"},
        {"number too large", "vie: 99999999999 viemax: 6 rego: data/maps/adventure/a" + fin, "bad value"},
        {"missing value", "vie: viemax: 6 rego: data/maps/adventure/a" + fin, "missing value for \"vie:\""},
        {"spell out of range", "spell: 7 spell: -1 spell: 2 spell: 2 viemax: 6 rego: data/maps/adventure/a" + fin,
         "spell 7 is not a spell"},
        {"selected spell out of range", "selectedSpell: 9 viemax: 6 rego: data/maps/adventure/a" + fin,
         "selected spell 9"},
        {"map outside the maps", "rego: ../../etc/passwd viemax: 6" + fin, "refused"},
        {"unknown key", "vitesse: 3 viemax: 6 rego: data/maps/adventure/a" + fin, "unknown key \"vitesse:\""},
        {"nan position", "x: nan viemax: 6 rego: data/maps/adventure/a" + fin, "bad value \"nan\""},
    };
    for (const Cas& c : cas) {
        World w;
        const std::string err = charger(w, c.texte);
        EXPECT_NE(err.find(c.rapport), std::string::npos) << c.nom << "\n" << err;
        EXPECT_EQ(w.herosviemax, 6) << c.nom;
        EXPECT_EQ(w.abest, 0) << c.nom;  // world 1 is not the current world
        EXPECT_EQ(w.atotal, 4) << c.nom;
        EXPECT_EQ(w.getSlots().size(), 1u) << c.nom;
        for (const Spell& s : w.spells)
            EXPECT_TRUE(Spell::idValide(s.getID())) << c.nom;
        EXPECT_LE(w.spells.size(), 1u) << c.nom;
        EXPECT_TRUE(Spell::idValide(w.selectedSpell)) << c.nom;
        EXPECT_TRUE(w.getMap().empty() || w.getMap() == "data/maps/adventure/a") << c.nom;
    }
}

// Values that read as numbers or words but cannot be progress: the hero would
// die at every load, or the sky would take a path for its time of day.
TEST_F(SaveFileTest, OutOfRangeProgressValuesGetTheirDefaults)
{
    struct Cas
    {
        const char* texte;
        int vie, viemax, mana, manamax, played;
        const char* moment;
        const char* rapport;
    };
    const Cas cas[] = {
        {"vie: 0 viemax: 6", 4, 6, 0, 0, 0, "day", "\"vie:\" 0 is out of range"},
        {"vie: -3 viemax: 6", 4, 6, 0, 0, 0, "day", "\"vie:\" -3 is out of range"},
        {"vie: 2 viemax: -1", 2, 4, 0, 0, 0, "day", "\"viemax:\" -1 is out of range"},
        {"vie: 2 viemax: 6 mana: -5 manamax: -2", 2, 6, 0, 0, 0, "day", "\"mana:\" -5 is out of range"},
        {"vie: 2 viemax: 6 played: -9000", 2, 6, 0, 0, 0, "day", "\"played:\" -9000"},
        {"vie: 2 viemax: 6 moment: ../../etc/passwd", 2, 6, 0, 0, 0, "day", "time of day \"../../etc/passwd\""},
        {"vie: 2 viemax: 6 moment: noon", 2, 6, 0, 0, 0, "day", "is not day, dusk, night or dynamic"},
        // Every value the game writes is kept.
        {"vie: 1 viemax: 1 mana: 0 manamax: 0 played: 0 moment: night", 1, 1, 0, 0, 0, "night", ""},
        {"vie: 9 viemax: 9 mana: 3 manamax: 8 played: 5000 moment: dusk", 9, 9, 3, 8, 5000, "dusk", ""},
        {"vie: 9 viemax: 9 moment: dynamic", 9, 9, 0, 0, 0, "dynamic", ""},
    };
    for (const Cas& c : cas) {
        World w;
        const std::string err = charger(w, std::string(c.texte) + " rego: data/maps/adventure/a\n@ world: 1\n");
        EXPECT_EQ(w.herosvie, c.vie) << c.texte;
        EXPECT_EQ(w.herosviemax, c.viemax) << c.texte;
        EXPECT_EQ(w.herosmana, c.mana) << c.texte;
        EXPECT_EQ(w.herosmanamax, c.manamax) << c.texte;
        EXPECT_EQ(w.timeplayed, c.played) << c.texte;
        EXPECT_EQ(w.moment, c.moment) << c.texte;
        if (*c.rapport != '\0')
            EXPECT_NE(err.find(c.rapport), std::string::npos) << c.texte << "\n" << err;
        else
            EXPECT_EQ(err.find("out of range"), std::string::npos) << c.texte << "\n" << err;
    }
}

TEST_F(SaveFileTest, BrokenObjectLinesAreDroppedWhole)
{
    const std::string debut = "rego: data/maps/adventure/a\n\n@ world: 1\nmap: data/maps/adventure/a\n";
    const std::string bon = "objet: id: 4 x: 2 y: 2 z: 2 p: 1 active enfoncer \n";
    const char* const lignes[] = {
        "objet: id: 3 x: 1 y: 1 z: 1 p: 0 active \n",             // no pressed flag
        "objet: id: 3 x: un y: 1 z: 1 p: 0 active notenfoncer \n", // bad number
        "objet: id: -3 x: 1 y: 1 z: 1 p: 0 active notenfoncer \n", // negative id
        "objet: x: 1 y: 1 z: 1 p: 0 active notenfoncer \n",        // no id
        "objet: \n",
    };
    for (const char* l : lignes) {
        World w;
        const std::string err = charger(w, debut + l + bon);
        ASSERT_EQ(w.getSlots().size(), 1u) << l << err;
        EXPECT_EQ(w.getSlots()[0].id, 4) << l;
        EXPECT_TRUE(w.getSlots()[0].bouton_enfoncer) << l;
        EXPECT_NE(err.find("dropped"), std::string::npos) << l << err;
    }
}

// An object line whose keys or words are not in their fixed places keeps the
// fields read up to there; from the first one out of place on, every field
// keeps its default (0, not active, not pressed). The next line is read whole.
TEST_F(SaveFileTest, ObjectLineOutOfOrderKeepsItsReadFields)
{
    const std::string debut = "rego: data/maps/adventure/a\n\n@ world: 1\nmap: data/maps/adventure/a\n";
    const std::string bon = "objet: id: 4 x: 2 y: 2 z: 2 p: 1 active enfoncer \n";
    struct Cas
    {
        const char* ligne;
        double x, y, z;
        int p;
        bool act, enfonce;
    };
    const Cas cas[] = {
        {"objet: id: 3 y: 1.5 x: 2.5 z: 1 p: 1 active enfoncer \n", 0, 0, 0, 0, false, false},
        {"objet: id: 3 x: 2.5 y: 1.5 p: 1 z: 1 active enfoncer \n", 2.5, 1.5, 0, 0, false, false},
        {"objet: id: 3 x: 2.5 y: 1.5 z: 1 p: 1 enfoncer active \n", 2.5, 1.5, 1, 1, false, false},
        {"objet: id: 3 x: 2.5 y: 1.5 z: 1 p: 1 active pressed \n", 2.5, 1.5, 1, 1, true, false},
        {"objet: id: 3 x: 2.5 y: 1.5 z: 1 p: 1 allume notenfoncer \n", 2.5, 1.5, 1, 1, false, false},
        {"objet: id: 3 x: 2.5 q: 9 y: 1.5 z: 1 p: 1 active enfoncer \n", 2.5, 0, 0, 0, false, false},
    };
    for (const Cas& c : cas) {
        World w;
        const std::string err = charger(w, debut + c.ligne + bon);
        ASSERT_EQ(w.getSlots().size(), 2u) << c.ligne << err;
        const slot& s = w.getSlots()[0];
        EXPECT_EQ(s.id, 3) << c.ligne;
        EXPECT_EQ(s.map, "data/maps/adventure/a") << c.ligne;
        EXPECT_DOUBLE_EQ(s.x, c.x) << c.ligne;
        EXPECT_DOUBLE_EQ(s.y, c.y) << c.ligne;
        EXPECT_DOUBLE_EQ(s.z, c.z) << c.ligne;
        EXPECT_EQ(s.p, c.p) << c.ligne;
        EXPECT_EQ(s.act, c.act) << c.ligne;
        EXPECT_EQ(s.bouton_enfoncer, c.enfonce) << c.ligne;
        EXPECT_NE(err.find("keeps its defaults"), std::string::npos) << c.ligne << err;
        const slot& suivant = w.getSlots()[1];
        EXPECT_EQ(suivant.id, 4) << c.ligne;
        EXPECT_TRUE(suivant.act && suivant.bouton_enfoncer) << c.ligne;
        EXPECT_DOUBLE_EQ(suivant.z, 2) << c.ligne;
    }
}

// Every cut of a whole file reads without harm, and every object state read is
// one of the file's.
TEST_F(SaveFileTest, TruncatedFilesKeepWhatIsWhole)
{
    World complet;
    charger(complet, kGolden);
    std::size_t avant = 0;
    for (std::size_t n = 0; n <= kGolden.size(); n += (n + 3 < kGolden.size() ? 3 : 1)) {
        World w;
        charger(w, kGolden.substr(0, n));
        for (const slot& s : w.getSlots()) {
            bool connu = false;
            for (const slot& k : complet.getSlots())
                connu = connu || memeSlot(s, k);
            EXPECT_TRUE(connu) << "cut at " << n << ": object " << s.id;
        }
        EXPECT_GE(w.getSlots().size(), avant) << n;
        avant = w.getSlots().size();
    }
    EXPECT_EQ(avant, 3u);
}

TEST_F(SaveFileTest, GarbageNeverCrashes)
{
    std::mt19937 alea(7);
    for (int k = 0; k < 40; ++k) {
        std::string texte = kGolden;
        for (int f = 0; f < 12; ++f)
            texte[alea() % texte.size()] = static_cast<char>(alea() % 256);
        World w;
        charger(w, texte);
        EXPECT_LE(w.getSlots().size(), 3u);
        for (const Spell& s : w.spells)
            EXPECT_TRUE(Spell::idValide(s.getID()));
        g_now += 2000;
        sauver(w);
    }
    std::string bruit(5000, '\0');
    for (char& ch : bruit)
        ch = static_cast<char>(alea() % 256);
    World w;
    charger(w, bruit);
    EXPECT_TRUE(w.getSlots().empty());
}

// A file with far more records than any adventure holds is read within
// bounds and written back without a second copy of anything.
TEST_F(SaveFileTest, OversizedListsAreBounded)
{
    std::ostringstream t;
    t << "rego: data/maps/adventure/a\n\n@ ";
    for (int w = 0; w < 1500; ++w)
        t << "world: " << w << "\nbonus1: 1\nbonus1: 2\nmap: data/maps/adventure/m" << w << "\n";
    t << "world: 1\nmap: data/maps/adventure/a\n";
    for (int id = 0; id < 30000; ++id)
        t << "objet: id: " << id << " x: 1 y: 1 z: 1 p: 0 active notenfoncer \n";
    Ids rep;
    std::vector<Objet> objets(500);
    for (std::size_t k = 0; k < objets.size(); ++k)
        rep.addId(&objets[k], static_cast<unsigned>(k + 1));
    World w;
    w.setMap("data/maps/adventure/a");
    w.setRep(&rep);
    const std::string err = charger(w, t.str());
    EXPECT_EQ(w.getWorlds().size(), 1000u);
    EXPECT_EQ(w.getSlots().size(), 20000u);
    EXPECT_EQ(w.getBonuses().size(), 1000u);
    EXPECT_EQ(w.atotal, 1000);
    EXPECT_NE(err.find("more problems in this file not reported"), std::string::npos);
    ASSERT_TRUE(sauver(w));
    World r;
    charger(r, lire(kSave));
    EXPECT_EQ(r.getSlots().size(), 20000u);
    EXPECT_EQ(r.getWorlds().size(), 1000u);
}

// A file too large to read is left alone: it is never replaced by the
// little the record holds.
TEST_F(SaveFileTest, UnreadableFileIsNeverOverwritten)
{
    dir.write(kSave, kGolden);
    fs::resize_file(kSave, 65u << 20);
    World w;
    w.setMap("data/maps/adventure/a");
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(w.loadAll());
    const std::string err = capture.end();
    EXPECT_NE(err.find("will not be overwritten"), std::string::npos) << err;
    EXPECT_FALSE(sauver(w));
    EXPECT_EQ(fs::file_size(kSave), 65u << 20);
    // Another slot's file is written as usual.
    w.fichier_save = "data/save/save2.txt";
    EXPECT_TRUE(sauver(w));
}

} // namespace savefile_test

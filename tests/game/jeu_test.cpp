// The game loop without a window: map reading, per-object rules, deaths,
// removal and the departure of players, driven frame by frame on a fake clock.
#include "game/Jeu.h"

#include "characters/Heros.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "progress/World.h"
#include "online/Online.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/ProgressTestObjects.h"
#include "world/FieldCollision.h"
#include "world/Objet.h"

#include "platform/Arret.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace jeu_test {

using gametest::JeuFixture;
using gametest::Hero;
using gametest::Monstre;
using gametest::Spawner;
using gametest::Enregistrement;
using gametest::carte;

using testsupport::g_now;  // the fixture's clock, for the helpers outside it

class JeuTest : public JeuFixture
{
protected:
    // The tests catch what the loop writes themselves.
    JeuTest() : JeuFixture("jeu") { journaliser = false; }

    // Starts a play on a map written from text.
    void jouer(const std::string& texte, const std::string& nom = "data/maps/test/a")
    {
        dir.write(nom + ".txt", texte);
        commencer(nom);
    }
    template <class T>
    T* dernier()
    {
        return dynamic_cast<T*>(jeu.objets.back());
    }

    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Enregistrement monstreClass{"monstre", &makeObjet<Monstre>};
    Enregistrement spawnerClass{"spawner", &makeObjet<Spawner>};
};

// The frame factor is the frame's time in 15 ms steps, the whole of it up
// to eight steps (a longer stall is not made up).
TEST_F(JeuTest, FrameFactorPlaysTheWholeFrameUpToEightSteps)
{
    jouer(carte(""));
    const struct
    {
        unsigned ms;
        double ft;
    } cas[] = {{6, 0.4}, {15, 1.0}, {40, 40 / 15.0}, {0, 0.0}, {3, 0.2}, {66, 4.4}, {120, 8.0}, {500, 8.0}};
    for (const auto& c : cas) {
        g_now += c.ms;
        jeu.updateTimes();
        EXPECT_DOUBLE_EQ(jeu.ft, c.ft) << c.ms << " ms";
    }
}

// A stream that keeps what is written and notes where each flush fell.
class FluxCompteFlush : public std::stringbuf
{
public:
    std::vector<std::size_t> flushes;  // the length written at each flush

protected:
    int sync() override
    {
        flushes.push_back(str().size());
        return 0;
    }
};

// The timing line goes out at once when its frame-rate part is written, once
// a second, whether frames come fast or a few a second: on a pipe, a slow
// game's lines would otherwise wait in the stream for a minute.
TEST_F(JeuTest, TheTimingLineIsFlushedWithItsFrameRateOnceASecond)
{
    jouer(carte(""));
    for (const unsigned pas : {15u, 250u}) {
        SCOPED_TRACE(pas);
        FluxCompteFlush tampon;
        std::ostream flux(&tampon);
        jeu.sortieTemps = &flux;
        const int nbFrames = static_cast<int>(4000 / pas);
        frames(nbFrames, pas);
        jeu.sortieTemps = &ligne;
        const std::string texte = tampon.str();
        std::size_t lignesFps = 0;
        for (std::size_t p = texte.find(" FPS.\n"); p != std::string::npos; p = texte.find(" FPS.\n", p + 1))
            ++lignesFps;
        // Four seconds: three or four frame rates, each flushed as its line ends.
        EXPECT_GE(lignesFps, 3u);
        EXPECT_EQ(tampon.flushes.size(), lignesFps);
        for (const std::size_t fin : tampon.flushes) {
            ASSERT_GE(fin, 6u);
            EXPECT_EQ(texte.substr(fin - 6, 6), " FPS.\n");
        }
    }
}

// A long play on one map leaves a zone per punch: the ended ones must not
// pile up in the list every frame walks, while a zone still running is kept.
TEST_F(JeuTest, EndedDamageZonesDoNotPileUpOverALongPlay)
{
    jouer(carte(""));
    const auto ajouter = [&](unsigned duree) {
        jeu.dommages.emplace_back();
        jeu.dommages.back().initialiser("brut", 0, Vector3D(90, 90, 90), Vector3D(0.1, 0.1, 0.1));
        jeu.dommages.back().setDuree(duree);
    };
    ajouter(1000000);
    jeu.dommages.back().type = 9;  // the long one
    std::size_t plusLongue = 0;
    for (int i = 0; i < 3000; ++i) {
        ajouter(100);
        frames(1);
        plusLongue = std::max(plusLongue, jeu.dommages.size());
    }
    EXPECT_LE(plusLongue, Jeu::kMaxZones + 1);
    const auto longue = std::find_if(jeu.dommages.begin(), jeu.dommages.end(),
                                     [](const Dommage& z) { return z.type == 9; });
    ASSERT_NE(longue, jeu.dommages.end());
    EXPECT_TRUE(longue->active());
    // The zones of the last 100 ms are all there.
    std::size_t actives = 0;
    for (const Dommage& z : jeu.dommages)
        actives += z.active() ? 1 : 0;
    EXPECT_GE(actives, 7u);
}

TEST_F(JeuTest, LoadsObjectsLightsTerrainAndSettings)
{
    jouer(carte("@ settings: jumps: 2 meteo: dynamic meteo: rainy time: night world: 3 sunpos: 1 2 3 mode: perso\n"
                "@ heros: id: 1 x: 3 y: 3 z: 1\n"
                "@ block: id: 5 x: 6 y: 6 z: 1 t: 0.5 cible: 7\n"
                "@ light: x: 1 y: 1 z: 3 cr: 255 cg: 0 cb: 0 at: 0.1\n"
                "@ block: id: 7 x: 8 y: 8 z: 1 t: 0.5\n"
                "@ block: x: 4 y: 8 z: 1 t: 0.5 cible: 99\n"));
    ASSERT_EQ(jeu.objets.size(), 3u);
    EXPECT_EQ(jeu.heros()->getPos(), Vector3D(3, 3, 1));
    EXPECT_EQ(jeu.posdepart, Vector3D(3, 3, 1));
    EXPECT_EQ(jeu.heros()->getId(), 1u);
    EXPECT_EQ(jeu.repertoire.getObj(5), jeu.objets[0]);
    EXPECT_EQ(jeu.repertoire.getObj(7), jeu.objets[1]);
    EXPECT_EQ(jeu.objets[0]->getCible(), jeu.objets[1]);
    EXPECT_EQ(jeu.objets[2]->getCible(), nullptr);  // no object 99
    EXPECT_NE(jeu.objets[2]->getId(), 0u);          // the registry gave it a number
    EXPECT_EQ(jeu.lights.getLights().size(), 1u);
    EXPECT_EQ(jeu.grille.getIndl().size(), 100u);
    EXPECT_EQ(jeu.sauts, 2);
    EXPECT_EQ(world.getWorld(), 3);
    EXPECT_EQ(jeu.skybox.getMoment(), "night");
    std::vector<std::string> meteos;
    for (const Meteo& m : jeu.skybox.getMeteos())
        meteos.push_back(m.getName());
    EXPECT_EQ(meteos, (std::vector<std::string>{"stars", "cloudy", "rainy"}));  // "sun" shows the sun
    EXPECT_TRUE(jeu.skybox.getSolActive());
    EXPECT_EQ(jeu.sizeMap, static_cast<int>(std::filesystem::file_size(dir.root() / "data/maps/test/a.txt")));
    EXPECT_EQ(world.getMap(), "data/maps/test/a");
}

// A composite object marked as environment, holding two parts at relative places.
class Composite : public Objet
{
public:
    Composite()
    {
        setType("LDC");
        for (int i = 0; i < 2; ++i) {
            parts.push_back(new Objet());
            parts.back()->setType("block");
            parts.back()->setPos(Vector3D(i + 1, 0, 0));
        }
    }
    ~Composite() override
    {
        for (Objet* p : parts)
            delete p;
    }
    bool specificBool(int code, Objet* o) override
    {
        if (code == 1)
            return true;
        if (code == 2)
            return !parts.empty();
        return Objet::specificBool(code, o);
    }
    Objet* getCible() override
    {
        if (parts.empty())
            return nullptr;
        parts.front()->setPos(parts.front()->getPos() + getPos());
        return parts.front();
    }
    void specific(Objet* o, int code) override
    {
        if (code == 1 && !parts.empty())
            parts.erase(parts.begin());  // the game owns the part now
        else
            Objet::specific(o, code);
    }
    std::vector<Objet*> parts;
};

TEST_F(JeuTest, EnvironmentCompositeIsReplacedByItsPartsAtTheEnd)
{
    Enregistrement ldcClass{"LDC", &makeObjet<Composite>};
    jouer(carte("@ block: id: 3 x: 2 y: 2 z: 1\n@ LDC: x: 5 y: 5 z: 2\n@ block: id: 4 x: 3 y: 3 z: 1\n"));
    ASSERT_EQ(jeu.objets.size(), 4u);
    // The parts take the composite's place at the end of the list as read so far.
    EXPECT_EQ(jeu.objets[0]->getId(), 3u);
    EXPECT_DOUBLE_EQ(jeu.objets[1]->getPos().X, 6);
    EXPECT_DOUBLE_EQ(jeu.objets[2]->getPos().X, 7);
    EXPECT_EQ(jeu.objets[3]->getId(), 4u);
    for (Objet* o : jeu.objets)
        EXPECT_EQ(dynamic_cast<Composite*>(o), nullptr);
}

TEST_F(JeuTest, HostileMapsLoadWhatIsValidAndReportTheRest)
{
    struct Cas
    {
        const char* nom;
        std::string texte;
        std::size_t objets;
        const char* rapport;  // expected in the diagnostics ("" for none)
    };
    const std::vector<Cas> cas = {
        {"bad settings value does not end the file",
         "@ settings: jumps: lots world: x9 sunpos: 1 two 3\n@ block: x: 2 y: 2 z: 1\n@ block: x: 3 y: 3 z: 1\n", 2,
         "a.txt:1: bad value for \"jumps:\""},
        {"unknown record type", "@ dragon: x: 2 hp: 9\n@ block: x: 2 y: 2 z: 1\n", 1, "unknown record \"dragon:\""},
        {"lower-case ldc is no type", "@ ldc: x: 1\n@ block: x: 2 y: 2 z: 1\n", 1, "unknown record \"ldc:\""},
        {"truncated line", "@ block: x: 2 y: 2 z: 1\n@ block: x: 3 y:", 2, "missing value"},
        {"path out of data", "@ block: x: 2 y: 2 z: 1 text: ../../etc/passwd\n@ settings: music: /etc/passwd skybox: ../x\n",
         1, "not a plain folder name"},
        {"huge terrain", "@ ter_set: xmax: 2000000000 ymax: 2000000000 zmax: 2000000000\n@ block: x: 2 y: 2 z: 1\n", 1,
         ""},
        {"garbage", std::string("\x01\xff@@@ : :: @ block:\n\n\t", 20), 1, ""},
        {"empty", "", 0, ""},
    };
    for (const Cas& c : cas) {
        testsupport::CapturedErrors capture;
        jouer(c.texte);
        const std::string err = capture.end();
        EXPECT_EQ(jeu.objets.size(), c.objets) << c.nom << "\n" << err;
        if (*c.rapport != '\0') {
            EXPECT_NE(err.find(c.rapport), std::string::npos) << c.nom << "\n" << err;
        }
        EXPECT_TRUE(jeu.music.empty()) << c.nom;
        frames(2);
        jeu.terminer();
    }
}

// One local hero, known by the number 1: a second hero line or another number
// cannot take his place, and an id given twice is reported.
TEST_F(JeuTest, SeveralHeroLinesAndDuplicateIdsAreReported)
{
    testsupport::CapturedErrors capture;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"
                "@ block: id: 5 x: 6 y: 6 z: 1 t: 0.5\n"
                "@ heros: id: 7 x: 9 y: 9 z: 1\n"
                "@ block: id: 5 x: 8 y: 8 z: 1 t: 0.5\n"
                "@ block: id: 1 x: 4 y: 8 z: 1 t: 0.5\n"));
    std::string err = capture.end();
    ASSERT_EQ(jeu.objets.size(), 3u);  // the second hero line made nothing
    EXPECT_EQ(jeu.heros()->getId(), 1u);
    EXPECT_EQ(jeu.posdepart, Vector3D(3, 3, 1));
    EXPECT_EQ(jeu.repertoire.getObj(1), jeu.heros());
    EXPECT_EQ(jeu.repertoire.getObj(5), jeu.objets[0]);
    EXPECT_NE(jeu.objets[1]->getId(), 5u);
    EXPECT_NE(jeu.objets[2]->getId(), 1u);
    EXPECT_NE(err.find("a.txt:4: another hero line"), std::string::npos) << err;
    EXPECT_NE(err.find("the object at line 5 has id 5, already given at line 3"), std::string::npos) << err;
    EXPECT_NE(err.find("the object at line 6 has id 1, already given at line 2"), std::string::npos) << err;
    jeu.terminer();

    testsupport::CapturedErrors capture2;
    jouer(carte("@ heros: id: 4 x: 3 y: 3 z: 1\n@ block: id: 2 x: 6 y: 6 z: 1 t: 0.5\n"));
    err = capture2.end();
    EXPECT_EQ(jeu.heros()->getId(), 1u);
    EXPECT_EQ(jeu.repertoire.getObj(1), jeu.heros());
    EXPECT_NE(err.find("the hero at line 2 has id 4; the local hero's id is 1"), std::string::npos) << err;
    EXPECT_EQ(err.find("already given"), std::string::npos) << err;
}

// Counts from a map that multiply work each frame are bounded with one line;
// a legitimate sky or set of lights is kept whole.
TEST_F(JeuTest, WeatherLayersAndLightsAreBounded)
{
    std::string meteos = "@ settings: meteo: dynamic meteo: rainy meteo: fog time: dusk\n";
    for (int i = 0; i < 5000; ++i)
        meteos += "@ settings: meteo: rainy\n";
    std::string lumieres;
    for (int i = 0; i < 3000; ++i)
        lumieres += "@ light: x: 1 y: 1 z: 3 cr: 255 cg: 0 cb: 0 at: 0.1\n";
    testsupport::CapturedErrors capture;
    jouer(carte(meteos + lumieres + "@ block: id: 5 x: 6 y: 6 z: 1 t: 0.5\n"));
    const std::string err = capture.end();
    EXPECT_EQ(jeu.skybox.getMeteos().size(), Skybox::kMaxMeteos);
    EXPECT_EQ(jeu.lights.getLights().size(), Lights::kMaxLights);
    EXPECT_EQ(jeu.objets.size(), 1u);  // what follows is still read
    EXPECT_EQ(jeu.skybox.getMoment(), "dusk");
    auto fois = [&](const std::string& mot) {
        std::size_t n = 0;
        for (std::size_t p = err.find(mot); p != std::string::npos; p = err.find(mot, p + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(fois("weather layers; the later ones are skipped"), 1u) << err.substr(0, 2000);
    EXPECT_EQ(fois("lights; the later ones are skipped"), 1u) << err.substr(0, 2000);
    jeu.terminer();

    // The largest legitimate sky: every weather once, and the lights that shine.
    std::string ciel = "@ settings: meteo: dynamic meteo: rainy meteo: fog meteo: moon\n";
    for (unsigned i = 0; i < Lights::kMaxShown; ++i)
        ciel += "@ light: x: 1 y: 1 z: 3\n";
    testsupport::CapturedErrors capture2;
    jouer(carte(ciel));
    EXPECT_EQ(capture2.end().find("skipped"), std::string::npos);
    EXPECT_EQ(jeu.skybox.getMeteos().size(), 4u);
    EXPECT_EQ(jeu.lights.getLights().size(), Lights::kMaxShown);
}

// A map cannot ask for more objects than the bound; the records after it are
// skipped with one line, and the settings after them are still read.
TEST_F(JeuTest, ObjectCountIsBounded)
{
    std::string lignes;
    lignes.reserve((Jeu::kMaxObjets + 20) * 40);
    for (std::size_t i = 0; i < Jeu::kMaxObjets + 20; ++i)
        lignes += "@ block: x: " + std::to_string(1 + i % 200) + " y: " + std::to_string(1 + (i / 200) % 200) +
                  " z: " + std::to_string(1 + i / 40000) + "\n";
    testsupport::CapturedErrors capture;
    jouer(carte(lignes + "@ settings: jumps: 3\n"));
    const std::string err = capture.end();
    EXPECT_EQ(jeu.objets.size(), Jeu::kMaxObjets);
    EXPECT_EQ(jeu.sauts, 3);
    const std::string ligne = "more than " + std::to_string(Jeu::kMaxObjets) + " objects; the later ones are skipped";
    const std::size_t p = err.find(ligne);
    EXPECT_NE(p, std::string::npos) << err.substr(0, 2000);
    EXPECT_EQ(err.find(ligne, p + 1), std::string::npos);
}

// The bound counts the objects the file's records make: a map of exactly that
// many, with its hero line, keeps every one, and one more is skipped with its line.
TEST_F(JeuTest, AMapOfExactlyTheBoundKeepsEveryObject)
{
    const std::string ligne = "more than " + std::to_string(Jeu::kMaxObjets) + " objects; the later ones are skipped";
    for (std::size_t n : {Jeu::kMaxObjets, Jeu::kMaxObjets + 1}) {
        std::string lignes = "@ heros: id: 1 x: 3 y: 3 z: 1\n";
        for (std::size_t i = 0; i < n; ++i)
            lignes += "@ block: id: " + std::to_string(i + 2) + " x: " + std::to_string(1 + i % 100) + " y: " +
                      std::to_string(1 + i / 100) + " z: 1\n";
        testsupport::CapturedErrors capture;
        jouer(carte(lignes));
        const std::string err = capture.end();
        ASSERT_EQ(jeu.objets.size(), Jeu::kMaxObjets) << n;
        EXPECT_EQ(jeu.objets.back()->getId(), Jeu::kMaxObjets + 1) << "the last one kept is the file's " << n;
        EXPECT_EQ(err.find(ligne) != std::string::npos, n > Jeu::kMaxObjets) << n;
        jeu.terminer();
    }
    // A composite marked as environment is one record of the file however
    // many parts it brings: the blocks after it all count.
    Enregistrement ldcClass{"LDC", &makeObjet<Composite>};
    std::string lignes = "@ heros: id: 1 x: 3 y: 3 z: 1\n@ LDC: x: 5 y: 5 z: 2\n";
    for (std::size_t i = 1; i < Jeu::kMaxObjets; ++i)
        lignes += "@ block: id: " + std::to_string(i + 2) + " x: " + std::to_string(1 + i % 100) + " y: " +
                  std::to_string(1 + i / 100) + " z: 1\n";
    testsupport::CapturedErrors capture;
    jouer(carte(lignes));
    const std::string err = capture.end();
    EXPECT_EQ(jeu.objets.size(), Jeu::kMaxObjets + 1) << "the blocks and the composite's two parts";
    EXPECT_EQ(err.find(ligne), std::string::npos);
    EXPECT_NE(jeu.repertoire.getObj(Jeu::kMaxObjets + 1), nullptr) << "the file's last block";
}

// The same bad value in thousands of records gives a few lines and one line
// that sums up the rest; a huge token is quoted by its start only.
TEST_F(JeuTest, RepeatedDiagnosticsOfAMapAreSummedUp)
{
    std::string lignes = "@ settings: skybox: " + std::string(1 << 20, 'S') + "\n";
    for (int i = 0; i < 3000; ++i)
        lignes += "@ block: x: 2 y: 2 z: 1 text: ../../etc/passwd bogus: 1\n";
    testsupport::CapturedErrors capture;
    jouer(carte(lignes));
    const std::string err = capture.end();
    EXPECT_EQ(jeu.objets.size(), 3000u);
    std::istringstream flux(err);
    std::string ligne;
    int lignesCarte = 0;
    while (std::getline(flux, ligne)) {
        EXPECT_LT(ligne.size(), 400u) << ligne.substr(0, 100);
        const std::size_t p = ligne.find("a.txt:");
        if (p != std::string::npos && p + 6 < ligne.size() && std::isdigit(static_cast<unsigned char>(ligne[p + 6])))
            ++lignesCarte;  // "source:line: ..."
    }
    EXPECT_LE(lignesCarte, TokenReader::kMaxReports + 1);
    EXPECT_NE(err.find("refused path \"../../etc/passwd\""), std::string::npos);
    EXPECT_NE(err.find("more problems in this file not reported"), std::string::npos);
}

// A time of day that is none of the four names is reported and the day is used.
TEST_F(JeuTest, UnknownTimeOfDayIsTheDay)
{
    for (const char* temps : {"../../etc/passwd", "noon", "Night"}) {
        testsupport::CapturedErrors capture;
        jouer(carte(std::string("@ settings: time: ") + temps + " jumps: 3\n"));
        const std::string err = capture.end();
        EXPECT_EQ(jeu.skybox.getMoment(), "day") << temps;
        EXPECT_EQ(jeu.sauts, 3) << temps;
        EXPECT_NE(err.find("a.txt:2: time of day \"" + std::string(temps) + "\" is not day, dusk, night or dynamic"),
                  std::string::npos)
            << err;
        jeu.terminer();
    }
}

TEST_F(JeuTest, MissingOrRefusedMapGivesAnEmptySceneWithTheHero)
{
    // A folder and a pipe in the map's place count as missing (and never block).
    std::filesystem::create_directories(dir.root() / "data/maps/test/folder.txt");
    ASSERT_EQ(::mkfifo((dir.root() / "data/maps/test/pipe.txt").c_str(), 0600), 0);
    for (const char* nom : {"data/maps/test/none", "../outside", "/etc/passwd", "data/save/save1",
                            "data/maps/test/folder", "data/maps/test/pipe"}) {
        testsupport::CapturedErrors capture;
        jeu.map = nom;
        jeu.commencer();
        const std::string err = capture.end();
        EXPECT_NE(err.find("can't open file (map objets)"), std::string::npos) << nom;
        EXPECT_TRUE(jeu.objets.empty());
        ASSERT_NE(jeu.heros(), nullptr);
        EXPECT_EQ(jeu.sizeMap, -1);
        frames(2);
        jeu.terminer();
    }
}

TEST_F(JeuTest, DeadProjectileBurstsLeavesAZoneAndLeavesEveryReference)
{
    jouer(carte("@ heros: id: 1 x: 2 y: 2 z: 1\n"
                "@ rock: id: 8 x: 7 y: 7 z: 1 t: 0.25 destroycol: 1\n"
                "@ block: id: 9 x: 5 y: 5 z: 1 cible: 8\n"));
    ASSERT_EQ(jeu.objets.size(), 2u);
    Objet* tir = jeu.objets[0];
    Objet* garde = jeu.objets[1];
    ASSERT_EQ(garde->getCible(), tir);
    tir->herosOrigine = 3;
    tir->setVie(0);
    const std::size_t bursts = jeu.explosions.size();
    frames(1);
    EXPECT_FALSE(contient(tir));
    EXPECT_EQ(jeu.repertoire.getObj(8), nullptr);
    EXPECT_EQ(garde->getCible(), nullptr);
    for (int i = jeu.grille.fieldMin().x; i <= jeu.grille.fieldMax().x; ++i)
        for (int j = jeu.grille.fieldMin().y; j <= jeu.grille.fieldMax().y; ++j)
            for (int k = jeu.grille.fieldMin().z; k <= jeu.grille.fieldMax().z; ++k)
                if (FieldCollision* f = jeu.grille.getField(i, j, k)) {
                    for (Objet* o : f->getInsts())
                        ASSERT_NE(o, tir);
                }
    EXPECT_EQ(jeu.explosions.size(), bursts + 1);
    ASSERT_EQ(jeu.dommages.size(), 1u);
    const Dommage& z = jeu.dommages[0];
    EXPECT_EQ(z.getNiveau(), 2);
    EXPECT_EQ(z.type, 3);
    EXPECT_EQ(z.herosOrigine, 3);
    EXPECT_DOUBLE_EQ(z.getValeur(), 2.0);
    EXPECT_EQ(z.getPos(), Vector3D(7, 7, 0.8));
    EXPECT_EQ(z.getTaille(), Vector3D(0.4, 0.4, 0.4) * 1.5);
    EXPECT_EQ(z.getDuree(), 400);
}

TEST_F(JeuTest, DeathsByKind)
{
    jouer(carte("@ heros: id: 1 x: 2 y: 2 z: 1\n"
                "@ block: id: 3 x: 4 y: 4 z: 1 destr: 1\n"
                "@ monstre: id: 4 x: 6 y: 6 z: 1\n"
                "@ monstre: id: 5 x: 8 y: 8 z: 1\n"
                "@ monstre: id: 6 x: 8 y: 4 z: 1\n"));
    ASSERT_EQ(jeu.objets.size(), 4u);
    Objet* caisse = jeu.objets[0];
    auto* fini = dynamic_cast<Monstre*>(jeu.objets[1]);
    auto* roi = dynamic_cast<Monstre*>(jeu.objets[2]);
    auto* cadavre = dynamic_cast<Monstre*>(jeu.objets[3]);
    ASSERT_TRUE(fini && roi && cadavre);
    fini->retirable = true;
    roi->retirable = true;
    roi->espece = "kingslime";
    for (Objet* o : jeu.objets)
        o->setVie(0);
    frames(1);
    // The destructible block bursts and stays, inactive; the removable monster goes;
    // the king slime and a corpse not yet shown long enough stay.
    EXPECT_TRUE(contient(caisse));
    EXPECT_FALSE(caisse->getActive());
    EXPECT_EQ(jeu.explosions.size(), 1u);
    EXPECT_EQ(jeu.explosions[0].getType(), "explosion");
    EXPECT_FALSE(contient(fini));
    EXPECT_EQ(jeu.repertoire.getObj(4), nullptr);
    EXPECT_TRUE(contient(roi));
    EXPECT_TRUE(contient(cadavre));
}

// SIGTERM ends the play in the frame that sees it, before its rules, moves
// and drawing: a heavy scene's first frame would otherwise hold the end for
// seconds. A timed death due in that frame does not happen.
TEST_F(JeuTest, SigtermEndsTheFrameBeforeItsRulesAndMoves)
{
    jouer(carte("@ block: id: 3 x: 4 y: 4 z: 1 destroycol: 1\n"));
    Objet* o = jeu.objets[0];
    o->setDieAfter(100);
    o->resetAliveSince();
    frames(6);  // 90 ms
    arret::demander();
    g_now += 30;
    const bool suite = jeu.frame();
    arret::oublier();
    EXPECT_FALSE(suite);
    EXPECT_EQ(jeu.para, "quitter");
    EXPECT_TRUE(contient(o)) << "the frame that saw SIGTERM went on with its rules";
}

TEST_F(JeuTest, TimedDeathAfterDieAfter)
{
    jouer(carte("@ block: id: 3 x: 4 y: 4 z: 1 destroycol: 1\n"));
    Objet* o = jeu.objets[0];
    o->setDieAfter(100);
    o->resetAliveSince();
    frames(6);  // 90 ms
    EXPECT_TRUE(contient(o));
    frames(1);
    EXPECT_FALSE(contient(o));
}

TEST_F(JeuTest, SpawnersCreateOnlyMonsterKinds)
{
    jouer(carte("@ spawner: id: 20 x: 5 y: 5 z: 1\n"));
    auto* sp = dynamic_cast<Spawner*>(jeu.objets[0]);
    ASSERT_NE(sp, nullptr);
    sp->permis = true;
    for (const char* sorte : {"heros", "LDC", "spawner", "teleporteur", "../x", ""}) {
        sp->sorte = sorte;
        testsupport::CapturedErrors capture;
        frames(1);
        capture.end();
        EXPECT_EQ(jeu.objets.size(), 1u) << sorte;
    }
    sp->sorte = "zombieboss";
    frames(1);
    sp->permis = false;
    ASSERT_EQ(jeu.objets.size(), 2u);
    Objet* boss = jeu.objets[1];
    EXPECT_EQ(boss->getVie(), 100);
    EXPECT_DOUBLE_EQ(boss->getScaleMesh(), 1.4);
    EXPECT_EQ(boss->getTaille(), Vector3D(0.5, 0.5, 1.2));
    EXPECT_EQ(boss->getVit(), Vector3D(0.04, 0.04, 0) * 1.5);
    EXPECT_TRUE(boss->getPhysik());
    EXPECT_EQ(jeu.repertoire.getObj(boss->getId()), boss);

    // Gone from the spawner's place, which the next monster needs clear.
    boss->setPos(Vector3D(8, 8, 1));
    sp->permis = true;
    sp->sorte = "monstre";
    frames(1);
    sp->permis = false;
    auto* m = dynamic_cast<Monstre*>(jeu.objets.back());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->spawner, 20);
    // A monster made in the pass is told to detect and act in the same pass.
    EXPECT_NE(std::find(m->codes.begin(), m->codes.end(), 3), m->codes.end());
    // Its death is reported to its spawner once.
    m->setVie(0);
    frames(3);
    EXPECT_EQ(sp->morts, 1);
    EXPECT_EQ(m->spawner, -1);
}

TEST_F(JeuTest, ShieldBurnsOnlyOtherPlayersFireballs)
{
    jouer(carte("@ heros: id: 1 x: 5 y: 5 z: 1\n@ block: x: 6 y: 5 z: 3\n@ block: x: 6 y: 5 z: 3\n@ block: x: 9 y: 9 z: 3\n"));
    auto* hero = dynamic_cast<Hero*>(jeu.heros());
    ASSERT_NE(hero, nullptr);
    hero->herosOrigine = -1;
    hero->bouclier = true;
    for (Objet* o : jeu.objets) {
        o->sculpture = "fireball";
        o->setVie(1);
        o->setFly(true);
    }
    jeu.objets[0]->herosOrigine = 2;   // another player's, near
    jeu.objets[1]->herosOrigine = -1;  // the hero's own, near
    jeu.objets[2]->herosOrigine = 2;   // another player's, far
    frames(1);
    EXPECT_EQ(jeu.objets[0]->getVie(), 0);
    EXPECT_EQ(jeu.objets[1]->getVie(), 1);
    EXPECT_EQ(jeu.objets[2]->getVie(), 1);
}

TEST_F(JeuTest, GonePlayerWithoutCopyRemovesNothing)
{
    jouer(carte(""));
    addFType("heros", jeu.orvane);
    addFType("heros", jeu.orvane);
    Objet* copie1 = jeu.orvane[1];
    Objet* copie2 = jeu.orvane[2];
    std::vector<player> joueurs(4);
    joueurs[0].id = 0;
    joueurs[1].id = 7;
    joueurs[1].idObj = 1;
    joueurs[2].id = 8;
    joueurs[2].idObj = 2;
    joueurs[3].id = 9;
    joueurs[3].lien.laisserPartir(Lien::Raison::Rapport, 0);  // left before the game made a copy
    testsupport::CapturedErrors capture;
    jeu.retirerJoueursPartis(joueurs);
    capture.end();
    EXPECT_EQ(jeu.orvane.size(), 3u);
    EXPECT_EQ(joueurs[1].idObj, 1);
    EXPECT_EQ(joueurs[2].idObj, 2);
    EXPECT_EQ(joueurs[3].id, -3);

    // The first copy's player leaves: the second copy moves down one place.
    joueurs[1].lien.laisserPartir(Lien::Raison::Rapport, 0);
    testsupport::CapturedErrors capture2;
    jeu.retirerJoueursPartis(joueurs);
    capture2.end();
    ASSERT_EQ(jeu.orvane.size(), 2u);
    EXPECT_EQ(jeu.orvane[1], copie2);
    EXPECT_EQ(joueurs[2].idObj, 1);
    EXPECT_EQ(joueurs[1].id, -3);
    (void)copie1;
    // Marked players are never removed twice.
    jeu.retirerJoueursPartis(joueurs);
    EXPECT_EQ(jeu.orvane.size(), 2u);
}

TEST_F(JeuTest, WaterWithoutTextureGivesTheGreyTint)
{
    Objet eau;
    eau.setType("eau");
    EXPECT_EQ(Jeu::teinteEau(&eau), "");
    Texture bleue("data/textures/water.jpg");
    eau.setTexture(&bleue);
    EXPECT_EQ(Jeu::teinteEau(&eau), "data/textures/water.jpg");
    EXPECT_EQ(Jeu::teinteEau(nullptr), "");
}

TEST_F(JeuTest, DoorPromptNeedsEnoughGems)
{
    class Porte : public Objet
    {
    public:
        Porte() { setType("porte"); }
        bool specificBool(int code, Objet* o) override { return code == 2 ? true : Objet::specificBool(code, o); }
        int* specificIntP(int code, Objet* o) override { return code == 1 ? &besoin : Objet::specificIntP(code, o); }
        int besoin = 5;
    };
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"));
    jeu.objets.push_back(new Porte());
    jeu.objets.back()->setPos(Vector3D(5, 3, 1));
    world.atotal = 3;
    frames(1);
    EXPECT_EQ(jeu.action, "");
    world.atotal = 5;
    frames(1);
    EXPECT_EQ(jeu.action, " Open");
    EXPECT_EQ(jeu.actionDuree, 100);
    jeu.objets.back()->setPos(Vector3D(9, 9, 1));
    frames(1);
    EXPECT_EQ(jeu.action, "");
}

// The HUD's labels move with the game clock; the game animates them in its
// drawing, which has no window here, so the test steps them.
void animer(Jeu& jeu, unsigned ms)
{
    for (unsigned t = 0; t < ms; t += 5) {
        g_now += 5;
        jeu.interf.actualiser(1);
    }
}

TEST_F(JeuTest, CountersFollowTheMapFromTheFirstFrame)
{
    world.a = 2;
    world.b = 1;
    world.atotal = 40;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"));
    frames(1);
    animer(jeu, 300);
    // Shown as they stand: nothing to count up at the start.
    EXPECT_FALSE(jeu.interf.activeEtiquette(0));
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 2);
    EXPECT_EQ(jeu.interf.etiquette(1)->getValeur(), 1);
    // A gem found: the gem label slides in and counts this map's gems.
    world.a = 3;
    frames(1);
    animer(jeu, 150);
    EXPECT_TRUE(jeu.interf.activeEtiquette(0));
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 3);
    EXPECT_FALSE(jeu.interf.activeEtiquette(1));
}

TEST_F(JeuTest, DoorLabelsShowTheTotalAndTheNeedNearAndTheMapsGemsAway)
{
    world.a = 1;
    world.atotal = 3;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"));
    auto* porte = new progresstest::Mecanisme("porte");
    porte->besoin = 5;
    porte->setPos(Vector3D(5, 3, 1));
    jeu.objets.push_back(porte);
    frames(1);
    animer(jeu, 100);
    EXPECT_TRUE(jeu.interf.activeEtiquette(0));
    EXPECT_TRUE(jeu.interf.activeEtiquette(5));
    EXPECT_EQ(jeu.action, "");
    animer(jeu, 600);
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 3);  // the total, not this map's 1
    EXPECT_EQ(jeu.interf.etiquette(5)->getValeur(), 5);  // what the door needs

    // A door that needs no gems offers to open without showing counts.
    porte->exige = false;
    porte->besoin = 50;
    frames(1);
    EXPECT_EQ(jeu.action, " Open");
    porte->exige = true;
    porte->besoin = 5;

    // Away from the door: once the gem label has left, it follows this map's gems again.
    porte->setPos(Vector3D(9, 9, 1));
    for (int i = 0; i < 40 && jeu.interf.activeEtiquette(0); ++i) {
        frames(1);
        animer(jeu, 100);
    }
    ASSERT_FALSE(jeu.interf.activeEtiquette(0));
    frames(1);
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 1);
    // A gem taken in the movement of a frame shows in the drawing of the same frame.
    world.a = 2;
    animer(jeu, 150);
    frames(1);
    EXPECT_TRUE(jeu.interf.activeEtiquette(0));
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 2);

    // An open door shows nothing, even near.
    porte->setPos(Vector3D(5, 3, 1));
    porte->ouvert = true;
    world.atotal = 9;
    frames(1);
    EXPECT_EQ(jeu.action, "");
    animer(jeu, 50);
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 2);
}

TEST_F(JeuTest, WellLabelsShowTheDropsNearAndHideTheNeedAway)
{
    world.b = 2;
    world.btotal = 7;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"));
    auto* puits = new progresstest::Mecanisme("well");
    puits->besoin = 6;
    puits->setPos(Vector3D(4, 3, 1));
    jeu.objets.push_back(puits);
    frames(1);
    EXPECT_EQ(jeu.action, " Fill");
    EXPECT_TRUE(jeu.interf.activeEtiquette(1));
    EXPECT_TRUE(jeu.interf.activeEtiquette(6));
    animer(jeu, 700);
    EXPECT_EQ(jeu.interf.etiquette(1)->getValeur(), 7);
    EXPECT_EQ(jeu.interf.etiquette(6)->getValeur(), 6);

    // Away: the need is asked to leave, the shown drop label shows this map's drops at once.
    puits->setPos(Vector3D(9, 9, 1));
    frames(1);
    EXPECT_TRUE(jeu.interf.etiquette(6)->getRQ());
    EXPECT_EQ(jeu.interf.etiquette(1)->getValeur(), 2);
    world.b = 3;
    animer(jeu, 150);
    EXPECT_EQ(jeu.interf.etiquette(1)->getValeur(), 3);

    // A filled well asks for nothing.
    puits->setPos(Vector3D(4, 3, 1));
    puits->plein = true;
    frames(1);
    EXPECT_EQ(jeu.action, "");
}

TEST_F(JeuTest, CharacterLabelsShowTheMushroomsItWantsAndTheLifeBar)
{
    world.c = 1;
    world.ctotal = 2;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"));
    auto* pnj = new progresstest::Pnj();
    pnj->besoin = 4;
    pnj->setVie(1);
    pnj->setPos(Vector3D(4, 3, 1));
    jeu.objets.push_back(pnj);
    frames(1);
    EXPECT_EQ(jeu.action, "");
    for (unsigned id : {2u, 7u, 4u})
        EXPECT_TRUE(jeu.interf.activeEtiquette(id)) << id;
    animer(jeu, 500);
    EXPECT_EQ(jeu.interf.etiquette(2)->getValeur(), 2);
    EXPECT_EQ(jeu.interf.etiquette(7)->getValeur(), 4);
    world.ctotal = 4;
    frames(1);
    EXPECT_EQ(jeu.action, " Give");

    // A character that wants nothing shows nothing.
    pnj->objet.clear();
    frames(1);
    EXPECT_EQ(jeu.action, "");

    // Away: the mushroom label follows this map's mushrooms once it has left.
    pnj->setPos(Vector3D(9, 9, 1));
    for (int i = 0; i < 40 && jeu.interf.activeEtiquette(2); ++i) {
        frames(1);
        animer(jeu, 100);
    }
    ASSERT_FALSE(jeu.interf.activeEtiquette(2));
    frames(1);
    EXPECT_EQ(jeu.interf.etiquette(2)->getValeur(), 1);
}

// By the old man two counters stand side by side with the same mushroom
// icon: the mushrooms held (the HUD's own count) and the count he asks for,
// which grows after each gift. The count asked for says it is one: before a
// gift "2 ... 2", after it "4 ... 2" read as a count of 4 mushrooms.
TEST_F(JeuTest, TheCountACharacterAsksForReadsAsANeedBesideTheMushroomsHeld)
{
    world.ctotal = 2;
    jouer(carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"));
    auto* pnj = new progresstest::Pnj();
    pnj->setVie(1);
    pnj->setPos(Vector3D(4, 3, 1));
    jeu.objets.push_back(pnj);
    for (const int besoin : {2, 4}) {
        SCOPED_TRACE("asked for " + std::to_string(besoin));
        pnj->besoin = besoin;
        frames(1);
        animer(jeu, 500);
        frames(1);
        EXPECT_EQ(jeu.interf.etiquette(2)->getTexteObj().getTexte(), "2 ");
        EXPECT_EQ(jeu.interf.etiquette(7)->getTexteObj().getTexte(), "Needed: " + std::to_string(besoin) + " ");
    }
    // A new map starts the counts asked for again, still marked as such.
    jeu.interf.reinitialiserEtiquette();
    EXPECT_EQ(jeu.interf.etiquette(7)->getTexteObj().getTexte(), "Needed: 0 ");
}

// The game with the real hero class.
class JeuHerosTest : public JeuTest
{
protected:
    Heros* hero() { return dynamic_cast<Heros*>(jeu.heros()); }
    Enregistrement vraiHeros{"heros", &makeObjet<Heros>};
};

TEST_F(JeuHerosTest, JumpsComeFromTheMapOfThisPlayAndEveryLoadSetsTheRespawnPoint)
{
    const unsigned parDefaut = Heros().getJumps();
    dir.write("data/maps/test/b.txt", carte("@ heros: id: 1 x: 4 y: 6 z: 1\n"));
    dir.write("data/maps/test/c.txt", carte("@ settings: jumps: 3\n@ heros: id: 1 x: 7 y: 8 z: 1\n"));
    testsupport::CapturedErrors capture;
    jouer(carte("@ settings: jumps: 2\n@ heros: id: 1 x: 5 y: 5 z: 1\n"));
    capture.end();
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->getJumps(), 2u);
    EXPECT_EQ(hero()->getDepart(), Vector3D(5, 5, 1));

    // A new play of a map without the key: the new hero keeps its own number.
    testsupport::CapturedErrors capture2;
    jeu.terminer();
    jeu.map = "data/maps/test/b";
    jeu.commencer();
    capture2.end();
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->getJumps(), parDefaut);
    EXPECT_EQ(hero()->getDepart(), Vector3D(4, 6, 1));

    // Map changes inside the play: a map with the key sets it, one without keeps it.
    testsupport::CapturedErrors capture3;
    jeu.loadMap("data/maps/test/c");
    EXPECT_EQ(hero()->getJumps(), 3u);
    EXPECT_EQ(hero()->getDepart(), Vector3D(7, 8, 1));
    jeu.loadMap("data/maps/test/b");
    capture3.end();
    EXPECT_EQ(hero()->getJumps(), 3u);
    EXPECT_EQ(hero()->getDepart(), Vector3D(4, 6, 1));
}

TEST_F(JeuHerosTest, NegativeJumpsAreReportedAndLeaveTheNumber)
{
    testsupport::CapturedErrors capture;
    jouer(carte("@ settings: jumps: -4\n@ heros: id: 1 x: 5 y: 5 z: 1\n"));
    const std::string erreurs = capture.end();
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->getJumps(), Heros().getJumps());
    EXPECT_NE(erreurs.find("jumps:"), std::string::npos) << erreurs;
}

// The shield spares the fireballs of the hero's own player: online id 0 is
// the host, whose fireballs carry origin 0.
TEST_F(JeuHerosTest, ShieldSparesTheFireballsOfItsOwnPlayer)
{
    testsupport::CapturedErrors capture;
    jouer(carte("@ heros: id: 1 x: 5 y: 5 z: 1\n"
                "@ block: x: 6 y: 5 z: 3\n@ block: x: 5 y: 6 z: 3\n@ block: x: 4 y: 5 z: 3\n"
                "@ block: x: 9 y: 9 z: 3\n"));
    capture.end();
    ASSERT_NE(hero(), nullptr);
    hero()->setIdOnline(0);
    hero()->iniFairy();
    hero()->specific(nullptr, 31);
    ASSERT_TRUE(hero()->specificBool(22));
    ASSERT_EQ(jeu.objets.size(), 4u);
    const int origines[4] = {0, 2, -1, 2};  // own, another player's, a monster's, another's far away
    for (std::size_t i = 0; i < 4; ++i) {
        Objet* o = jeu.objets[i];
        o->sculpture = "fireball";
        o->setVie(1);
        o->setFly(true);
        o->herosOrigine = origines[i];
    }
    testsupport::CapturedErrors capture2;
    frames(1);
    capture2.end();
    EXPECT_EQ(jeu.objets[0]->getVie(), 1);
    EXPECT_EQ(jeu.objets[1]->getVie(), 0);
    EXPECT_EQ(jeu.objets[2]->getVie(), 0);
    EXPECT_EQ(jeu.objets[3]->getVie(), 1);
}

} // namespace jeu_test

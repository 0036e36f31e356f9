// The frame's notices and the map change: what a "change map", "dialogue",
// "win", "rezCam" or "killCam" notice does, the fade that leads to the change,
// and the change itself, which carries the hero and keeps the newest progress.
#include "game/Jeu.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/ProgressTestObjects.h"
#include "progress/World.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace notices_test {

using progresstest::Heros;
using progresstest::Ouvrable;

using testsupport::lire;

Info changement(const std::string& carte, Vector3D arrivee, double cap, double sansCourse, const std::string& couleur,
                double vitesse)
{
    Info i;
    i.texte = {"change map", carte, couleur};
    i.valeur = {arrivee.X, arrivee.Y, arrivee.Z, cap, sansCourse, vitesse};
    return i;
}

class NoticesTest : public gametest::JeuFixture
{
protected:
    NoticesTest() : JeuFixture("notices")
    {
        jeu.m_mode = "adventure";
        dir.write("data/save/save1.txt", kSave);
        dir.write("data/maps/test/a.txt", gametest::carte("@ settings: world: 1\n@ heros: id: 1 x: 5 y: 5 z: 1\n"
                                                         "@ block: id: 30 x: 8 y: 8 z: 1\n"));
        dir.write("data/maps/test/b.txt", gametest::carte("@ settings: world: 1\n@ heros: id: 1 x: 2 y: 2 z: 1\n"
                                                         "@ block: id: 30 x: 3 y: 8 z: 1\n"));
        dir.write("data/maps/adventure/bosquet2.txt", gametest::carte("@ heros: id: 1 x: 2 y: 2 z: 1\n"));
    }

    void jouer(const std::string& carte = "data/maps/test/a")
    {
        commencer(carte);
        hero = dynamic_cast<Heros*>(jeu.heros());
        ASSERT_NE(hero, nullptr);
        hero->world = &world;
    }
    void poster(Info* i) { jeu.grille.getInfosCases()->push_back(i); }
    void verifier()
    {
        testsupport::CapturedErrors capture;
        jeu.checkInfos();
        erreurs = capture.end();
    }
    // erreurs holds what these frames wrote.
    void frames(int n, unsigned pas = 15)
    {
        erreurs.clear();
        JeuFixture::frames(n, pas);
    }
    void changer(const std::string& carte, Vector3D arrivee, double cap)
    {
        testsupport::CapturedErrors capture;
        jeu.rq(carte, arrivee, cap);
        erreurs = capture.end();
    }

    static constexpr const char* kSave = "vie: 4 viemax: 4 rego: data/maps/test/a played: 0\n\n@ world: 1\n"
                                         "bonus1: 0\nbonus2: 0\nbonus3: 0\nbonus4: 0\n"
                                         "map: data/maps/test/a\nmap: data/maps/test/b\n";

    gametest::Enregistrement heroClass{"heros", &makeObjet<Heros>};
    gametest::Enregistrement porteClass{"porte", &makeObjet<Ouvrable>};
    Heros* hero = nullptr;
    std::string& erreurs = journal;
};

TEST_F(NoticesTest, LaterChangeOfTheFrameDecides)
{
    jouer();
    Info premier = changement("data/maps/test/b", Vector3D(1, 2, 3), 90, 0, "white", 20);
    Info second = changement("data/maps/test/a", Vector3D(4, 5, 6), 45, 1, "black", 5);
    poster(&premier);
    poster(&second);
    verifier();
    EXPECT_EQ(jeu.m_nextmap, "data/maps/test/a");
    EXPECT_EQ(jeu.m_nextdesti, Vector3D(4, 5, 6));
    EXPECT_EQ(jeu.m_nextrotacamera, 45);
    EXPECT_FALSE(jeu.fade.stuckavance);
    EXPECT_EQ(jeu.fade.getColor(), Vector3D(0, 0, 0));
    EXPECT_EQ(jeu.fade.getSpeed(), 5);
    EXPECT_EQ(jeu.fade.getBut(), "rqmap");
    EXPECT_FALSE(jeu.fade.endFade());
    // Every notice is emptied and the grid's list too.
    EXPECT_TRUE(premier.texte.empty() && premier.valeur.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(jeu.grille.getInfosCases()->empty());

    Info blanc = changement("data/maps/test/b", Vector3D(1, 2, 3), -1, 0, "white", 10);
    poster(&blanc);
    verifier();
    EXPECT_TRUE(jeu.fade.stuckavance);
    EXPECT_EQ(jeu.fade.getColor(), Vector3D(255, 255, 255));
}

TEST_F(NoticesTest, ChangeDuringAFadeOnlyReplacesTheDestination)
{
    jouer();
    Info un = changement("data/maps/test/b", Vector3D(1, 1, 1), -1, 1, "black", 10);
    poster(&un);
    verifier();
    ASSERT_EQ(jeu.fade.getBut(), "rqmap");
    g_now += 100;
    jeu.fade.update();
    const double alpha = jeu.fade.getAlpha();
    Info deux = changement("data/maps/test/a", Vector3D(2, 2, 2), -1, 1, "black", 10);
    poster(&deux);
    verifier();
    EXPECT_EQ(jeu.m_nextmap, "data/maps/test/a");
    EXPECT_EQ(jeu.fade.getAlpha(), alpha);  // the same fade runs on
}

// A dialogue posts its change once: one that comes during the fade-in of the
// previous change is kept and starts when that fade has ended.
TEST_F(NoticesTest, ChangeDuringTheFadeInIsNotLost)
{
    jouer();
    changer("data/maps/test/b", Vector3D(3, 3, 1), -1);
    ASSERT_EQ(jeu.fade.getBut(), "remap");
    jeu.dialogue.getInfo()->texte = {"change map", "data/maps/test/a", "black"};
    jeu.dialogue.getInfo()->valeur = {6, 6, 1, -1, 1, 10};
    frames(1);
    EXPECT_TRUE(jeu.dialogue.getInfo()->empty());
    EXPECT_EQ(jeu.fade.getBut(), "remap");
    frames(120);
    EXPECT_EQ(jeu.map, "data/maps/test/a");
    EXPECT_EQ(hero->getPos().X, 6);
}

TEST_F(NoticesTest, TeleporterRoadFromTouchToTheNewMap)
{
    gametest::Enregistrement tp{"teleporteur", &makeObjet<gametest::Teleporteur>};
    dir.write("data/maps/test/a.txt",
              gametest::carte("@ settings: world: 1\n@ heros: id: 1 x: 5 y: 5 z: 1\n"
                              "@ teleporteur: id: 7 x: 5 y: 5 z: 1 t: 0.5 block: 0\n"));
    jouer();
    jeu.objets[0]->destimap = "data/maps/test/b";
    jeu.objets[0]->destination = Vector3D(4, 4, 1);
    frames(80);
    EXPECT_EQ(jeu.map, "data/maps/test/b");
    EXPECT_EQ(hero->getPos().X, 4);
    EXPECT_EQ(hero->getPos().Y, 4);
    EXPECT_EQ(world.getMap(), "data/maps/test/b");
    EXPECT_NE(lire("data/save/save1.txt").find("rego: data/maps/test/b"), std::string::npos);
}

// A hero who arrives inside a way out (or walks into one while the arrival
// fades in) is taken through it only if he still stands in it when the
// fade-in has ended; one who walked on out of it before stays, however long
// he plays on, at any frame rate.
TEST_F(NoticesTest, AWayOutTouchedDuringTheFadeInSendsOnlyAHeroStillInItAtItsEnd)
{
    gametest::Enregistrement tp{"teleporteur", &makeObjet<gametest::Teleporteur>};
    dir.write("data/maps/test/a.txt",
              gametest::carte("@ settings: world: 1\n@ heros: id: 1 x: 2 y: 2 z: 1\n"
                              "@ teleporteur: id: 7 x: 8 y: 8 z: 1 t: 0.5 block: 0\n"));
    const struct
    {
        unsigned pas;  // ms a frame: 20, 66 and 200 frames a second
        bool reste;    // he stays in the way out
    } cas[] = {{50, false}, {15, false}, {5, false}, {50, true}, {15, true}, {5, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.pas) + " ms a frame, " + (c.reste ? "staying in it" : "walking on"));
        jouer();
        // He lands inside the way out; the arrival fades in.
        changer("data/maps/test/a", Vector3D(8, 8, 1), -1);
        ASSERT_EQ(jeu.fade.getBut(), "remap");
        ASSERT_EQ(jeu.objets.size(), 1u);
        jeu.objets[0]->destimap = "data/maps/test/b";
        jeu.objets[0]->destination = Vector3D(4, 4, 1);
        // A quarter of the fade-in later he has walked on, far from it.
        const int avant = static_cast<int>(std::ceil(125.0 / c.pas));
        frames(avant, c.pas);
        ASSERT_EQ(jeu.map, "data/maps/test/a");
        ASSERT_EQ(jeu.fade.getBut(), "remap") << "the fade-in is already over";
        if (!c.reste)
            hero->setPos(Vector3D(2, 2, 1));
        // Two seconds on: the fade-in (some 650 ms) is long over.
        for (int t = 0; t < 2000 && jeu.map == "data/maps/test/a"; t += static_cast<int>(c.pas)) {
            if (!c.reste)
                hero->setPos(Vector3D(2, 2, 1));
            frames(1, c.pas);
        }
        EXPECT_EQ(jeu.map, c.reste ? "data/maps/test/b" : "data/maps/test/a");
        if (c.reste) {
            EXPECT_EQ(hero->getPos().X, 4);
        }
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }
}

TEST_F(NoticesTest, MalformedChangesAreIgnored)
{
    jouer();
    Info court;
    court.texte = {"change map", "data/maps/test/b"};
    court.valeur = {1, 2};
    Info sansCarte;
    sansCarte.texte = {"change map"};
    sansCarte.valeur = {1, 2, 3, 0, 0, 10};
    Info nan = changement("data/maps/test/b", Vector3D(std::nan(""), 1, 1), -1, 0, "black", 10);
    Info dehors = changement("../../etc/passwd", Vector3D(1, 1, 1), -1, 0, "black", 10);
    Info ailleurs = changement("data/save/save1", Vector3D(1, 1, 1), -1, 0, "black", 10);
    for (Info* i : {&court, &sansCarte, &nan, &dehors, &ailleurs})
        poster(i);
    verifier();
    EXPECT_TRUE(jeu.fade.getBut().empty());
    EXPECT_TRUE(jeu.m_nextmap.empty());

    // Only the speed is odd: the change stands at a usable speed.
    Info vite = changement("data/maps/test/b", Vector3D(1, 1, 1), -1, 1, "black", 1e300);
    poster(&vite);
    verifier();
    EXPECT_EQ(jeu.fade.getSpeed(), 10);
    EXPECT_EQ(jeu.fade.getBut(), "rqmap");
}

TEST_F(NoticesTest, DialogueAndCameraNotices)
{
    jouer();
    Info d;
    d.texte = {"dialogue"};
    d.valeur = {4.7};
    Info vide;
    vide.texte = {"dialogue"};
    Info tue;
    tue.texte = {"killCam"};
    poster(&d);
    poster(&vide);
    poster(&tue);
    verifier();
    EXPECT_EQ(jeu.dialogue.getEtape(), 4);
    EXPECT_EQ(jeu.dialogue.getDebuts(), 1);
    EXPECT_TRUE(jeu.camera.killed());
    Info rez;
    rez.texte = {"rezCam"};
    Info inconnu;
    inconnu.texte = {"feu d'artifice"};
    inconnu.valeur = {1};
    poster(&rez);
    poster(&inconnu);
    verifier();
    EXPECT_FALSE(jeu.camera.killed());
    EXPECT_TRUE(inconnu.empty());
}

TEST_F(NoticesTest, WinCountsOncePerPlay)
{
    dir.write("data/challenge.txt", "level: data/maps/test/a\nb1: 0\nb2: 0\nb3: 0\ntime: 0\nscore: 0\n");
    testsupport::CapturedErrors capture;
    world.loadChallenge();
    capture.end();
    jeu.m_mode = "challenge";
    jouer();
    world.a = 2;
    g_now += 4000;
    Info w;
    w.texte = {"win"};
    poster(&w);
    verifier();
    EXPECT_TRUE(world.winlvl);
    EXPECT_EQ(jeu.timeWin, 4000);
    EXPECT_EQ(world.getLevel("data/maps/test/a").score, 2000 + 30000 - 4000);
    EXPECT_NE(lire("data/challenge.txt").find("score: 28000"), std::string::npos);
    EXPECT_FALSE(jeu.m_continuer);  // the level-complete screen took over
    // The challenge HUD under that screen shows the time and points the level
    // was won with, as the screen does, not those of its last refresh.
    EXPECT_EQ(jeu.interf.etiquette(8)->getTexteObj().getTexte(), "Time: 0h0m4s ");
    EXPECT_EQ(jeu.interf.etiquette(11)->getTexteObj().getTexte(), "Points: 28000 ");

    g_now += 1000;
    Info encore;
    encore.texte = {"win"};
    poster(&encore);
    verifier();
    EXPECT_EQ(jeu.timeWin, 4000);
    EXPECT_EQ(world.getLevel("data/maps/test/a").time, 4000);
    EXPECT_EQ(jeu.interf.etiquette(11)->getTexteObj().getTexte(), "Points: 28000 ");
}

TEST_F(NoticesTest, MapChangeCarriesTheHero)
{
    jouer();
    world.gauntlet = true;
    world.fairy = true;
    world.selectedSpell = 2;
    hero->setVie(3);
    hero->nextGauche(true);
    hero->nextHaut(true);
    hero->setRZ(10);
    jeu.camera.setAlpha(20);
    jeu.camera.killCam();
    hero->appels.clear();
    changer("data/maps/test/b", Vector3D(6, 7, 1), -1);
    EXPECT_EQ(jeu.map, "data/maps/test/b");
    EXPECT_EQ(hero->getVie(), 3);
    EXPECT_EQ(world.herosvie, 3);
    EXPECT_EQ(hero->getPos(), Vector3D(6, 7, 1));
    EXPECT_EQ(world.getHerosPos(), Vector3D(6, 7, 1));
    EXPECT_EQ(hero->depart, Vector3D(6, 7, 1));
    for (int f = 0; f < 4; ++f)
        EXPECT_FALSE(hero->nextmove[f]) << f;
    EXPECT_NE(std::find(hero->codes.begin(), hero->codes.end(), 7), hero->codes.end());
    // The new map's own respawn point first, then the arrival point.
    EXPECT_EQ(hero->appels, (std::vector<std::string>{"setDepart", "setSelectedSpell 2", "iniFairy", "setDepart"}));
    EXPECT_EQ(hero->getRZ(), 10);  // heading -1 keeps both
    EXPECT_EQ(jeu.camera.getAlpha(), 20);
    EXPECT_FALSE(jeu.camera.killed());
    EXPECT_EQ(jeu.fade.getBut(), "remap");

    changer("data/maps/test/a", Vector3D(2, 2, 1), 135);
    EXPECT_EQ(hero->getRZ(), 135);
    EXPECT_EQ(jeu.camera.getAlpha(), 135);
}

TEST_F(NoticesTest, BosquetTurnsToDuskAfterThreeDrops)
{
    for (int gouttes : {2, 3}) {
        jouer();
        world.b = gouttes;
        changer("data/maps/adventure/bosquet2", Vector3D(2, 2, 1), -1);
        EXPECT_EQ(world.moment, gouttes > 2 ? "dusk" : "day") << gouttes;
        EXPECT_EQ(jeu.skybox.getMoment(), gouttes > 2 ? "dusk" : "day") << gouttes;
        EXPECT_EQ(erreurs.find("godusk") != std::string::npos, gouttes > 2);
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }
}

// The record in memory is newer than the file when the last save was less
// than a second ago: the map change keeps it and writes it.
TEST_F(NoticesTest, MapChangeKeepsTheNewestProgress)
{
    jouer();
    g_now += 2000;
    testsupport::CapturedErrors capture;
    ASSERT_TRUE(world.save(0));
    capture.end();
    // Within the second that follows: a gauntlet, the fairy, mana, a drop and an opened door.
    world.gauntlet = true;
    world.fairy = true;
    world.herosmana = 2;
    world.herosmanamax = 3;
    world.b = 1;
    world.btotal = 1;
    Objet* bloc = jeu.objets[0];
    bloc->setPos(Vector3D(9, 9, 1));
    bloc->needsave = true;
    g_now += 200;
    changer("data/maps/test/b", Vector3D(6, 6, 1), -1);
    EXPECT_TRUE(world.gauntlet);
    EXPECT_TRUE(world.fairy);
    EXPECT_EQ(world.herosmana, 2);
    EXPECT_EQ(world.herosmanamax, 3);
    EXPECT_EQ(world.b, 1);
    EXPECT_EQ(world.btotal, 1);
    EXPECT_EQ(world.getHerosPos(), Vector3D(6, 6, 1));

    const std::string texte = lire("data/save/save1.txt");
    EXPECT_NE(texte.find("mana: 2 manamax: 3"), std::string::npos) << texte;
    EXPECT_NE(texte.find("x: 6 y: 6 z: 1"), std::string::npos) << texte;
    EXPECT_NE(texte.find("rego: data/maps/test/b"), std::string::npos) << texte;
    EXPECT_NE(texte.find("gauntlet fairy"), std::string::npos) << texte;
    EXPECT_NE(texte.find("bonus2: 1"), std::string::npos) << texte;
    EXPECT_NE(texte.find("map: data/maps/test/a\nobjet: id: 30 x: 9 y: 9 z: 1"), std::string::npos) << texte;

    // Back on the first map, the block stands where it was left.
    changer("data/maps/test/a", Vector3D(5, 5, 1), -1);
    ASSERT_FALSE(jeu.objets.empty());
    EXPECT_EQ(jeu.objets[0]->getPos().X, 9);
    EXPECT_TRUE(world.gauntlet);
}

// Taken gems stay taken when their map is entered again in the same play.
TEST_F(NoticesTest, TakenGemsStayOffOnTheWayBack)
{
    dir.write("data/maps/test/a.txt", gametest::carte("@ settings: world: 1\n@ heros: id: 1 x: 5 y: 5 z: 1\n"
                                                     "@ bonus: id: 40 x: 8 y: 8 z: 1\n"));
    jouer();
    ASSERT_EQ(jeu.objets.size(), 1u);
    world.addBonuspris(40);
    changer("data/maps/test/b", Vector3D(6, 6, 1), -1);
    changer("data/maps/test/a", Vector3D(5, 5, 1), -1);
    ASSERT_EQ(jeu.objets.size(), 1u);
    EXPECT_FALSE(jeu.objets[0]->getActive());
}

// The saving icon shows only a save that was written.
TEST_F(NoticesTest, AutosaveIconOnlyForAWrite)
{
    const struct
    {
        const char* nom;
        const char* mode;
        const char* fichier;
        bool icone;
    } cas[] = {
        {"adventure", "adventure", "data/save/save1.txt", true},
        {"challenge", "challenge", "data/save/save1.txt", false},
        {"write fails", "adventure", "data/save/none/save.txt", false},
    };
    for (const auto& c : cas) {
        jeu.m_mode = c.mode;
        jouer();
        world.fichier_save = c.fichier;
        world.montresave = false;
        jeu.objets[0]->needsave = true;
        frames(80);
        EXPECT_EQ(world.montresave, c.icone) << c.nom;
        EXPECT_FALSE(jeu.objets[0]->needsave) << c.nom;
        world.fichier_save = "data/save/save1.txt";
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }
}

TEST_F(NoticesTest, SavedGameStartsWhereTheSaveSays)
{
    dir.write("data/save/save1.txt", "vie: 2 viemax: 5 spell: 1 selectedSpell: 1 x: 7 y: 3 z: 1 "
                                     "rego: data/maps/test/b played: 500\ngauntlet fairy \n@ world: 1\n"
                                     "map: data/maps/test/b\n");
    world.setMap("");
    jouer("campagne");
    EXPECT_EQ(jeu.map, "data/maps/test/b");
    EXPECT_EQ(hero->getVie(), 2);
    EXPECT_EQ(hero->getPos(), Vector3D(7, 3, 1));
    EXPECT_NE(std::find(hero->codes.begin(), hero->codes.end(), 7), hero->codes.end());
    // The respawn point is the map's; the saved place is only where play resumes.
    EXPECT_EQ(hero->appels, (std::vector<std::string>{"setDepart", "setSelectedSpell 1", "iniFairy"}));
    EXPECT_TRUE(world.gotSpell(1));
}

} // namespace notices_test

// The king slime and the turret in the game loop without a window: the
// map's set-up of the king's pattern ids, the whole fight from the switch's
// start to the king's death with the loop's own physics, and the turret's
// shots, on a fake clock (a frame factor of 1) and a seeded random source.
#include "characters/Canon.h"
#include "characters/Kingslime.h"
#include "characters/Slime.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/Switch.h"
#include "objects/Bonus.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace boss_rules_test {

using gametest::JeuFixture;
using gametest::Hero;
using gametest::Enregistrement;
using gametest::carte;

class BossRulesTest : public JeuFixture
{
protected:
    BossRulesTest() : JeuFixture("boss_rules") { std::srand(42); }

    void jouer(const std::string& records, int n = 10)
    {
        dir.write("data/maps/test/a.txt", carte(records, n));
        journal += commencer("data/maps/test/a");
    }

    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Enregistrement slimeClass{"slime", &makeObjet<Slime>};
    Enregistrement kingClass{"kingslime", &makeObjet<Kingslime>};
    Enregistrement canonClass{"canon", &makeObjet<Canon>};
};

TEST_F(BossRulesTest, KingSlimeFightFromTheSwitchToItsDeath)
{
    // A floor of 40 by 40 closed by walls higher than the king's charge hops.
    jouer("@ heros: id: 1 x: 20 y: 20 z: 1\n"
          "@ kingslime: id: 2 x: 14 y: 14 z: 1 t: 1 m: data/models/redslime.obj scale_mesh: 2 "
          "name: kingslime params: 11 12 13 14 15 16 17 18\n"
          "@ objet: id: 11 x: 8 y: 8 z: 1 block: 0 dessin: 0\n"
          "@ objet: id: 12 x: 8 y: 32 z: 1 block: 0 dessin: 0\n"
          "@ objet: id: 13 x: 32 y: 8 z: 1 block: 0 dessin: 0\n"
          "@ objet: id: 14 x: 32 y: 32 z: 1 block: 0 dessin: 0\n"
          "@ slime: id: 15 x: 8 y: 8 z: 1 t: 0.5\n"
          "@ slime: id: 16 x: 8 y: 32 z: 1 t: 0.5\n"
          "@ slime: id: 17 x: 32 y: 8 z: 1 t: 0.5\n"
          "@ slime: id: 18 x: 32 y: 32 z: 1 t: 0.5\n"
          "@ block: id: 50 x: 20.5 y: 2 z: 1 tx: 19 ty: 0.5 tz: 15\n"
          "@ block: id: 51 x: 20.5 y: 39 z: 1 tx: 19 ty: 0.5 tz: 15\n"
          "@ block: id: 52 x: 2 y: 20.5 z: 1 tx: 0.5 ty: 19 tz: 15\n"
          "@ block: id: 53 x: 39 y: 20.5 z: 1 tx: 0.5 ty: 19 tz: 15\n",
          40);
    ASSERT_EQ(tous<Kingslime>().size(), 1u);
    Kingslime* king = tous<Kingslime>().front();
    const std::vector<Slime*> servants = tous<Slime>();
    ASSERT_EQ(servants.size(), 4u);
    // The loader set the king up with its pattern objects.
    EXPECT_NE(journal.find("8 patterns found"), std::string::npos) << journal;
    ASSERT_EQ(king->nombrePatterns(), 8u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(king->pattern(4 + i), servants[i]);
    Objet* hero = jeu.heros();
    ASSERT_NE(hero, nullptr);
    hero->setVie(1000);

    // Until its switch, the king stays where it is with the hero near.
    frames(20);
    const Vector3D repos = king->getPos();
    frames(400);
    EXPECT_LT((king->getPos() - repos).length(), 1e-6);
    EXPECT_EQ(king->getPerformingAttack(), -1);

    // The minions are killed, then the switch starts the fight (the script
    // word "activeaggro" sends code 6).
    for (Slime* s : servants)
        s->setVie(0);
    king->specific(nullptr, 6);
    bool revenus = false, choc = false, bouge = false;
    std::vector<int> attaques;
    for (int i = 0; i < 12000 && !(revenus && choc); ++i) {
        frames(1);
        if ((king->getPos() - repos).length() > 1)
            bouge = true;
        const int a = king->getPerformingAttack();
        if (a != -1 && (attaques.empty() || attaques.back() != a))
            attaques.push_back(a);
        if (!revenus && std::all_of(servants.begin(), servants.end(), [](Slime* s) { return s->getVie() == 3; })) {
            revenus = true;
            // Each is back at its marker.
            const Vector3D marques[] = {{8, 8, 1}, {8, 32, 1}, {32, 8, 1}, {32, 32, 1}};
            for (std::size_t k = 0; k < 4; ++k) {
                Vector3D e = servants[k]->getPos() - marques[k];
                e.Z = 0;
                EXPECT_LT(e.length(), 0.5) << k;
            }
        }
        for (const Dommage& z : jeu.dommages)
            if (z.herosOrigine == -2 && z.getTaille() == king->getTaille() * 1.5)
                choc = true;
    }
    std::string suite;
    for (int a : attaques)
        suite += std::to_string(a) + " ";
    EXPECT_TRUE(bouge) << "the king hops after the hero";
    SCOPED_TRACE("attacks: " + suite + " at " + std::to_string(king->getPos().X) + " " +
                 std::to_string(king->getPos().Y) + " " + std::to_string(king->getPos().Z));
    EXPECT_TRUE(revenus) << "a cast brings the minions back";
    EXPECT_TRUE(choc) << "a leap lands with a shock";
    auto* h = dynamic_cast<Hero*>(hero);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->coups.empty()) << "the shock hurts the hero";
    for (Slime* s : servants)
        EXPECT_GT(s->getVie(), 0);

    // The killing blow: the minions die with the king; the king stays in the
    // list, shrunk, and bursts once, without being drawn.
    frames(70);  // out of the hurt window of any earlier hit
    king->perdreVie(king->getVie());
    ASSERT_LE(king->getVie(), 0);
    frames(200);
    for (Slime* s : servants)
        EXPECT_LE(s->getVie(), 0);
    EXPECT_TRUE(contient(king));
    EXPECT_EQ(king->getScaleMesh(), 0.001);
    EXPECT_TRUE(king->getAnneanti());
}

TEST_F(BossRulesTest, TurretShotsLeaveAlongTheBarrel)
{
    for (const double cap : {0.0, 45.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(cap);
        std::ostringstream l;
        l << "@ heros: id: 1 x: 3 y: 3 z: 1\n@ canon: id: 30 x: 10 y: 10 z: 1 t: 0.5 rz: " << cap
          << " sculpture: canon\n";
        jouer(l.str(), 20);
        ASSERT_EQ(tous<Canon>().size(), 1u);
        Canon* c = tous<Canon>().front();
        frames(1);
        std::vector<Objet*> tirs;
        for (Objet* o : jeu.objets)
            if (o->getType() == "rock")
                tirs.push_back(o);
        ASSERT_EQ(tirs.size(), 1u) << "the turret sees the hero and fires at once";
        Objet* r = tirs[0];
        const double a = cap * 3.141592653589793 / 180;
        const Vector3D d = r->getDir();
        EXPECT_NEAR(d.X, std::cos(a), 1e-9);
        EXPECT_NEAR(d.Y, std::sin(a), 1e-9);
        Vector3D ecart = r->getPos() - c->getPos();
        ecart.Z = 0;
        EXPECT_NEAR(std::atan2(ecart.Y, ecart.X), std::atan2(std::sin(a), std::cos(a)), 1e-6)
            << "it left along the barrel";
        EXPECT_NEAR(r->getVit().X, 0.2 * 1300 / 1200, 1e-9);
        EXPECT_EQ(r->getDamage(), 1);
        EXPECT_TRUE(r->getDestroyCol());
        EXPECT_NE(journal.find("spawn projectile"), std::string::npos);
        // The next shot waits its interval.
        frames(10);
        int n = 0;
        for (Objet* o : jeu.objets)
            n += o->getType() == "rock" ? 1 : 0;
        EXPECT_LE(n, 1);
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }
}

TEST_F(BossRulesTest, TheArenaHoldsTheKingItsMinionsAndTwoTurrets)
{
    // The arena's switches run their scripts (the fight's start, the way out).
    Enregistrement switchClass{"switch", &makeObjet<Switch>};
    Enregistrement bonusClass{"bonus", &makeObjet<Bonus>};
    std::ifstream source(std::string(ORVANE_SOURCE_DIR) + "/content/data/maps/adventure/arene.txt");
    ASSERT_TRUE(source.good());
    std::ostringstream texte;
    texte << source.rdbuf();
    dir.write("data/maps/adventure/arene.txt", texte.str());
    jeu.map = "data/maps/adventure/arene";
    testsupport::CapturedErrors capture;
    jeu.commencer();
    const std::string erreurs = capture.end();
    EXPECT_EQ(erreurs.find("unknown"), std::string::npos) << erreurs;
    EXPECT_EQ(erreurs.find("missing"), std::string::npos) << erreurs;
    EXPECT_NE(erreurs.find("8 patterns found"), std::string::npos) << erreurs;
    ASSERT_EQ(tous<Kingslime>().size(), 1u);
    Kingslime* king = tous<Kingslime>().front();
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NE(king->pattern(i), nullptr) << i;
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_NE(dynamic_cast<Slime*>(king->pattern(i)), nullptr) << i;
    EXPECT_EQ(tous<Canon>().size(), 2u);
    // The switch in front of the hero names the king as its target.
    Objet* interrupteur = jeu.repertoire.getObj(40);
    ASSERT_NE(interrupteur, nullptr);
    EXPECT_EQ(interrupteur->getType(), "switch");
    EXPECT_EQ(interrupteur->getCible(), king);
    // A teleporter leads back to the glade, and one in the glade leads here.
    bool retour = false;
    for (Objet* o : jeu.objets)
        retour = retour || (o->getType() == "teleporteur" && o->destimap == "data/maps/adventure/clairiere");
    EXPECT_TRUE(retour);
    std::ifstream clairiere(std::string(ORVANE_SOURCE_DIR) + "/content/data/maps/adventure/clairiere.txt");
    std::string ligneCarte;
    bool aller = false;
    while (std::getline(clairiere, ligneCarte))
        aller = aller || (ligneCarte.rfind("@ teleporteur:", 0) == 0 &&
                          ligneCarte.find(" destination: data/maps/adventure/arene ") != std::string::npos);
    EXPECT_TRUE(aller);
    frames(100);
    EXPECT_GT(king->getVie(), 0);

    // The way on is sealed while the king lives: its button does nothing;
    // once the king is dead the same button opens the gate to the next map.
    Objet* bouton = jeu.repertoire.getObj(41);
    Objet* grille = jeu.repertoire.getObj(55);
    ASSERT_NE(bouton, nullptr);
    ASSERT_NE(grille, nullptr);
    ASSERT_EQ(bouton->getType(), "switch");
    bouton->specific(jeu.heros(), 0);
    frames(70);
    EXPECT_TRUE(grille->getActive());
    king->setVie(0);
    bouton->specific(jeu.heros(), 0);
    EXPECT_FALSE(grille->getActive());
    bool sortie = false;
    for (Objet* o : jeu.objets)
        sortie = sortie || (o->getType() == "teleporteur" && o->destimap == "data/maps/adventure/sanctuaire");
    EXPECT_TRUE(sortie);
}

// The shipped arena in an adventure play: the king beaten there is kept in
// the save file, whose reader is unchanged, and a later play of the arena
// (a way back, a Continue) finds it and its four minions dead and out of
// play: no monster of the arena lives but its two turrets, and the gate the
// king held stays open.
TEST_F(BossRulesTest, TheKingBeatenInTheArenaStaysBeatenInTheSave)
{
    Enregistrement switchClass{"switch", &makeObjet<Switch>};
    Enregistrement bonusClass{"bonus", &makeObjet<Bonus>};
    const std::string source = std::string(ORVANE_SOURCE_DIR) + "/content/data/";
    for (const char* f : {"maps/adventure/arene.txt", "save/save1.txt"}) {
        std::ifstream in(source + f);
        ASSERT_TRUE(in.good()) << f;
        std::ostringstream texte;
        texte << in.rdbuf();
        dir.write(std::string("data/") + f, texte.str());
    }
    jeu.m_mode = "adventure";
    const auto vivants = [&] {
        std::string v;
        for (Objet* o : jeu.objets)
            if (o->getType() == "monstre" && o->getActive() && o->getVie() > 0)
                v += std::to_string(o->getId()) + " ";
        return v;
    };
    journal += commencer("data/maps/adventure/arene");
    ASSERT_EQ(tous<Kingslime>().size(), 1u);
    EXPECT_EQ(vivants(), "2 15 16 17 18 ");
    Kingslime* king = tous<Kingslime>().front();
    king->perdreVie(king->getVie());
    ASSERT_LE(king->getVie(), 0);
    Objet* bouton = jeu.repertoire.getObj(41);
    ASSERT_NE(bouton, nullptr);
    bouton->specific(jeu.heros(), 0);
    frames(150);
    EXPECT_EQ(vivants(), "");
    std::ifstream fichier("data/save/save1.txt");
    std::ostringstream texte;
    texte << fichier.rdbuf();
    const std::string save = texte.str();
    const std::size_t arene = save.find("map: data/maps/adventure/arene\n");
    const std::size_t ligne = save.find("objet: id: 2 ");
    ASSERT_NE(ligne, std::string::npos) << save;
    EXPECT_GT(ligne, arene) << save;
    EXPECT_LT(ligne, save.find("map: data/maps/adventure/sanctuaire")) << save;
    // (the slot line's last words: switched off, and the kind's flag set)
    const std::string slotRoi = save.substr(ligne, save.find('\n', ligne) - ligne);
    ASSERT_GE(slotRoi.size(), 20u) << save;
    EXPECT_EQ(slotRoi.substr(slotRoi.size() - 20), " disactive enfoncer ") << save;

    // Another play of the arena, on the save file just written.
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }
    world.setMap("");
    journal += commencer("data/maps/adventure/arene");
    ASSERT_EQ(tous<Kingslime>().size(), 1u);
    king = tous<Kingslime>().front();
    EXPECT_LE(king->getVie(), 0);
    EXPECT_FALSE(king->getActive());
    for (std::size_t i = 4; i < 8; ++i) {
        ASSERT_NE(king->pattern(i), nullptr);
        EXPECT_LE(king->pattern(i)->getVie(), 0) << i;
        EXPECT_FALSE(king->pattern(i)->getActive()) << i;
    }
    EXPECT_EQ(vivants(), "");
    std::size_t butins = 0;
    for (Objet* o : jeu.objets)
        butins += o->getType() == "bonus" ? 1 : 0;
    frames(400);
    EXPECT_EQ(vivants(), "");
    std::size_t apres = 0;
    for (Objet* o : jeu.objets)
        apres += o->getType() == "bonus" ? 1 : 0;
    EXPECT_EQ(apres, butins) << "the dead minions dropped loot again";
    Objet* porte = jeu.repertoire.getObj(55);
    ASSERT_NE(porte, nullptr);
    EXPECT_FALSE(porte->getActive()) << "the king's gate is shut again";
}

} // namespace boss_rules_test

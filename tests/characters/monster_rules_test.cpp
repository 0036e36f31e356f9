// The monster kinds in the game loop without a window: the red slime's
// split, loot dropped once, the zombie boss's rockets and the removal of
// corpses, on a fake clock.
#include "characters/Angrybird.h"
#include "characters/Bird.h"
#include "characters/Fish.h"
#include "characters/Monster.h"
#include "characters/NPC.h"
#include "characters/Statue.h"
#include "characters/Redslime.h"
#include "characters/Slime.h"
#include "characters/Zombie.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "objects/Block.h"
#include "objects/Bonus.h"
#include "objects/Decor.h"
#include "objects/Eau.h"
#include "objects/LDC.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace monster_rules_test {

using gametest::JeuFixture;
using gametest::Hero;
using gametest::Spawner;
using gametest::Enregistrement;
using gametest::carte;

class MonsterRulesTest : public JeuFixture
{
protected:
    MonsterRulesTest() : JeuFixture("monster_rules") { std::srand(42); }

    void jouer(const std::string& records)
    {
        dir.write("data/maps/test/a.txt", carte("@ heros: id: 1 x: 1 y: 1 z: 1\n" + records));
        commencer("data/maps/test/a");
    }
    int compter(const std::string& type)
    {
        return static_cast<int>(
            std::count_if(jeu.objets.begin(), jeu.objets.end(), [&](Objet* o) { return o->getType() == type; }));
    }

    // The shipped glade, copied into the test's data: true once it is there.
    bool copierLaClairiere()
    {
        std::ifstream source(std::string(ORVANE_SOURCE_DIR) + "/content/data/maps/adventure/clairiere.txt");
        if (!source.good())
            return false;
        std::ostringstream texte;
        texte << source.rdbuf();
        dir.write("data/maps/adventure/clairiere.txt", texte.str());
        return true;
    }

    // The kinds the glade holds beyond the fixture's own, for as long as it lives.
    struct Clairiere
    {
        Enregistrement npc{"npc", &makeObjet<NPC>};
        Enregistrement bird{"bird", &makeObjet<Bird>};
        Enregistrement angry{"angrybird", &makeObjet<Angrybird>};
        Enregistrement fish{"fish", &makeObjet<Fish>};
        Enregistrement statue{"statue", &makeObjet<Statue>};
        // The glade's scenery reads its own keys.
        Enregistrement block{"block", &makeObjet<Block>};
        Enregistrement eau{"eau", &makeObjet<Eau>};
        Enregistrement decor{"decor", &makeObjet<Decor>};
        Enregistrement ldc{"LDC", &makeObjet<LDC>};
        Enregistrement bonus{"bonus", &makeObjet<Bonus>};
    };

    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Enregistrement redslimeClass{"redslime", &makeObjet<Redslime>};
    Enregistrement slimeClass{"slime", &makeObjet<Slime>};
    Enregistrement monstreClass{"monstre", &makeObjet<Monster>};
    Enregistrement zombieClass{"zombie", &makeObjet<Zombie>};
};

TEST_F(MonsterRulesTest, RedSlimeSplitsDownToLevelOneFifteenInAll)
{
    jouer("@ redslime: id: 5 x: 6 y: 6 z: 1 t: 1.5\n");
    ASSERT_EQ(tous<Redslime>().size(), 1u);
    Redslime* premier = tous<Redslime>().front();
    EXPECT_EQ(premier->getType(), "monstre");
    EXPECT_EQ(premier->getLevel(), 4);

    // Kill every living red slime, one generation at a time.
    for (int generation = 0; generation < 5; ++generation) {
        for (Redslime* r : tous<Redslime>())
            if (r->getVie() > 0) {
                r->setVie(0);
                r->setPos(Vector3D(6, 6, 1));  // where they land is measured from here
            }
        std::map<Redslime*, std::vector<Redslime*>> avant;
        const std::size_t n = tous<Redslime>().size();
        frames(1);
        const std::vector<Redslime*> apres = tous<Redslime>();
        for (std::size_t i = n; i < apres.size(); i += 2) {
            Redslime* a = apres[i];
            Redslime* b = apres[i + 1];
            EXPECT_EQ(a->getLevel(), b->getLevel());
            EXPECT_GE(a->getLevel(), 1);
            // One on either side of the parent, by their new half-width.
            EXPECT_NEAR(a->getPos().X, 6 + a->getTaille().X, 1e-9);
            EXPECT_NEAR(b->getPos().X, 6 - b->getTaille().X, 1e-9);
            EXPECT_NEAR(a->getPos().Y, 6, 1e-9);
            EXPECT_TRUE(a->getDessin() && b->getDessin());
            EXPECT_EQ(a->getTailleCol().X, 0.5) << "the collision box stays 0.5";
            EXPECT_EQ(a->getVie(), 2);
        }
    }
    std::map<int, int> parNiveau;
    std::map<int, double> taille;
    for (Redslime* r : tous<Redslime>()) {
        ++parNiveau[r->getLevel()];
        taille[r->getLevel()] = r->getTaille().X;
    }
    EXPECT_EQ(tous<Redslime>().size(), 15u);
    EXPECT_EQ(parNiveau[4], 1);
    EXPECT_EQ(parNiveau[3], 2);
    EXPECT_EQ(parNiveau[2], 4);
    EXPECT_EQ(parNiveau[1], 8);
    EXPECT_NEAR(taille[3], 1.0, 1e-9);
    EXPECT_NEAR(taille[2], 2.0 / 3, 1e-9);
    EXPECT_NEAR(taille[1], 4.0 / 9, 1e-9);
    EXPECT_NE(journal.find("création d'un redslime à la position "), std::string::npos);
    for (Redslime* r : tous<Redslime>())
        EXPECT_FALSE(r->specificBool(2)) << "no permit twice, none at level 1";
}

TEST_F(MonsterRulesTest, RedSlimeFamilyIsDeadOnlyWithItsLastMember)
{
    jouer("@ redslime: id: 5 x: 6 y: 6 z: 1 t: 1.5\n");
    Redslime* premier = tous<Redslime>().front();
    premier->setVie(-3);  // overkill counts as dead
    frames(1);
    ASSERT_EQ(tous<Redslime>().size(), 3u);
    EXPECT_FALSE(premier->specificBool(3)) << "its children live";
    std::vector<Redslime*> famille = tous<Redslime>();
    for (std::size_t i = 1; i < famille.size(); ++i) {
        famille[i]->setVie(0);
        famille[i]->specificBool(2);  // spend their permits: no more splits here
    }
    EXPECT_TRUE(premier->specificBool(3));
    EXPECT_TRUE(famille[2]->specificBool(3)) << "asked of any member, the answer is the family's";
    famille[1]->setVie(1);
    EXPECT_FALSE(famille[2]->specificBool(3));
}

TEST_F(MonsterRulesTest, LootIsDroppedOnceAlsoForADestructibleMonster)
{
    jouer("@ slime: id: 5 x: 6 y: 6 z: 1\n"
          "@ slime: id: 6 x: 8 y: 8 z: 1 destr: 1\n");
    const std::vector<Slime*> slimes = tous<Slime>();
    ASSERT_EQ(slimes.size(), 2u);
    EXPECT_TRUE(slimes[1]->getDestructible());
    EXPECT_EQ(compter("bonus"), 0);
    slimes[0]->setVie(0);
    slimes[1]->setVie(0);
    frames(20);
    // A slime always drops one; the destructible one is burst and switched
    // off, but its roll is made once, not lost.
    EXPECT_EQ(compter("bonus"), 2);
    EXPECT_FALSE(slimes[1]->getActive());
    EXPECT_TRUE(slimes[0]->getActive()) << "a slime's corpse stays";
}

TEST_F(MonsterRulesTest, DeadZombieBossStopsFiringAndItsCorpseGoes)
{
    jouer("@ zombie: id: 5 x: 6 y: 6 z: 1\n");
    ASSERT_EQ(tous<Zombie>().size(), 1u);
    Zombie* z = tous<Zombie>().front();
    z->specific(nullptr, 8);
    z->setScaleMesh(1.4);
    const auto roquettes = [this] {
        return std::count_if(jeu.objets.begin(), jeu.objets.end(),
                             [](Objet* o) { return o->sculpture == "rocket"; });
    };
    frames(200, 15);  // 3000 ms
    EXPECT_EQ(roquettes(), 1);
    z->setVie(1);
    z->perdreVie(1);
    ASSERT_EQ(z->getVie(), 0);
    auto avant = roquettes();
    for (int i = 0; i < 400; ++i) {  // 6000 ms more
        frames(1);
        const auto maintenant = roquettes();
        EXPECT_LE(maintenant, avant) << "a dead boss fires no more";
        avant = maintenant;
    }
    ASSERT_EQ(tous<Zombie>().size(), 1u) << "the corpse stays 7000 ms";
    frames(70);
    EXPECT_EQ(tous<Zombie>().size(), 0u);
}

TEST_F(MonsterRulesTest, TheGladeHoldsACharacterAndEveryMonsterKind)
{
    const Clairiere clairiere;
    ASSERT_TRUE(copierLaClairiere());
    jeu.map = "data/maps/adventure/clairiere";
    testsupport::CapturedErrors capture;
    jeu.commencer();
    const std::string erreurs = capture.end();
    EXPECT_EQ(erreurs.find("unknown"), std::string::npos) << erreurs;
    EXPECT_EQ(erreurs.find("missing"), std::string::npos) << erreurs;
    std::map<std::string, int> especes;
    for (Objet* o : jeu.objets)
        if (dynamic_cast<Monster*>(o) != nullptr)
            ++especes[o->specificString(1)];
    for (const char* e : {"monstre", "slime", "redslime", "statue", "fish", "bird", "angrybird", "zombie"})
        EXPECT_EQ(especes[e], 1) << e;
    int personnages = 0;
    for (Objet* o : jeu.objets)
        if (o->getType() == "npc" && dynamic_cast<NPC*>(o) != nullptr)
            ++personnages;
    EXPECT_EQ(personnages, 2);
    // The old man asks for mushrooms.
    Objet* vieux = jeu.repertoire.getObj(20);
    ASSERT_NE(vieux, nullptr);
    EXPECT_EQ(vieux->specificString(1), "champi");
    frames(100);
}

// The glade's flag stands on the rise where the map puts it and waves there,
// alive, however long the glade is played and at any frame length. (Put
// there as an object that blocks nothing, it sank through the ground, which
// holds only what blocks, and the fall out of the world killed it.)
TEST_F(MonsterRulesTest, TheGladesFlagStandsWhereItWasPutAndLives)
{
    const Clairiere clairiere;
    ASSERT_TRUE(copierLaClairiere());
    for (const unsigned pas : {5u, 15u, 50u}) {
        SCOPED_TRACE("frames of " + std::to_string(pas) + " ms");
        jeu.map = "data/maps/adventure/clairiere";
        testsupport::CapturedErrors capture;
        if (!jeu.objets.empty())
            jeu.terminer();
        jeu.commencer();
        capture.end();
        auto* drapeau = dynamic_cast<NPC*>(jeu.repertoire.getObj(21));
        ASSERT_NE(drapeau, nullptr);
        ASSERT_EQ(drapeau->getName(), "Flag");
        const Vector3D place = drapeau->getPos();
        // The hero stays far from it: nothing but the flag's own rules move it.
        jeu.heros()->setVie(1000);
        for (int t = 0; t < 6000; t += static_cast<int>(pas)) {
            frames(1, pas);
            ASSERT_GE(drapeau->getVie(), 1) << "the flag died after " << t << " ms at z " << drapeau->getPos().Z;
        }
        EXPECT_TRUE(drapeau->getActive());
        EXPECT_GE(drapeau->getVie(), 1) << "the flag died";
        EXPECT_NEAR(drapeau->getPos().X, place.X, 1e-9);
        EXPECT_NEAR(drapeau->getPos().Y, place.Y, 1e-9);
        EXPECT_NEAR(drapeau->getPos().Z, place.Z, 0.05) << "the flag sank or rose";
        // Standing on the ground, not inside it: the ground under it is
        // within a step below its base.
        EXPECT_TRUE(jeu.grille.placeLibre(drapeau));
        Objet sonde;
        sonde.setTaille(drapeau->getTaille());
        sonde.setPos(drapeau->getPos() - Vector3D(0, 0, 0.3));
        EXPECT_FALSE(jeu.grille.placeLibre(&sonde)) << "the flag floats above the ground";
    }
}

// No monster of the glade is within reach of a hero where he comes in: at
// the map's start point (a new play of it, a death) and at each teleporter's
// arrival that leads there from another map of the adventure, none comes to
// his side while he stands still for ten seconds, whatever the random draws
// and at any frame length. (The angry bird flies a wander step's whole length
// past the point it heads for and takes a hero 15 units away; a walker
// wanders some units in ten seconds and takes a hero 10 units away.)
TEST_F(MonsterRulesTest, NoMonsterOfTheGladeComesToAHeroStandingWhereHeComesIn)
{
    const Clairiere clairiere;
    ASSERT_TRUE(copierLaClairiere());
    journaliser = false;
    // The teleporters' arrivals in the glade, as the adventure's maps give them.
    std::vector<Vector3D> arrivees;
    const std::filesystem::path adventure = std::filesystem::path(ORVANE_SOURCE_DIR) / "content/data/maps/adventure";
    for (const auto& f : std::filesystem::directory_iterator(adventure)) {
        std::ifstream in(f.path());
        std::vector<std::string> t;
        for (std::string s; in >> s;)
            t.push_back(s);
        t.push_back("@");
        bool versLaClairiere = false, teleporteur = false;
        Vector3D d;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == "@") {
                if (teleporteur && versLaClairiere)
                    arrivees.push_back(d);
                teleporteur = t[i + 1] == "teleporteur:";
                versLaClairiere = false;
                d = Vector3D();
            } else if (t[i] == "destination:") {
                versLaClairiere = t[i + 1] == "data/maps/adventure/clairiere";
            } else if (t[i] == "dx:" || t[i] == "dy:" || t[i] == "dz:") {
                (t[i] == "dx:" ? d.X : t[i] == "dy:" ? d.Y : d.Z) = std::stod(t[i + 1]);
            }
        }
    }
    // From the wood and from the arena.
    ASSERT_EQ(arrivees.size(), 2u);
    for (int k = -1; k < static_cast<int>(arrivees.size()); ++k) {
        for (const unsigned pas : {5u, 15u, 50u}) {
            for (unsigned graine = 1; graine <= 8; ++graine) {
                std::srand(graine);
                jeu.map = "data/maps/adventure/clairiere";
                testsupport::CapturedErrors capture;
                if (!jeu.objets.empty())
                    jeu.terminer();
                jeu.commencer();
                Objet* heros = jeu.heros();
                if (k >= 0)
                    heros->setPos(arrivees[static_cast<std::size_t>(k)]);
                const Vector3D arrivee = heros->getPos();
                heros->setVie(1000);
                int monstres = 0;
                for (Objet* o : jeu.objets)
                    monstres += dynamic_cast<Monster*>(o) != nullptr;
                ASSERT_GE(monstres, 8);
                // At his side: near enough to touch him.
                int venu = -1;
                std::string qui;
                for (int t = 0; t < 10000 && venu < 0; t += static_cast<int>(pas)) {
                    frames(1, pas);
                    for (Objet* o : jeu.objets)
                        if (dynamic_cast<Monster*>(o) != nullptr && o->getVie() > 0 &&
                            (o->getPos() - heros->getPos()).length() < 2.5 && venu < 0) {
                            venu = t;
                            qui = o->specificString(1) + " " + std::to_string(o->getId());
                        }
                }
                capture.end();
                EXPECT_EQ(venu, -1) << "the " << qui << " came to the hero standing at " << arrivee.X << " "
                                    << arrivee.Y << " " << arrivee.Z << " (the value: after how many ms), frames of " << pas
                                    << " ms, draws from seed " << graine;
            }
        }
    }
}

TEST_F(MonsterRulesTest, SpawnedZombieKindsAndTheirSpawnerReport)
{
    Enregistrement spawnerClass{"spawner", &makeObjet<Spawner>};
    jouer("@ spawner: id: 20 x: 5 y: 5 z: 1\n");
    Spawner* sp = nullptr;
    for (Objet* o : jeu.objets)
        if (auto* s = dynamic_cast<Spawner*>(o))
            sp = s;
    ASSERT_NE(sp, nullptr);
    const struct
    {
        const char* sorte;
        double echelle;
        double vitesse;
        int vie;
    } cas[] = {
        {"zombie", 1, 0.04, 4},       {"zombierush", 0.9, 0.1, 3}, {"zombietank", 2, 0.02, 15},
        {"zombiegiant", 7, 0.04, 50}, {"zombieboss", 1.4, 0.06, 100},
    };
    for (const auto& c : cas) {
        sp->permis = true;
        sp->sorte = c.sorte;
        frames(1);
        sp->permis = false;
        auto* z = dynamic_cast<Zombie*>(jeu.objets.back());
        ASSERT_NE(z, nullptr) << c.sorte;
        EXPECT_EQ(z->specificString(1), "zombie") << c.sorte;
        EXPECT_DOUBLE_EQ(z->getScaleMesh(), c.echelle) << c.sorte;
        EXPECT_NEAR(z->getVit().X, c.vitesse, 1e-12) << c.sorte;
        EXPECT_EQ(z->getVie(), c.vie) << c.sorte;
        EXPECT_EQ(z->getIdSpawner(), 20) << c.sorte;
        EXPECT_EQ(z->estBoss(), std::string(c.sorte) == "zombieboss") << c.sorte;
        // Carried out of the spawner's way (it makes the next one only in a
        // clear place) and held there, away from the boss's rockets, all but
        // the boss.
        const Vector3D ailleurs[] = {Vector3D(9.5, 2, 1), Vector3D(9.5, 3.5, 1), Vector3D(9.5, 5, 1),
                                     Vector3D(8, 8.5, 1)};
        if (!z->estBoss()) {
            z->setPos(ailleurs[&c - cas]);
            z->freez(true);
        }
    }
    // The boss's first rocket comes 3000 ms after its skin.
    const auto roquettes = [this] {
        return std::count_if(jeu.objets.begin(), jeu.objets.end(),
                             [](Objet* o) { return o->sculpture == "rocket"; });
    };
    // (A rocket lives from the frame that fires it; one that hits something
    // goes in the next frame's deaths step.)
    long vues = 0;
    for (int i = 0; i < 199; ++i) {
        frames(1);
        vues = std::max(vues, static_cast<long>(roquettes()));
    }
    EXPECT_EQ(vues, 0);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        vues = std::max(vues, static_cast<long>(roquettes()));
    }
    EXPECT_EQ(vues, 1);
    // Each death is reported to the spawner once (past the 500 ms guard of
    // a hit the rocket's blast may have dealt).
    frames(40);
    for (Zombie* z : tous<Zombie>()) {
        z->setVie(1);
        z->perdreVie(1);
    }
    frames(3);
    EXPECT_EQ(sp->morts, 5);
    for (Zombie* z : tous<Zombie>())
        EXPECT_EQ(z->getIdSpawner(), -1);
}

} // namespace monster_rules_test

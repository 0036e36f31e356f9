// Composite objects: the LDC file and the composite's own line, its size,
// collision through its parts, dissolving into the map, and files that try
// to make the reader recurse, explode or leave its folder.
#include "objects/LDC.h"

#include "engine/Bouton.h"
#include "engine/Texture.h"
#include "objects/Block.h"
#include "objects/Bonus.h"
#include "objects/Cone.h"
#include "objects/ObjectsTestSupport.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using objtest::lire;
using Caches = testsupport::ModelCaches;

class LDCTest : public ::testing::Test
{
protected:
    LDCTest() : dir("ldc") {}

    // Writes data/models/ldc/<nom>.txt and answers its path.
    std::string fichier(const std::string& nom, const std::string& texte)
    {
        const std::string chemin = "data/models/ldc/" + nom + ".txt";
        dir.write(chemin, texte);
        return chemin;
    }
    // A composite read from its line; what the reader said goes to log.
    std::unique_ptr<LDC> composite(const std::string& cles, std::string* log = nullptr)
    {
        return lire<LDC>("LDC", cles, &caches, log);
    }
    // How many lines of log hold what.
    static int lignes(const std::string& log, const std::string& quoi)
    {
        int n = 0;
        std::istringstream in(log);
        for (std::string l; std::getline(in, l);)
            if (l.find(quoi) != std::string::npos)
                ++n;
        return n;
    }

    objtest::ClassesDesObjets classes;
    testsupport::TempWorkDir dir;
    Caches caches;
};

TEST_F(LDCTest, SizeEnclosesEveryPartSymmetricallyFromTheBaseUp)
{
    struct Cas
    {
        const char* nom;
        std::string texte;
        Vector3D taille;
    };
    const Cas cas[] = {
        {"one block", "@ block: x: 0 y: 0 z: 0 t: 0.5\n@", Vector3D(0.5, 0.5, 0.5)},
        {"two blocks", "@ block: x: -2 t: 0.5\n@ block: x: 3 t: 0.5\n@", Vector3D(3.5, 0.5, 0.5)},
        {"below the base", "@ block: z: -1 t: 0.5\n@", Vector3D(0.5, 0.5, 0.5)},
        {"tall and wide", "@ block: x: 1 y: -1 z: 2 tx: 1 ty: 2 tz: 3\n@", Vector3D(2, 3, 4)},
    };
    for (const Cas& c : cas) {
        const std::string chemin = fichier("taille", c.texte);
        auto l = composite("ldc: " + chemin);
        EXPECT_EQ(l->getTaille(), c.taille) << c.nom;
        // The collision size keeps the line's.
        EXPECT_EQ(l->getTailleCol(), Vector3D(0.45, 0.45, 0.45)) << c.nom;
    }
}

TEST_F(LDCTest, AFileWithoutPartsKeepsTheSizeOfTheLine)
{
    const std::string chemin = fichier("vide", "@ light: x: 1 y: 2 z: 3\n@");
    std::string log;
    auto l = composite("t: 2 ldc: " + chemin, &log);
    EXPECT_FALSE(l->specificBool(2));
    EXPECT_EQ(l->getTaille(), Vector3D(2, 2, 2));
    EXPECT_EQ(lignes(log, "holds no components"), 1) << log;
}

TEST_F(LDCTest, PartsOfOtherKindsAreSkippedWithTheirKeys)
{
    const std::string chemin = fichier("mix", "@ block: x: 1 t: 0.5 text: data/textures/blue.jpg\n"
                                              "@ statue: x: 9 block: 1 t: 40\n"
                                              "@ cone: x: -1 tx: 2 block: 0\n@ ");
    auto l = composite("ldc: " + chemin);
    ASSERT_EQ(l->getComps().size(), 2u);
    EXPECT_EQ(typeid(*l->getComps()[0]), typeid(Block));
    EXPECT_EQ(typeid(*l->getComps()[1]), typeid(Cone));
    EXPECT_EQ(l->getComps()[1]->getPos().X, -1);
    // Only the blocking parts collide.
    ASSERT_EQ(l->getCompsCol().size(), 1u);
    EXPECT_EQ(l->getCompsCol()[0], l->getComps()[0]);
    EXPECT_EQ(l->specificString(1), chemin);
}

TEST_F(LDCTest, LineReadAndWrittenBack)
{
    const std::string chemin = fichier("a", "@ block: t: 0.5\n@");
    auto l = composite("id: 3 x: 1 y: 2 z: 3 rz: 90 ldc: " + chemin +
                       " env! strongest! destroycol: 1 damage: 2 vie: 4 cible: 7 dx: 1 dy: 0 dz: 2 crz: 45 "
                       "dialog: 5 scale_mesh: 3 text: data/textures/blue.jpg");
    EXPECT_EQ(l->getId(), 3u);
    EXPECT_TRUE(l->specificBool(1));
    EXPECT_TRUE(l->getStrongest());
    EXPECT_TRUE(l->getDestructible()) << "destroycol makes it destructible";
    EXPECT_EQ(l->getDialogue(), -1) << "not a key of the composite";
    EXPECT_EQ(l->getScaleMesh(), 1);
    const std::string ligne = l->ecrireObj();
    EXPECT_EQ(l->ecrireObj(), ligne);
    for (const char* k : {" ldc: data/models/ldc/a.txt", " env!", " strongest!", " destroycol: 1", " damage: 2",
                          " vie: 4", " cible: 7", " dx: 1 dy: 0 dz: 2", " crz: 45", " rz: 90",
                          " text: data/textures/blue.jpg"})
        EXPECT_NE(ligne.find(k), std::string::npos) << k << " in " << ligne;

    auto r = composite(ligne.substr(std::string("@ LDC:").size()));
    EXPECT_EQ(r->ecrireObj(), ligne);
    EXPECT_EQ(r->getComps().size(), 1u);
    EXPECT_EQ(r->getPos(), Vector3D(1, 2, 3));
}

// A file as the editor writes it (each part's own line, then "@ " and the
// light records) reads back into the same parts.
TEST_F(LDCTest, FileWrittenFromItsPartsReadsBackTheSame)
{
    const std::string chemin =
        fichier("complet", "@ block: id: 1 x: 1 y: 2 z: 0 tx: 2 ty: 1 tz: 0.5 text: data/textures/blue.jpg\n"
                           "@ bonus: id: 2 x: 0 y: 0 z: 1 bonus_type: bonus2 respawn: 5000\n"
                           "@ eau: x: 4 t: 1 mosaic: 3 dirmovx: 0.5\n"
                           "@ herbe: x: -3 tx: 2 ty: 2 tz: 0.25\n"
                           "@ cylindre: x: 2 tx: 0.5 tz: 2 bg: 8\n"
                           "@ rock: x: 3 t: 0.4\n"
                           "@ ambient: x: 1 son: data/sounds/vent.wav dmin: 2 dmax: 9 timeplay: 300\n"
                           "@ light: x: 1 y: 1 z: 1 cr: 1\n@ ");
    auto l = composite("ldc: " + chemin);
    ASSERT_EQ(l->getComps().size(), 7u);
    std::string texte;
    for (Objet* c : l->getComps())
        texte += c->ecrireObj() + "\n";
    texte += "@ ";
    const std::string copie = fichier("copie", texte);
    auto r = composite("ldc: " + copie);
    ASSERT_EQ(r->getComps().size(), l->getComps().size());
    for (std::size_t i = 0; i < l->getComps().size(); ++i) {
        EXPECT_EQ(typeid(*r->getComps()[i]), typeid(*l->getComps()[i])) << i;
        EXPECT_EQ(r->getComps()[i]->ecrireObj(), l->getComps()[i]->ecrireObj()) << i;
    }
    EXPECT_EQ(r->getTaille(), l->getTaille());
}

// The game's and the editor's loaders dissolve a composite this way.
std::vector<Objet*> dissoudre(LDC& l)
{
    std::vector<Objet*> carte;
    while (l.specificBool(2)) {
        Objet* o = l.getCible();
        if (o == nullptr)
            break;
        carte.push_back(o);
        l.specific(nullptr, 1);
    }
    return carte;
}

TEST_F(LDCTest, EnvironmentCompositeDissolvesDepthFirstAtAbsolutePlaces)
{
    const std::string dedans = fichier("dedans", "@ block: id: 7 x: 0 y: 0 z: 1\n@ LDC:\n@");
    const std::string dehors =
        fichier("dehors", "@ block: id: 5 x: 1 y: 0 z: 0\n@ LDC: x: 0 y: 2 z: 0 ldc: " + dedans + "\n@ cone: z: 3\n@");
    auto l = composite("x: 10 y: 10 z: 5 env! ldc: " + dehors);
    ASSERT_TRUE(l->specificBool(1));
    const std::vector<Objet*> carte = dissoudre(*l);
    ASSERT_EQ(carte.size(), 4u);
    EXPECT_EQ(carte[0]->getPos(), Vector3D(11, 10, 5));
    EXPECT_EQ(carte[1]->getPos(), Vector3D(10, 12, 6));
    EXPECT_EQ(carte[1]->getId(), 7u);
    // An empty nested composite is handed over itself.
    EXPECT_EQ(typeid(*carte[2]), typeid(LDC));
    EXPECT_EQ(carte[2]->getPos(), Vector3D(10, 12, 5));
    EXPECT_EQ(carte[3]->getPos(), Vector3D(10, 10, 8));
    EXPECT_FALSE(l->specificBool(2));
    EXPECT_EQ(l->getCible(), nullptr);
    l->specific(nullptr, 1);
    for (Objet* o : carte)
        delete o;
}

TEST_F(LDCTest, CollidesThroughItsBlockingPartsOrAsOneBoxWhenStrongest)
{
    const std::string chemin = fichier("mur", "@ block: x: 2 y: 0 z: 0 t: 0.5 text: data/textures/rock.jpg\n"
                                              "@ block: x: -2 y: 0 z: 0 t: 0.5 block: 0\n@");
    auto l = composite("x: 10 y: 10 z: 1 text: data/textures/blue.jpg ldc: " + chemin);
    Objet hero;
    hero.setType("heros");
    hero.setTaille(Vector3D(0.3, 0.3, 0.5));
    struct Cas
    {
        Vector3D ou;
        bool touche;
    };
    const Cas cas[] = {{{12, 10, 1}, true}, {{8, 10, 1}, false}, {{10, 10, 1}, false}, {{12, 10, 3}, false}};
    for (const Cas& c : cas) {
        hero.setPos(c.ou);
        EXPECT_EQ(hero.collision(l.get()), c.touche) << c.ou.X << " " << c.ou.Z;
        EXPECT_EQ(l->collision(&hero), c.touche);
    }
    // The parts are back where they were.
    EXPECT_EQ(l->getComps()[0]->getPos(), Vector3D(2, 0, 0));
    // The ground under the hero is the part's; the composite keeps its own look.
    hero.setPos(Vector3D(12, 10, 1));
    ASSERT_TRUE(l->collision(&hero));
    ASSERT_NE(l->getTextureSol(), nullptr);
    EXPECT_EQ(l->getTextureSol()->getChemin(), "data/textures/rock.jpg");
    EXPECT_EQ(l->getTexture()->getChemin(), "data/textures/blue.jpg");

    // Strongest: one box on the line's collision size; fireballs pass.
    auto fort = composite("x: 10 y: 10 z: 1 t: 1 strongest! ldc: " + chemin);
    hero.setPos(Vector3D(10, 10, 1));
    EXPECT_TRUE(fort->collision(&hero));
    hero.sculpture = "fireball";
    EXPECT_FALSE(fort->collision(&hero));
    EXPECT_FALSE(fort->collision(fort.get()));
}

TEST_F(LDCTest, EditorPanelAndMessages)
{
    auto l = composite("");
    std::vector<Bouton> v;
    l->setButtons(&v, true);
    ASSERT_GE(v.size(), 5u);
    EXPECT_EQ(v[0].textefinal, "destructible: 0");
    EXPECT_EQ(v[1].textefinal, "damage: 0");
    EXPECT_EQ(v[2].textefinal, "destroycol: 0");
    EXPECT_EQ(v[3].textefinal, "environment: 0");
    l->checkClicks(&v, 3);
    EXPECT_TRUE(l->specificBool(1));
    EXPECT_EQ(v[3].textefinal, "environment: 1");
    l->checkClicks(&v, 0);
    EXPECT_TRUE(l->getDestructible());

    // Code 1 with a path reads that file.
    const std::string chemin = fichier("b", "@ block: x: 1\n@ block: x: 2\n@");
    l->specific(chemin, 1);
    EXPECT_EQ(l->getComps().size(), 2u);
    EXPECT_FALSE(l->specificBool(3));
}

// An include that would loop (a file including itself, directly or through
// another file) or nest too deep is left out of the file that names it, with
// one line naming that file; every other part of every file is kept.
TEST_F(LDCTest, RefusedIncludesLeaveOutThatPartOnly)
{
    fichier("soi", "@ block: x: 1\n@ LDC: ldc: data/models/ldc/soi.txt\n@ LDC: ldc: data/models/ldc/soi.txt\n"
                   "@ cone: x: 2\n@");
    fichier("a", "@ block: x: 1\n@ LDC: ldc: data/models/ldc/b.txt\n@ cone: x: 3\n@");
    fichier("b", "@ block: y: 2\n@ LDC: ldc: data/models/ldc/a.txt\n@ herbe:\n@");
    for (int i = 0; i < 12; ++i)
        fichier("p" + std::to_string(i), "@ cone:\n@ LDC: ldc: data/models/ldc/p" + std::to_string(i + 1) + ".txt\n@");

    // What a composite holds, depth first: a part's type, "(" and ")" around a nested composite.
    const auto contenu = [](const LDC& l) {
        std::string t;
        const std::function<void(const LDC&)> parcourir = [&](const LDC& c) {
            for (const Objet* o : c.getComps()) {
                t += o->getType() + " ";
                if (const auto* n = dynamic_cast<const LDC*>(o)) {
                    t += "( ";
                    parcourir(*n);
                    t += ") ";
                }
            }
        };
        parcourir(l);
        return t;
    };
    struct Cas
    {
        const char* chemin;
        const char* parts;
        const char* rapport;  // what the one line says
        const char* dans;     // the file it names as holding the include
    };
    std::string cones;
    for (int i = 0; i < LDC::kMaxProfondeur; ++i)
        cones += i + 1 < LDC::kMaxProfondeur ? "cone LDC ( " : "cone ";
    for (int i = 0; i + 1 < LDC::kMaxProfondeur; ++i)
        cones += ") ";
    const Cas cas[] = {
        {"data/models/ldc/soi.txt", "block cone ", "includes itself", "data/models/ldc/soi.txt:2:"},
        {"data/models/ldc/a.txt", "block LDC ( block herbe ) cone ", "includes itself", "data/models/ldc/b.txt:2:"},
        {"data/models/ldc/b.txt", "block LDC ( block cone ) herbe ", "includes itself", "data/models/ldc/a.txt:2:"},
        {"data/models/ldc/p0.txt", cones.c_str(), "nests deeper", "data/models/ldc/p7.txt:2:"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.chemin);
        std::string log;
        auto l = composite(std::string("ldc: ") + c.chemin + " x: 4", &log);
        EXPECT_EQ(contenu(*l), c.parts);
        EXPECT_EQ(l->getPos().X, 4) << "the rest of the line is read";
        EXPECT_EQ(lignes(log, c.rapport), 1) << log;
        EXPECT_EQ(lignes(log, c.dans), 1) << log;
        EXPECT_EQ(l->specificString(1), c.chemin);
    }
}

// Reads that would bring too much, paths outside the composite folder and
// files that do not exist: one line says so (naming the file whose line
// gave the path), and the composite is left without parts and keeps the
// size of its line.
TEST_F(LDCTest, HostileFilesAreRefusedWithOneLine)
{
    std::string beaucoup;
    for (int i = 0; i < 5000; ++i)
        beaucoup += "@ block: x: " + std::to_string(i) + "\n";
    fichier("beaucoup", beaucoup + "@");
    // Six files each naming the next one ten times: 10^6 parts if nothing stops it.
    for (int i = 0; i < 5; ++i) {
        std::string t;
        for (int k = 0; k < 10; ++k)
            t += "@ LDC: ldc: data/models/ldc/x" + std::to_string(i + 1) + ".txt\n";
        fichier("x" + std::to_string(i), t + "@");
    }
    fichier("x5", "@ block:\n@");
    dir.write("data/maps/ailleurs.txt", "@ block:\n@");

    struct Cas
    {
        const char* chemin;
        const char* rapport;
    };
    const Cas cas[] = {
        {"data/models/ldc/beaucoup.txt", "components in one composite"},
        {"data/models/ldc/x0.txt", "components in one composite"},
        {"data/models/ldc/absent.txt", "can't open DLC file \"data/models/ldc/absent.txt\""},
        {"data/maps/ailleurs.txt", "objet.txt:1: refused path \"data/maps/ailleurs.txt\""},
        {"data/models/ldc/../../maps/ailleurs.txt", "objet.txt:1: refused path"},
        {"/etc/passwd", "objet.txt:1: refused path \"/etc/passwd\""},
    };
    for (const Cas& c : cas) {
        std::string log;
        auto l = composite(std::string("t: 1.5 ldc: ") + c.chemin + " x: 4", &log);
        EXPECT_FALSE(l->specificBool(2)) << c.chemin;
        EXPECT_EQ(l->getTaille(), Vector3D(1.5, 1.5, 1.5)) << c.chemin;
        EXPECT_EQ(l->getPos().X, 4) << c.chemin << ": the rest of the line is read";
        EXPECT_EQ(lignes(log, c.rapport), 1) << c.chemin << "\n" << log;
        EXPECT_EQ(l->specificString(1), c.chemin) << "the path is kept and written back";
    }
    // After a refusal the next composite reads normally.
    auto sain = composite("ldc: " + fichier("sain", "@ block:\n@"));
    EXPECT_EQ(sain->getComps().size(), 1u);
}

// Two files naming each other many times: each refused include is one line
// for the read, not one per occurrence.
TEST_F(LDCTest, ARefusedIncludeIsReportedOncePerRead)
{
    std::string a = "@ cone:\n", b = "@ block:\n";
    for (int i = 0; i < 10; ++i) {
        a += "@ LDC: ldc: data/models/ldc/rb.txt\n";
        b += "@ LDC: ldc: data/models/ldc/ra.txt\n";
    }
    fichier("ra", a + "@");
    fichier("rb", b + "@");
    std::string log;
    auto l = composite("ldc: data/models/ldc/ra.txt", &log);
    EXPECT_EQ(l->getComps().size(), 11u);
    EXPECT_EQ(lignes(log, "includes itself"), 1) << log;
    EXPECT_EQ(lignes(log, "99 more refused includes not shown"), 1) << log;
}

} // namespace

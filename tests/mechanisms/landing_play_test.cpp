// Where the hero lands in the game loop: an arrival, a teleport within the map,
// a map's start point and the respawn after a death never leave him inside a
// block or a cone, where he could never move again.
#include "game/Jeu.h"

#include "characters/Heros.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "mechanisms/Teleporteur.h"
#include "objects/Block.h"
#include "objects/Cone.h"
#include "progress/World.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A block 2 x 2 x 2 at (9, 4), a cone 2 x 2 x 3 at (4, 12), a teleporter at
// (2, 7) that puts what touches it at the object its target id names, one at
// (15, 15) into the cone; a floor 20 x 20.
std::string carteSolides(const std::string& heros, int cibleTeleporteur)
{
    return gametest::carte("@ heros: id: 1 " + heros +
                               "\n"
                               "@ block: id: 30 x: 9 y: 4 z: 1 tx: 1 ty: 1 tz: 1\n"
                               "@ cone: id: 31 x: 4 y: 12 z: 1 tx: 1 ty: 1 tz: 1.5\n"
                               "@ teleporteur: id: 40 x: 2 y: 7 z: 1 t: 0.5 cible: " +
                               std::to_string(cibleTeleporteur) +
                               "\n"
                               "@ teleporteur: id: 41 x: 15 y: 15 z: 1 t: 0.5 cible: 31\n",
                           20);
}

class Atterrissage : public gametest::JeuFixture
{
protected:
    Atterrissage() : JeuFixture("atterrissage")
    {
        jeu.m_mode = "adventure";
        world.mode = "adventure";
        dir.write("data/save/save1.txt", "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 2 y: 2 z: 1 moment: day rego: "
                                         "data/maps/test/a played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: "
                                         "0\nmap: data/maps/test/a\n");
    }
    void jouer(const std::string& carte)
    {
        dir.write("data/maps/test/a.txt", carte);
        ASSERT_TRUE(world.loadAll());
        commencer("data/maps/test/a");
        ASSERT_NE(jeu.heros(), nullptr);
    }
    Objet* hero() { return jeu.heros(); }
    Objet* solide(unsigned id) { return jeu.repertoire.getObj(id); }

    // The hero overlaps neither solid and stands where the grid lets him;
    // just landed, he is beside the solid he was sent into (the nearest clear
    // place).
    void verifierDegage(unsigned id, const std::string& cas, bool justeArrive = true)
    {
        SCOPED_TRACE(cas);
        Objet* s = solide(id);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(hero()->collision(solide(30))) << "inside the block";
        EXPECT_FALSE(hero()->collision(solide(31))) << "inside the cone";
        EXPECT_TRUE(jeu.grille.placeLibre(hero()));
        const Vector3D h = hero()->getPos(), p = s->getPos();
        const double ecart = std::max(std::fabs(h.X - p.X) - s->getTaille().X, std::fabs(h.Y - p.Y) - s->getTaille().Y);
        if (justeArrive) {
            EXPECT_LT(ecart, 1.0) << "landed far from where he was sent: " << h.X << " " << h.Y << " " << h.Z;
        }
    }
    // Holds the forward key for n frames, walking away from the solid id: a
    // hero not stuck moves.
    double marcher(int n, unsigned id)
    {
        const Vector3D avant = hero()->getPos();
        Vector3D loin = avant - solide(id)->getPos();
        loin.Z = 0;
        loin = loin.length() < 1e-6 ? Vector3D(1, 0, 0) : loin / loin.length();
        // The view's ground direction is (-cos a, -sin a) for the yaw a.
        jeu.camera.setAlpha(std::atan2(-loin.Y, -loin.X) * 180 / std::acos(-1.0));
        for (int i = 0; i < n; ++i) {
            hero()->setDirecteur(loin);
            hero()->nextHaut(true);
            frames(1);
        }
        hero()->setNextMove(0);
        const Vector3D apres = hero()->getPos();
        return std::hypot(apres.X - avant.X, apres.Y - avant.Y);
    }

    gametest::Enregistrement heroClass{"heros", &makeObjet<Heros>};
    gametest::Enregistrement blockClass{"block", &makeObjet<Block>};
    gametest::Enregistrement coneClass{"cone", &makeObjet<Cone>};
    gametest::Enregistrement teleClass{"teleporteur", &makeObjet<Teleporteur>};
};

TEST_F(Atterrissage, AnArrivalInsideABlockOrAConeLandsClearOfIt)
{
    jouer(carteSolides("x: 2 y: 2 z: 1", 30));
    struct Cas
    {
        const char* nom;
        unsigned id;
        Vector3D arrivee;
    };
    for (const Cas& c : {Cas{"block", 30, Vector3D(9, 4, 1)}, Cas{"cone", 31, Vector3D(4, 12, 1.2)}}) {
        ::testing::internal::CaptureStderr();
        jeu.rq("data/maps/test/a", c.arrivee, -1);
        ::testing::internal::GetCapturedStderr();
        verifierDegage(c.id, std::string("map change into the ") + c.nom);
        frames(40);
        verifierDegage(c.id, std::string("settled after the map change into the ") + c.nom, false);
        EXPECT_GT(marcher(40, c.id), 0.5) << "the hero cannot move after landing by the " << c.nom;
    }
}

TEST_F(Atterrissage, ATeleportIntoABlockOrAConeLandsClearOfIt)
{
    // The hero starts in the teleporter into the block.
    jouer(carteSolides("x: 2 y: 7 z: 1", 30));
    frames(3);
    verifierDegage(30, "teleport into the block");
    EXPECT_GT(marcher(40, 30), 0.5);
    hero()->setPos(Vector3D(15, 15, 1));
    frames(3);
    verifierDegage(31, "teleport into the cone");
    EXPECT_GT(marcher(40, 31), 0.5);
}

TEST_F(Atterrissage, AStartPointInsideAConeIsMovedClearAndTheRespawnComesBackThere)
{
    jouer(carteSolides("x: 4 y: 12 z: 1", 30));
    verifierDegage(31, "the map's start point");
    const Vector3D depart = hero()->getPos();
    frames(5);
    hero()->setVie(0);
    // Dead for 4 s, then the fade and the reload.
    frames(400);
    ASSERT_GE(hero()->getVie(), 1) << "the hero did not come back";
    verifierDegage(31, "the respawn", false);
    EXPECT_LT(std::hypot(hero()->getPos().X - depart.X, hero()->getPos().Y - depart.Y), 0.5);
    EXPECT_GT(marcher(40, 31), 0.5);
}

// The routine on its own: a clear spot stays, a spot walled in all round is
// left upwards.
TEST_F(Atterrissage, AClearSpotStaysAndAWalledSpotIsLeftUpwards)
{
    std::string murs;
    int id = 50;
    for (int x = 3; x <= 9; ++x)
        for (int y = 3; y <= 9; ++y)
            if (x != 6 || y != 6)
                murs += "@ block: id: " + std::to_string(id++) + " x: " + std::to_string(x) + " y: " +
                        std::to_string(y) + " z: 1 tx: 0.5 ty: 0.5 tz: 0.5\n";
    dir.write("data/maps/test/a.txt", gametest::carte("@ heros: id: 1 x: 1.5 y: 1.5 z: 1\n" + murs +
                                                          "@ block: id: 30 x: 6 y: 6 z: 1 tx: 0.5 ty: 0.5 tz: 0.5\n"
                                                          "@ cone: id: 31 x: 11 y: 11 z: 1\n",
                                                      12));
    ASSERT_TRUE(world.loadAll());
    commencer("data/maps/test/a");
    EXPECT_TRUE(jeu.grille.degager(hero())) << "a clear spot was left";
    EXPECT_EQ(hero()->getPos().X, 1.5);
    // Within blocks three wide all round: the nearest clear place is above them.
    hero()->setPos(Vector3D(6, 6, 1));
    EXPECT_FALSE(jeu.grille.degager(hero()));
    EXPECT_TRUE(jeu.grille.placeLibre(hero()));
    EXPECT_NEAR(hero()->getPos().X, 6, 3.6);
    EXPECT_GE(hero()->getPos().Z, 2 - 1e-9);
}

// No one stands on a monster: a hero dropped on a big monster's back slides
// off and stands on the ground beside it, at any frame rate.
TEST_F(Atterrissage, AHeroDroppedOnAMonstersBackSlidesOffIt)
{
    for (const unsigned pas : {50u, 15u, 5u}) {
        SCOPED_TRACE("frames of " + std::to_string(pas) + " ms");
        jouer(gametest::carte("@ heros: id: 1 x: 2 y: 2 z: 1\n"
                              "@ monstre: id: 60 x: 6 y: 6 z: 1 tx: 1.5 ty: 1.5 tz: 1\n",
                              12));
        Objet* monstre = solide(60);
        ASSERT_NE(monstre, nullptr);
        ASSERT_TRUE(monstre->getBlock());
        hero()->setPos(Vector3D(6.3, 6.1, 3.3));
        frames(static_cast<int>(3000 / pas), pas);
        const Vector3D h = hero()->getPos();
        EXPECT_LT(h.Z, 1.2) << "still up on the monster at " << h.X << " " << h.Y << " " << h.Z;
        EXPECT_FALSE(hero()->collision(monstre));
        jeu.terminer();
    }
}

} // namespace

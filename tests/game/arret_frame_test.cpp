// SIGTERM in the middle of a frame's moves: the moves stop at the object that
// was moving when it came, and the frame ends there, without its drawing; a
// crowd of thousands (a hostile map) would otherwise hold the end for as
// long as all of them take to move.
#include "game/Jeu.h"

#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "platform/Arret.h"

#include <gtest/gtest.h>

#include <string>

namespace arret_frame_test {

using gametest::Enregistrement;
using gametest::JeuFixture;
using gametest::carte;

// Moves of the crowd's monsters (their gravity, applied as each one moves).
int g_mouvements = 0;
// The monster that moves next asks the end, as SIGTERM's handler does.
bool g_arreterAuProchain = false;

class Pesant : public gametest::Monstre
{
public:
    void applyGravity() override
    {
        ++g_mouvements;
        if (g_arreterAuProchain)
            arret::demander();
        Objet::applyGravity();
    }
};

class ArretFrameTest : public JeuFixture
{
protected:
    ArretFrameTest() : JeuFixture("arretframe")
    {
        journaliser = false;
        g_mouvements = 0;
        g_arreterAuProchain = false;
    }
    ~ArretFrameTest() override { arret::oublier(); }

    Enregistrement heroClass{"heros", &makeObjet<gametest::Hero>};
    Enregistrement monstreClass{"monstre", &makeObjet<Pesant>};
};

TEST_F(ArretFrameTest, SigtermDuringTheMovesStopsThemAndEndsTheFrame)
{
    std::string lignes = "@ heros: id: 1 x: 2 y: 2 z: 1\n";
    for (int i = 0; i < 30; ++i)
        lignes += "@ monstre: id: " + std::to_string(10 + i) + " x: 6 y: 6 z: 3 p: 1\n";
    dir.write("data/maps/test/a.txt", carte(lignes));
    commencer("data/maps/test/a");
    frames(2);
    ASSERT_GE(g_mouvements, 60) << "the crowd moves every frame";

    g_mouvements = 0;
    g_arreterAuProchain = true;
    // A frame three steps long: the moves are played three times over.
    g_now += 45;
    const bool suite = jeu.frame();
    EXPECT_FALSE(suite);
    EXPECT_EQ(jeu.para, "quitter");
    EXPECT_EQ(g_mouvements, 1) << "the moves went on after the end was asked";
}

} // namespace arret_frame_test

// A movement key held while the view swings round the hero by itself (the
// camera's collision pass turning the eye away from a rock face or a tree's
// trunk): the key moves him the way the picture showed when it was pressed,
// in a straight line, whatever the view does meanwhile; the player's own
// turn of the mouse turns his walk as far as it moved; a new press takes the
// picture's heading of then. Played on the shipped maps by the game's loop
// on a fake clock at 10, 20 and 200 frames a second, the camera placed after
// each frame's moves as the drawing places it (no picture is made).
#include "game/LevelPlay.h"

#include "support/CapturedErrors.h"
#include "world/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace touches_tenues {

using levelplay::g_now;

class HeldKeys : public levelplay::LevelFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    HeldKeys() : LevelFixture("held-keys") {}
    unsigned pas() const { return 1000 / GetParam(); }
    int frames(int ms) const { return std::max(1, ms / static_cast<int>(pas())); }
};

double ecartCap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// The ground heading (degrees) that a key moves the hero in, the view's yaw
// being `vue`: the eye stands at that heading from him, W takes him away
// from it, S towards it, A to the picture's left, D to its right.
double capTouche(char touche, double vue)
{
    switch (touche) {
    case 'w':
        return vue + 180;
    case 's':
        return vue;
    case 'a':
        return vue - 90;
    default:
        return vue + 90;
    }
}

// A play of a map whose frames place the camera after the moves, as the
// drawing does, and follow the hero's path while a key is held.
struct Partie : levelplay::Play
{
    Partie(const std::string& carte, const std::string& mode) : Play("data/maps/" + carte, mode) {}

    void image()
    {
        testsupport::CapturedErrors capture;
        g_now += pas;
        jeu.frame();
        if (!jeu.camera.getQuest().questactive) {
            jeu.camera.viserBas(jeu.dialogue.boiteMontree(), jeu.ft);
            jeu.camera.iniPos();
            jeu.grille.adjustCam(&jeu.camera, jeu.ft);
        }
        capture.end();
    }
    void attendre(int n)
    {
        for (int i = 0; i < n; ++i)
            image();
    }
    // The mouse moved sideways by so many degrees of view (positive: to the left).
    void souris(double degres) { jeu.camera.onMouseMotion(static_cast<int>(std::lround(-degres / 0.1)), 0); }

    // Holds a key for n frames: each frame the hero walked freely he went
    // the ground heading `cap` (within kTolerance); the view's swing round
    // him is noted. With a mouse turn at frame `tourA`, the heading turns as
    // far as the mouse moved.
    struct Marche
    {
        double pire = 0;         // the farthest a free step strayed from its heading
        std::string ou;          // where it did
        double chemin = 0;       // the ground covered
        double balancement = 0;  // the most the view swung by itself from where it stood at the press
        int libresApresTour = 0;  // free steps after the mouse turn
    };
    Marche tenir(char touche, int n, double cap, int tourA = -1, double tour = 0)
    {
        struct Pas
        {
            double longueur, cap, voulu;
            bool apresTour;
            std::string ou;
        };
        std::vector<Pas> etapes;
        Marche m;
        Objet* hero = jeu.heros();
        const double ecart0 = jeu.camera.getEcartVue();
        key(touche, true);
        Vector3D avant = hero->getPos();
        for (int i = 0; i < n; ++i) {
            if (i == tourA) {
                souris(tour);
                cap += tour;
            }
            image();
            const Vector3D p = hero->getPos();
            const double l = std::hypot(p.X - avant.X, p.Y - avant.Y);
            m.chemin += l;
            m.balancement = std::max(m.balancement, ecartCap(jeu.camera.getEcartVue(), ecart0));
            // (In the frame of the mouse turn he still walks the way the
            // view sent him before it. A step up or down something is the
            // climb's: the ground's edge pushes him.)
            if (l > 0 && i != tourA && std::fabs(p.Z - avant.Z) < 1e-6) {
                std::ostringstream o;
                o << "frame " << i << " at (" << p.X << ", " << p.Y << "), the view swung "
                  << jeu.camera.getEcartVue() - ecart0;
                etapes.push_back({l, std::atan2(p.Y - avant.Y, p.X - avant.X) * 180 / M_PI, cap, tourA >= 0 && i > tourA, o.str()});
            }
            avant = p;
        }
        key(touche, false);
        // A step shorter than a free one is a solid's doing: it held him
        // back across it and he slid along it.
        double libre = 0;
        for (const Pas& s : etapes)
            libre = std::max(libre, s.longueur);
        for (const Pas& s : etapes) {
            if (!(s.longueur > 0.9 * libre))
                continue;
            m.libresApresTour += s.apresTour;
            if (ecartCap(s.cap, s.voulu) > m.pire) {
                m.pire = ecartCap(s.cap, s.voulu);
                m.ou = s.ou + ": a step at heading " + std::to_string(s.cap) + " for " + std::to_string(s.voulu);
            }
        }
        return m;
    }
};

// How far a frame's step may stray from the key's heading: a straight line.
constexpr double kTolerance = 1.5;
// The least swing of the view round him that makes a place prove anything
// (a walk bent by the view was seen curving 14 degrees over a second).
constexpr double kBalancement = 8;

// Places where the hero backs (S) into a solid and the view swings round
// him by itself as he comes to it.
struct Recul
{
    const char* carte;
    const char* mode;
    const char* quoi;
    Vector3D depart;
    double alpha;  // the player's yaw: the eye that way from him
    int ms;        // how long S is held
};

const Recul kReculs[] = {
    // The rise east of (21.5, 3): its rock face at x 23.
    {"adventure/clairiere", "adventure", "the glade's rise", Vector3D(21.5, 3, 1), 0, 2500},
    // The tree at (8, 4), its trunk under its leaves.
    {"adventure/bosquet3", "challenge", "the wood's tree", Vector3D(13, 4, 1), 180, 4000},
};

// S held into the rise or the tree backs him in a straight line while the
// view swings; then, the key let go and the view settled where it swung, W
// pressed takes the picture's new heading and keeps it while he walks out.
TEST_P(HeldKeys, BackingIntoASolidKeepsItsWayWhileTheViewSwings)
{
    for (const Recul& r : kReculs) {
        SCOPED_TRACE(r.quoi);
        Partie partie(r.carte, r.mode);
        partie.pas = pas();
        for (int i = 0; i < frames(60000) && partie.jeu.camera.getQuest().questactive; ++i)
            partie.image();
        Objet* hero = partie.jeu.heros();
        ASSERT_NE(hero, nullptr);
        hero->setPos(r.depart);
        partie.jeu.camera.setAlpha(r.alpha);
        partie.jeu.camera.setBeta(27);
        partie.attendre(frames(500));
        ASSERT_LT(ecartCap(partie.jeu.camera.getAlphaVue(), r.alpha), 1) << "the view is not the player's at the start";

        const Partie::Marche recul = partie.tenir('s', frames(r.ms), capTouche('s', partie.jeu.camera.getAlphaVue()));
        ASSERT_GT(recul.chemin, 1.0) << "S did not back him";
        ASSERT_GT(recul.balancement, kBalancement) << "the view did not swing round him while he backed";
        EXPECT_LT(recul.pire, kTolerance) << "S held bent his path: " << recul.ou;

        partie.attendre(frames(1000));
        const double vue = partie.jeu.camera.getAlphaVue();
        ASSERT_GT(ecartCap(vue, r.alpha), kBalancement) << "the view did not stay swung round him";
        const Partie::Marche sortie = partie.tenir('w', frames(1000), capTouche('w', vue));
        ASSERT_GT(sortie.chemin, 0.5) << "W did not walk him out";
        EXPECT_LT(sortie.pire, kTolerance) << "W pressed after the swing did not go the picture's way: " << sortie.ou;
    }
}

// At the tree's trunk the player turns the view a quarter turn with the
// mouse and at once holds W: the view settles round him by itself while he
// walks, his path straight; a mouse turn while W is held turns it by as far
// as the mouse moved.
TEST_P(HeldKeys, WalkingAfterAMouseTurnKeepsItsWayWhileTheViewSettles)
{
    Partie partie("adventure/bosquet3", "challenge");
    partie.pas = pas();
    for (int i = 0; i < frames(60000) && partie.jeu.camera.getQuest().questactive; ++i)
        partie.image();
    Objet* hero = partie.jeu.heros();
    ASSERT_NE(hero, nullptr);
    hero->setPos(Vector3D(9.2, 4, 1));
    partie.jeu.camera.setAlpha(180);
    partie.jeu.camera.setBeta(27);
    partie.attendre(frames(1000));

    partie.souris(90);
    partie.image();
    const double vue = partie.jeu.camera.getAlphaVue();
    const Partie::Marche marche = partie.tenir('w', frames(1500), capTouche('w', vue), frames(1000), 30);
    ASSERT_GT(marche.chemin, 1.0) << "W did not walk him";
    ASSERT_GT(marche.balancement, kBalancement) << "the view did not settle round him while he walked";
    ASSERT_GT(marche.libresApresTour, 0) << "he did not walk freely after the mouse turn";
    EXPECT_LT(marche.pire, kTolerance) << "W held after the mouse turn bent his path: " << marche.ou;
}

INSTANTIATE_TEST_SUITE_P(Cadences, HeldKeys, ::testing::Values(10u, 20u, 200u),
                         [](const ::testing::TestParamInfo<unsigned>& i) { return std::to_string(i.param) + "fps"; });

} // namespace touches_tenues

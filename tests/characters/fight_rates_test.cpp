// The rules of the king slime's fight at several frame lengths: the same
// play time gives the same punches, hops, leaps, knock-backs and shots
// whether the frames last 5, 15 or 50 ms (200, 66 and 20 frames a second),
// in the game loop without a window, on a fake clock.
#include "characters/Canon.h"
#include "characters/Heros.h"
#include "characters/Kingslime.h"
#include "characters/Slime.h"

#include "engine/Explosion.h"
#include "engine/GTemps.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/Jeu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace fight_rates_test {

using gametest::JeuFixture;
using gametest::Hero;
using gametest::Enregistrement;
using gametest::carte;

// The frame lengths played, in ms: 200, 66 and 20 frames a second.
const unsigned kPas[] = {5, 15, 50};

// A king whose next attack a test may start.
class Roi : public Kingslime
{
public:
    // Starts attack a as the action step's choice does.
    void commencer(int a)
    {
        lastattack.reset();
        performingAttack = a;
        if (a == Bond) {
            attacks[Bond].finished = false;
            attacks[Bond].cur_etape = 0;
        } else if (a == Sort) {
            attacks[Sort].cur_etape = 0;
        }
    }
};

class FightRatesTest : public JeuFixture
{
protected:
    FightRatesTest() : JeuFixture("fight_rates") { journaliser = false; }

    // A new play of a flat floor of 40 by 40 with the records, on the same
    // random draws at every frame length.
    void jouer(const std::string& records)
    {
        std::srand(42);
        t = 0;
        testsupport::CapturedErrors capture;
        if (!jeu.objets.empty())
            jeu.terminer();
        dir.write("data/maps/test/a.txt", carte(records, 40));
        jeu.map = "data/maps/test/a";
        jeu.commencer();
        capture.end();
    }
    // Plays ms of play time in frames of pas ms; the camera is placed before
    // each frame as the drawing places it. After each frame chaqueFrame gets
    // what the frame wrote on the error stream; t is the play time.
    template <class F>
    void jouerPendant(int ms, unsigned pas, F chaqueFrame)
    {
        for (int fin = t + ms; t < fin;) {
            testsupport::CapturedErrors capture;
            jeu.camera.iniPos();
            frames(1, pas);
            t += static_cast<int>(pas);
            chaqueFrame(capture.end());
        }
    }
    void jouerPendant(int ms, unsigned pas)
    {
        jouerPendant(ms, pas, [](const std::string&) {});
    }

    // Checks that times (at least nombre of them) come every periode ms:
    // each in the frame that holds its moment, so the k-th lies less than one
    // frame from the first + k * periode, however many came before it.
    static void cadence(const std::vector<int>& times, int periode, unsigned pas, std::size_t nombre)
    {
        ASSERT_GE(times.size(), nombre) << "frames of " << pas << " ms";
        for (std::size_t k = 0; k < times.size(); ++k) {
            const int prevu = times.front() + static_cast<int>(k) * periode;
            EXPECT_LT(std::abs(times[k] - prevu), static_cast<int>(pas))
                << "number " << k << " at " << times[k] << " ms, frames of " << pas << " ms";
        }
    }

    int t = 0;
    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Enregistrement slimeClass{"slime", &makeObjet<Slime>};
    Enregistrement kingClass{"kingslime", &makeObjet<Roi>};
    Enregistrement canonClass{"canon", &makeObjet<Canon>};
};

// The same with the real hero.
class FightRatesHerosTest : public FightRatesTest
{
protected:
    Heros* hero() { return dynamic_cast<Heros*>(jeu.heros()); }
    Enregistrement vraiHeros{"heros", &makeObjet<Heros>};
};

// Held, the left button punches every 460 ms of play while the hero stands:
// frames of 50 ms made it every 500 ms, frames of 15 ms every 465.
TEST_F(FightRatesHerosTest, AHeldButtonPunchesEvery460MsAtAnyFrameLength)
{
    for (const unsigned pas : kPas) {
        jouer("@ heros: id: 1 x: 20 y: 20 z: 1\n");
        ASSERT_NE(hero(), nullptr);
        jouerPendant(1500, pas);
        hero()->clicGauche();
        std::vector<int> debuts;
        bool avant = false;
        jouerPendant(9200, pas, [&](const std::string&) {
            // (no window: the end of a punch is counted as the drawing counts it)
            hero()->logiqueSansDessin();
            if (hero()->getAttack() && !avant)
                debuts.push_back(t);
            avant = hero()->getAttack();
        });
        hero()->clicGaucheUp();
        EXPECT_EQ(debuts.size(), 20u) << "frames of " << pas << " ms";
        cadence(debuts, 460, pas, 20);
    }
}

// A knock-back throws the hero away from the blow until he lands (the
// view's direction, which the camera gives him every frame, waits for the
// landing): at 0.1 a tick for the 36 ticks a rise of 0.15 keeps him up.
TEST_F(FightRatesHerosTest, AKnockedBackHeroLandsAsFarFromTheBlowAtAnyFrameLength)
{
    for (const unsigned pas : kPas) {
        jouer("@ heros: id: 1 x: 20 y: 20 z: 1\n");
        ASSERT_NE(hero(), nullptr);
        // The view looks towards the blow (west).
        jeu.camera.setAlpha(0);
        jouerPendant(1500, pas);
        const Vector3D depart = hero()->getPos();
        hero()->ejecter(depart - Vector3D(1, 0, 0));
        ASSERT_TRUE(hero()->getEjecte());
        jouerPendant(1500, pas);
        EXPECT_FALSE(hero()->getEjecte());
        const Vector3D ecart = hero()->getPos() - depart;
        EXPECT_NEAR(ecart.X, 3.6, 0.1) << "frames of " << pas << " ms";
        EXPECT_NEAR(ecart.Y, 0, 1e-9);
    }
}

// Chasing, a slime hops every 2000 ms of play; here a wall keeps it from
// the hero it chases, so no contact pauses the chase. Frames of 15 ms made
// it every 2010 ms: a minute later its hops came a third of a second late.
TEST_F(FightRatesTest, AChasingSlimeHopsEvery2000MsAtAnyFrameLength)
{
    for (const unsigned pas : kPas) {
        jouer("@ heros: id: 1 x: 24 y: 20 z: 1\n"
              "@ slime: id: 2 x: 18 y: 20 z: 1 t: 0.5\n"
              "@ block: id: 3 x: 21 y: 20 z: 1 tx: 0.5 ty: 6 tz: 1\n");
        Slime* s = tous<Slime>().front();
        jouerPendant(2500, pas);
        ASSERT_TRUE(s->getAttaque()) << "the slime chases the hero";
        std::vector<int> sauts;
        bool enVol = s->getEjecte();
        jouerPendant(60000, pas, [&](const std::string&) {
            if (s->getEjecte() && !enVol)
                sauts.push_back(t);
            enVol = s->getEjecte();
        });
        EXPECT_TRUE(s->getAttaque());
        cadence(sauts, 2000, pas, 29);
    }
}

// The king chases with a hop every 2000 ms, 1/15 unit a tick forward while
// a hop of vertical speed 0.25 keeps it up (some 60 ticks): the same hops
// land at the same places at any frame length.
TEST_F(FightRatesTest, TheKingsChaseHopsLandAtTheSamePlacesAtAnyFrameLength)
{
    std::vector<std::vector<double>> atterrissages;
    for (const unsigned pas : kPas) {
        jouer("@ heros: id: 1 x: 30 y: 20 z: 1\n"
              "@ kingslime: id: 2 x: 10 y: 20 z: 1 t: 1 name: kingslime\n");
        Roi* roi = tous<Roi>().front();
        jeu.heros()->setVie(1000);
        jouerPendant(300, pas);
        roi->specific(nullptr, 6);
        std::vector<int> sauts;
        std::vector<double> x;
        bool enVol = false;
        // (the first attack comes 6000 ms after the start)
        jouerPendant(5900, pas, [&](const std::string&) {
            if (roi->getEjecte() && !enVol)
                sauts.push_back(t);
            if (!roi->getEjecte() && enVol)
                x.push_back(roi->getPos().X);
            enVol = roi->getEjecte();
        });
        cadence(sauts, 2000, pas, 3);
        ASSERT_EQ(x.size(), 3u);
        EXPECT_NEAR(x[0] - 10, 4, 0.3) << "frames of " << pas << " ms";
        atterrissages.push_back(x);
    }
    for (std::size_t i = 1; i < atterrissages.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(atterrissages[i][k], atterrissages[0][k], 0.05) << "frames of " << kPas[i] << " ms";
}

// The leap: the king rises towards the point 25 above the hero at 0.2 a
// tick on each axis and holds about that height, hovers without moving from
// 4000 ms on, drops at 4500 ms and its landing shakes the ground there, on
// the hero. Frames of 50 ms rose past that height, sank in the hover and
// swung to and fro across the point above the hero.
TEST_F(FightRatesTest, TheKingsLeapRisesHoversAndDropsAlikeAtAnyFrameLength)
{
    for (const unsigned pas : kPas) {
        SCOPED_TRACE("frames of " + std::to_string(pas) + " ms");
        jouer("@ heros: id: 1 x: 20 y: 20 z: 1\n"
              "@ kingslime: id: 2 x: 10 y: 20 z: 1 t: 1 name: kingslime\n");
        Roi* roi = tous<Roi>().front();
        Objet* hero = jeu.heros();
        hero->setVie(1000);
        jouerPendant(300, pas);
        roi->specific(nullptr, 6);
        jouerPendant(3000, pas);
        ASSERT_FALSE(roi->getEjecte());
        roi->commencer(Kingslime::Bond);
        const double haut = hero->getPos().Z + 25;
        double zMax = 0;
        Vector3D debutSurplace, finSurplace;
        int choc = -1;
        const int debut = t;
        jouerPendant(9000, pas, [&](const std::string&) {
            zMax = std::max(zMax, roi->getPos().Z);
            if (roi->etape(Kingslime::Bond) == 1) {
                if (debutSurplace.isNull(0))
                    debutSurplace = roi->getPos();
                finSurplace = roi->getPos();
            }
            if (roi->etape(Kingslime::Bond) == 3 && choc < 0)
                choc = t - debut;
        });
        // Held within one 15 ms step (0.2 a tick) of the height.
        EXPECT_GT(zMax, haut);
        EXPECT_LE(zMax, haut + 0.2 + 1e-9);
        ASSERT_FALSE(debutSurplace.isNull(0)) << "no hover";
        EXPECT_NEAR(finSurplace.Z, debutSurplace.Z, 1e-9) << "the hover sank";
        EXPECT_GT(finSurplace.Z, haut - 0.2);
        EXPECT_NEAR(finSurplace.X, hero->getPos().X, 0.2) << "the hover is not above the hero";
        EXPECT_NEAR(finSurplace.Y, hero->getPos().Y, 0.2);
        // The drop from 25 above takes some 1.3 s.
        EXPECT_GT(choc, 5700);
        EXPECT_LT(choc, 5900);
    }
}

// A king that lands its leap or a hop on the hero's head does not pin him
// under its body: it slides off him, as a hero landed on a monster slides
// off its back, and stands on the ground beside him, the hero free to walk
// away. The king is the arena's (6 by 6, 5 high); the chase's hops come
// every 2000 ms, the next one after the look at the hero left alone.
TEST_F(FightRatesHerosTest, AKingLandedOnTheHerosHeadSlidesOffHimAtAnyFrameLength)
{
    enum Cas { Bond, Saut };
    for (const Cas cas : {Bond, Saut}) {
        for (const unsigned pas : kPas) {
            SCOPED_TRACE(std::string(cas == Bond ? "the leap" : "a chase hop") + ", frames of " +
                         std::to_string(pas) + " ms");
            // The hop of the chase carries the king 4 forward: from 4.6 away
            // its body comes down on the hero.
            jouer("@ heros: id: 1 x: 20 y: 20 z: 1\n"
                  "@ kingslime: id: 2 x: " +
                  std::string(cas == Bond ? "8" : "15.4") + " y: 20 z: 1 tx: 3 ty: 3 tz: 2.5 name: kingslime\n");
            Roi* roi = tous<Roi>().front();
            Heros* h = hero();
            ASSERT_NE(h, nullptr);
            h->setVie(1000);
            jouerPendant(300, pas);
            roi->specific(nullptr, 6);
            // The king's base rests on the hero's head.
            const auto dessus = [&] {
                const Vector3D r = roi->getPos(), p = h->getPos();
                const double tete = p.Z + 2 * h->getTailleCol().Z;
                return std::fabs(r.X - p.X) < roi->getTailleCol().X + h->getTailleCol().X &&
                       std::fabs(r.Y - p.Y) < roi->getTailleCol().Y + h->getTailleCol().Y && r.Z > tete - 0.05 &&
                       r.Z < tete + 0.1;
            };
            if (cas == Bond) {
                jouerPendant(3000, pas);
                roi->commencer(Kingslime::Bond);
            }
            // Until the king has come down on him.
            const int debut = t;
            bool surLui = false;
            while (!surLui && t - debut < 8000)
                jouerPendant(static_cast<int>(pas), pas, [&](const std::string&) { surLui = dessus(); });
            ASSERT_TRUE(surLui) << "the king never came down on the hero";
            if (cas == Bond) {
                EXPECT_EQ(roi->etape(Kingslime::Bond), 3) << "the leap has not landed";
            }
            // Left alone, the hero is soon clear of the king, on the ground
            // (before the chase's next hop).
            jouerPendant(800, pas);
            const Vector3D r = roi->getPos(), p = h->getPos();
            EXPECT_FALSE(dessus()) << "the king " << r.X << " " << r.Y << " " << r.Z << " still on the hero "
                                   << p.X << " " << p.Y << " " << p.Z;
            EXPECT_NEAR(r.Z, 1, 0.05) << "the king is not on the ground";
            EXPECT_NEAR(p.Z, 1, 0.05) << "the hero is not on the ground";
            EXPECT_FALSE(h->collision(roi));
            EXPECT_FALSE(roi->collision(h));
            // And he walks away from it (the view's ground direction is
            // (-cos a, -sin a) for the yaw a).
            const Vector3D avant = h->getPos();
            jeu.camera.setAlpha(std::atan2(r.Y - p.Y, r.X - p.X) * 180 / std::acos(-1.0));
            h->nextHaut(true);
            jouerPendant(600, pas);
            h->nextHaut(false);
            EXPECT_GT((h->getPos() - avant).length(), 1.0) << "the hero cannot walk";
        }
    }
}

// A turret with a hero in sight fires every timeEntreTir ms of play (here
// 2500): frames of 15 ms made it every 2505 ms.
TEST_F(FightRatesTest, ATurretFiresEveryTimeEntreTirAtAnyFrameLength)
{
    for (const unsigned pas : kPas) {
        jouer("@ heros: id: 1 x: 20 y: 25 z: 1\n"
              "@ canon: id: 30 x: 20 y: 20 z: 1 t: 0.5 rz: 90 timeEntreTir: 2500 spotrange: 7 "
              "sculpture: canon\n");
        jeu.heros()->setVie(100000);
        std::vector<int> tirs;
        jouerPendant(60000, pas, [&](const std::string& sortie) {
            if (sortie.find("spawn projectile") != std::string::npos)
                tirs.push_back(t);
        });
        EXPECT_EQ(tirs.size(), 24u) << "frames of " << pas << " ms";
        cadence(tirs, 2500, pas, 24);
    }
}

// The cast bursts every 500 ms of play until it ends at 4000 ms: frames of
// 15 ms made it every 510.
TEST_F(FightRatesTest, TheKingsCastBurstsEvery500MsAtAnyFrameLength)
{
    for (const unsigned pas : kPas) {
        jouer("@ heros: id: 1 x: 20 y: 20 z: 1\n"
              "@ kingslime: id: 2 x: 10 y: 20 z: 1 t: 1 name: kingslime\n");
        Roi* roi = tous<Roi>().front();
        jeu.heros()->setVie(1000);
        jouerPendant(300, pas);
        roi->specific(nullptr, 6);
        jouerPendant(3000, pas);
        ASSERT_FALSE(roi->getEjecte());
        roi->commencer(Kingslime::Sort);
        std::vector<int> bouffees;
        const int debut = t;
        // (the bursts each frame adds; the drawing would drop the ended ones)
        jeu.explosions.clear();
        jouerPendant(3950, pas, [&](const std::string&) {
            if (std::any_of(jeu.explosions.begin(), jeu.explosions.end(),
                            [](const Explosion& e) { return e.getType() == "druide"; }))
                bouffees.push_back(t - debut);
            jeu.explosions.clear();
        });
        EXPECT_EQ(roi->getPerformingAttack(), Kingslime::Sort);
        // (here the first comes at once: the burst stopwatch ran since the
        // king was made)
        cadence(bouffees, 500, pas, 8);
    }
}

} // namespace fight_rates_test

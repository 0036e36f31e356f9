// The camera survey (bench/CameraSurvey.h) over the adventure's five maps, on
// a coarser grid than the survey program's and fewer headings, the places
// players reported the camera at fault always among its samples: wherever the hero
// stands and whichever way the player turns, once the camera has settled
// with no input the picture is not filled by a surface at the eye, the view
// stands still, and the hero is in the picture, but where the game hides him
// by its rule (the eye within 0.2 of the point looked at) at a place the
// README lists under "Where the camera hides the hero". Each map is a suite
// of its own, so that each runs as a test of its own.
#include "game/LevelPlay.h"

#include "bench/CameraSurvey.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using levelplay::g_now;

// The grid's step and the headings of a turn: coarser than the survey's
// (1 unit, 8 headings), for the sanitized test build's time.
constexpr double kPasGrille = 2;
constexpr int kCaps = 4;

class CameraSurveyGl : public levelplay::LevelFixture
{
protected:
    CameraSurveyGl() : LevelFixture("camera-survey") {}

    // The whole map on the coarse grid, or (autour) the survey's own grid
    // and headings around one spot.
    void surveiller(const std::string& carte, std::function<bool(double, double)> autour = nullptr)
    {
        const std::vector<camsurvey::LieuRegle> regle =
            camsurvey::lieuxDeLaRegle(std::string(ORVANE_SOURCE_DIR) + "/README.md");
        camsurvey::Reglages reglages;
        if (!autour) {
            reglages.pas = kPasGrille;
            reglages.caps = kCaps;
        }
        reglages.colonne = autour;
        reglages.images = false;
        long echantillons = 0, fautes = 0;
        std::ostringstream liste;
        for (int etat = 0; etat < 2; ++etat) {
            levelplay::Play play("data/maps/" + carte, "challenge", true, &gltest::display());
            Jeu& jeu = play.jeu;
            ASSERT_NE(jeu.heros(), nullptr);
            if (jeu.commandesHeros() != nullptr)
                jeu.commandesHeros()->iniFairy();
            const auto frame = [&](unsigned ms) {
                testsupport::CapturedErrors capture;
                g_now += ms;
                jeu.frame();
                capture.end();
            };
            ASSERT_TRUE(camsurvey::finirOuverture(jeu, [&] { frame(15); })) << "the opening camera move never ended";
            camsurvey::Releve releve(jeu);
            ASSERT_TRUE(releve.pret()) << "no occlusion queries";
            if (etat == 1) {
                if (!releve.aDesMecanismes())
                    break;
                releve.ouvrirTout();
            }
            std::vector<double> durees;
            const auto places = releve.places(reglages);
            ASSERT_FALSE(places.empty());
            bool nomme = false;
            for (const auto& [p, nom] : places) {
                nomme = nomme || !nom.empty();
                releve.surveiller(p, nom, etat, reglages, durees, [&](camsurvey::Echantillon& e) {
                    ++echantillons;
                    bool permis = false;
                    for (const camsurvey::LieuRegle& l : regle)
                        permis = permis || l.contient(e, reglages.pas / 2);
                    if (!e.rempli() && !e.bouge() && !e.cache() && !(e.regle && !permis))
                        return;
                    if (++fautes <= 40)
                        liste << "  " << camsurvey::description(e) << "\n";
                });
                ASSERT_EQ(jeu.map, "data/maps/" + carte) << "the map changed while the hero stood at " << p.X << ", "
                                                          << p.Y << ", " << p.Z;
            }
            const bool aNommer = [&] {
                for (const camsurvey::Lieu& l : camsurvey::lieuxNommes())
                    if (carte == l.carte)
                        return true;
                return false;
            }();
            if (!autour) {
                EXPECT_EQ(nomme, aNommer) << "the named places of the map are not among its samples";
            }
        }
        EXPECT_EQ(fautes, 0) << fautes << " of " << echantillons
                             << " samples filled, moving at rest or without the hero (first 40):\n"
                             << liste.str();
        std::cout << carte << ": " << echantillons << " samples, " << fautes << " at fault" << std::endl;
    }
};

class CameraSurveyArene : public CameraSurveyGl
{
};
class CameraSurveyBosquet2 : public CameraSurveyGl
{
};
class CameraSurveyBosquet3 : public CameraSurveyGl
{
};
class CameraSurveyClairiere : public CameraSurveyGl
{
};
class CameraSurveySanctuaire : public CameraSurveyGl
{
};

TEST_F(CameraSurveyArene, TheHeroIsSeenEverywhere) { surveiller("adventure/arene"); }
TEST_F(CameraSurveyBosquet2, TheHeroIsSeenEverywhere) { surveiller("adventure/bosquet2"); }
TEST_F(CameraSurveyBosquet3, TheHeroIsSeenEverywhere) { surveiller("adventure/bosquet3"); }
TEST_F(CameraSurveyClairiere, TheHeroIsSeenEverywhere) { surveiller("adventure/clairiere"); }
TEST_F(CameraSurveySanctuaire, TheHeroIsSeenEverywhere) { surveiller("adventure/sanctuaire"); }

// In the Cave's first passage the eye, backing out at rest, went past a
// place from which the hero's body is hidden on its way to a free distance
// beyond it, was pulled in again, and so on for as long as he stood there.
class CameraSurveyCave : public CameraSurveyGl
{
};
TEST_F(CameraSurveyCave, TheViewStandsStillWhereItBacksOutPastWhatHidesHim)
{
    surveiller("challenge/3.Cave", [](double x, double y) { return std::hypot(x - 24, y - 4) <= 1.1; });
}

} // namespace

// The pause and level-complete screens in the real window, driven by pushed
// key and mouse events: their buttons, pages, switches and exits.
#include "game/Jeu.h"

#include "engine/Aldisplay.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/PresentationGl.h"
#include "engine/Settings.h"
#include "progress/World.h"
#include "world/Objet.h"
#include "online/Online.h"
#include "support/GlTestWindow.h"
#include "support/Files.h"
#include "support/StandInOpener.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void pousserTouche(SDLKey touche, bool enfoncee)
{
    SDL_Event e{};
    e.type = enfoncee ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = enfoncee ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = touche;
    SDL_PushEvent(&e);
}

// Escape pressed and let go.
void pousserEchap()
{
    pousserTouche(SDLK_ESCAPE, true);
    pousserTouche(SDLK_ESCAPE, false);
}

void pousserFermeture()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// A left click on the centred button with this label at height y (window
// fractions from the bottom), where the buttons lay it out.
void cliquer(const std::string& texte, double y)
{
    const double W = gltest::kWidth, H = gltest::kHeight;
    const double x0 = 0.5 - 13.0 * static_cast<double>(texte.size()) / (2.0 * W);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<Uint16>(x0 * W + 4);
    e.button.y = static_cast<Uint16>(H - (y * H + 10));
    SDL_PushEvent(&e);
}

void viderEvenements()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

using testsupport::lire;

class ScreensGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();
        fs::create_directories("data/fonts");
        fs::copy_file(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF", "data/fonts/estre.TTF",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(presgl::writePicture("data/textures/white.jpg", 255, 255, 255));
        // The challenge folder holds these files alone, whatever an earlier test of
        // the program copied into the shared working directory (the shipped levels).
        fs::remove_all("data/maps/challenge");
        fs::create_directories("data/maps/challenge");
        fs::create_directories("data/save");
        for (const char* nom : {"1.Grove.txt", "2.Glade.txt", "3.Rollo.txt", "2.Glade.txt.bak", "notes"})
            std::ofstream("data/maps/challenge/" + std::string(nom)) << "";
        std::ofstream("settings.txt") << gltest::kWidth << ' ' << gltest::kHeight << " 0 0 0 0";
        viderEvenements();
        jeu.aldisplay = &gltest::display();
        jeu.gtext = &textures;
        jeu.world = &world;
        jeu.gsounds = &sons;
        jeu.sortieTemps = &temps;
    }
    void TearDown() override
    {
        viderEvenements();
        jeu.terminer();
        textures.delAll();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    void jouer(const std::string& carte, const std::string& mode)
    {
        jeu.map = carte;
        jeu.m_mode = mode;
        jeu.commencer();
        ASSERT_TRUE(jeu.m_continuer);
    }

    Gtexture textures;
    World world;
    Gsounds sons;
    std::ostringstream temps;
    Online online;  // switched on by the tests of a multiplayer play
    Jeu jeu;
};

// Escape in play opens the pause screen and Escape on either of its pages
// resumes play; the key's release never reaches play afterwards to open the
// screen again. What is queued after the keys tells whether play or a pause
// screen read it: W walks the hero in play only, and the window's close
// request ends both.
TEST_F(ScreensGl, EscapeOpensPauseAndEscapeOnEitherPageResumesForGood)
{
    const struct
    {
        const char* nom;
        bool ouvre;      // Escape in play first
        bool options;    // then the options page
        bool ferme;      // Escape on the pause screen
    } cas[] = {
        {"open and resume from the main page", true, false, true},
        {"open and resume from the options page", true, true, true},
        {"a press alone in play opens nothing", false, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        jouer("data/maps/challenge/1.Grove", "perso");
        if (c.ouvre)
            pousserEchap();
        else
            pousserTouche(SDLK_ESCAPE, true);
        if (c.options)
            cliquer("Options", 0.5);
        if (c.ferme)
            pousserEchap();
        pousserTouche(SDLK_w, true);
        pousserFermeture();
        EXPECT_FALSE(jeu.frame());
        EXPECT_EQ(jeu.para, "quitter");
        ASSERT_NE(jeu.heros(), nullptr);
        EXPECT_TRUE(jeu.heros()->getNextMove()[2]) << "W did not reach play";
        viderEvenements();
        jeu.terminer();
    }
}

// Closing the pause screen hides the cursor and grabs the input again, also
// when C had let the mouse go before the pause; C then lets it go again.
TEST_F(ScreensGl, ResumingFromPauseGrabsTheMouseAgain)
{
    const auto taperC = [] {
        pousserTouche(SDLK_c, true);
        pousserTouche(SDLK_c, false);
    };
    for (const bool c : {true, false}) {
        SCOPED_TRACE(c ? "C before the pause" : "no C before the pause");
        jouer("data/maps/challenge/1.Grove", "perso");
        if (c) {
            taperC();
            ASSERT_TRUE(jeu.frame());
            ASSERT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
            ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        }
        pousserEchap();  // opens the pause screen
        cliquer("Options", 0.5);
        cliquer("Back", 0.45);
        cliquer("Resume", 0.55);
        ASSERT_TRUE(jeu.frame());
        EXPECT_EQ(jeu.para, "ras");
        EXPECT_TRUE(jeu.grab);
        EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

        // One press of C lets the mouse go from there.
        taperC();
        ASSERT_TRUE(jeu.frame());
        EXPECT_FALSE(jeu.grab);
        EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        viderEvenements();
        jeu.terminer();
    }
}

TEST_F(ScreensGl, ResumeButtonGoesOnPlaying)
{
    jouer("data/maps/challenge/1.Grove", "perso");
    cliquer("Resume", 0.55);
    jeu.pause();
    EXPECT_TRUE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "ras");
}

TEST_F(ScreensGl, MusicAndSoundSwitchesRewriteSettings)
{
    jouer("data/maps/challenge/1.Grove", "challenge");
    cliquer("Options", 0.5);
    cliquer("Music: Off", 0.5);
    cliquer("Sound: Off", 0.55);
    pousserEchap();  // Escape on the options page closes the screen directly
    jeu.pause();
    EXPECT_TRUE(sons.music);
    EXPECT_TRUE(sons.on);
    EXPECT_TRUE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "ras");
    {
        Settings s;
        ASSERT_TRUE(s.read("settings.txt"));
        EXPECT_EQ(s.musique, 1);
        EXPECT_EQ(s.son, 1);
    }
    // Off again: the file follows every switch.
    cliquer("Options", 0.5);
    cliquer("Music: On", 0.5);
    cliquer("Back", 0.45);
    cliquer("Restart", 0.45);  // the main page again, with its challenge button
    jeu.pause();
    EXPECT_FALSE(sons.music);
    Settings s;
    ASSERT_TRUE(s.read("settings.txt"));
    EXPECT_EQ(s.musique, 0);
    EXPECT_EQ(s.son, 1);
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "restart");
    EXPECT_EQ(jeu.m_nextmap, "data/maps/challenge/1.Grove");
}

TEST_F(ScreensGl, QuitGameOutsideChallengeHasNoRestart)
{
    jouer("data/maps/challenge/1.Grove", "perso");
    cliquer("Restart", 0.45);  // not on this page: nothing happens
    cliquer("Quit game", 0.4);
    jeu.pause();
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "ras");
    EXPECT_NE(jeu.m_nextmap, "data/maps/challenge/1.Grove");
}

TEST_F(ScreensGl, WindowCloseQuitsFromPause)
{
    jouer("data/maps/challenge/1.Grove", "perso");
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    jeu.pause();
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "quitter");
}

// Frames of play, each a few milliseconds long as in a real play (the frame
// factor counts whole milliseconds), until the frame-rate label is shown (or
// hidden); answers whether it came to be. The limit is only a safety net for
// a label that never comes: a busy machine draws few frames a second.
bool jouerJusquA(Jeu& jeu, bool (*etat)(const Jeu&))
{
    const auto fin = std::chrono::steady_clock::now() + testsupport::kHangLimit;
    while (std::chrono::steady_clock::now() < fin && jeu.frame()) {
        if (etat(jeu))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return etat(jeu);
}

void relacherTouche(SDLKey touche)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = touche;
    SDL_PushEvent(&e);
}

// The frame-rate label (3) hangs from the top edge (y 1): shown once it has
// started to slide down from there.
bool tauxVisible(const Jeu& jeu)
{
    const Etiquette* e = jeu.interf.etiquette(3);
    return e != nullptr && e->getActive() && e->getY() < 1.0 - 1e-9;
}

bool tauxCache(const Jeu& jeu) { return !jeu.interf.etiquette(3)->getActive(); }

// The first frames of a play are long (the GL driver warms up); a label
// slides in during its first 100 ms only, so the keys come after them.
void chauffer(Jeu& jeu)
{
    for (int i = 0; i < 5; ++i)
        jeu.frame();
}

TEST_F(ScreensGl, OnePressOfFShowsTheFrameRateInEveryPlay)
{
    jouer("data/maps/challenge/1.Grove", "perso");
    chauffer(jeu);
    relacherTouche(SDLK_f);
    ASSERT_TRUE(jouerJusquA(jeu, tauxVisible));
    EXPECT_TRUE(jeu.interf.affFPS);

    // A new play starts without it, and one press shows it again.
    jeu.terminer();
    jouer("data/maps/challenge/2.Glade", "perso");
    EXPECT_FALSE(jeu.interf.affFPS);
    EXPECT_TRUE(jouerJusquA(jeu, tauxCache));
    chauffer(jeu);
    relacherTouche(SDLK_f);
    EXPECT_TRUE(jouerJusquA(jeu, tauxVisible));
    EXPECT_TRUE(jeu.interf.affFPS);
    // One press hides it.
    relacherTouche(SDLK_f);
    EXPECT_TRUE(jouerJusquA(jeu, tauxCache));
    EXPECT_FALSE(jeu.interf.affFPS);
}

// The host's "Return to Lobby" ends the match through the objective; play
// goes on until the game loop leaves for the lobby after the objective's delay.
TEST_F(ScreensGl, ReturnToLobbyEndsTheMatchAndPlayGoesOn)
{
    jouer("data/maps/challenge/1.Grove", "host");
    jeu.online = &online;
    online.activer(true);
    online.setServeur(true);
    online.objectf.status = 1;
    cliquer("Return to Lobby", 0.4);
    jeu.pause();
    EXPECT_EQ(online.objectf.status, 2);
    EXPECT_TRUE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "ras");
    EXPECT_TRUE(jeu.frame());
    online.activer(false);
}

TEST_F(ScreensGl, PauseShowsTheTotalsAndDrawsTheButtons)
{
    jouer("data/maps/challenge/1.Grove", "perso");
    world.atotal = 12;
    // Escape is queued behind a few frames' worth of mouse moves over "Resume".
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 150;
    e.motion.y = 100;
    SDL_PushEvent(&e);
    cliquer("Options", 0.5);
    cliquer("Back", 0.45);
    pousserEchap();
    jeu.pause();
    EXPECT_TRUE(jeu.m_continuer);
    // Afterwards the gem label watches the map's count, already shown as it is.
    world.a = 0;
    EXPECT_EQ(jeu.interf.etiquette(0)->getValeur(), 0);
}

// ---- Level complete -----------------------------------------------------------------------------

TEST_F(ScreensGl, TimeTextAndNextLevel)
{
    EXPECT_EQ(Jeu::texteTempsWin(83456), "Time: 0h1m23s456ms");
    EXPECT_EQ(Jeu::texteTempsWin(3725004), "Time: 1h2m5s4ms");
    const std::vector<std::string> noms = {"3.Rollo.txt", "1.Grove.txt", "2.Glade.txt.bak", "2.Glade.txt", "x"};
    EXPECT_EQ(Jeu::niveauSuivant("data/maps/challenge/1.Grove", noms), "data/maps/challenge/2.Glade");
    EXPECT_EQ(Jeu::niveauSuivant("data/maps/challenge/2.Glade", noms), "data/maps/challenge/3.Rollo");
    EXPECT_EQ(Jeu::niveauSuivant("data/maps/challenge/3.Rollo", noms), "");
    EXPECT_EQ(Jeu::niveauSuivant("data/maps/custom/1.Grove", noms), "");
}

TEST_F(ScreensGl, NextLevelRestartAndQuit)
{
    const struct
    {
        const char* carte;
        const char* bouton;
        double y;
        const char* para;
        const char* suivante;
    } cas[] = {
        {"data/maps/challenge/1.Grove", "Next level", 0.5, "restart", "data/maps/challenge/2.Glade"},
        {"data/maps/challenge/3.Rollo", "Next level", 0.5, "ras", ""},
        {"data/maps/challenge/2.Glade", "Restart", 0.45, "restart", "data/maps/challenge/2.Glade"},
        {"data/maps/challenge/1.Grove", "Quit", 0.4, "ras", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.carte) + " " + c.bouton);
        jouer(c.carte, "challenge");
        jeu.timeWin = 83456;
        cliquer(c.bouton, c.y);
        jeu.win();
        EXPECT_FALSE(jeu.m_continuer);
        EXPECT_EQ(jeu.para, c.para);
        EXPECT_EQ(jeu.m_nextmap, c.suivante);
        jeu.terminer();
    }
}

// Escape leaves the level-complete screen for the menu when it is let go, so
// that its release does not reach the menu (where it would quit from the main
// page); the window's close request leaves the program.
TEST_F(ScreensGl, EscapeAndWindowCloseLeaveTheLevelCompleteScreen)
{
    jouer("data/maps/challenge/1.Grove", "challenge");
    pousserEchap();
    jeu.win();
    EXPECT_EQ(jeu.para, "ras");
    EXPECT_FALSE(jeu.m_continuer);
    SDL_Event reste;
    while (SDL_PollEvent(&reste))
        EXPECT_FALSE(reste.type == SDL_KEYUP && reste.key.keysym.sym == SDLK_ESCAPE) << "left for the menu";
    jeu.terminer();
    jouer("data/maps/challenge/1.Grove", "challenge");
    pousserTouche(SDLK_ESCAPE, true);  // pressed only: the screen stays
    pousserFermeture();
    jeu.win();
    EXPECT_EQ(jeu.para, "quitter");
}

// Each press of "Send score online" opens the score page once, with this
// level's figures in the address.
TEST_F(ScreensGl, SendScoreOnlineTwiceOpensTheScorePageTwice)
{
    testsupport::StandInOpener ouvreur;
    ASSERT_TRUE(ouvreur.pret());

    jouer("data/maps/challenge/1.Grove", "challenge");
    world.a = 3;
    jeu.timeWin = 4000;
    cliquer("Send score online", 0.55);
    cliquer("Send score online", 0.55);
    cliquer("Quit", 0.4);
    jeu.win();
    EXPECT_EQ(jeu.para, "ras");

    // Every opening ended: the record is whole.
    ASSERT_TRUE(testsupport::attendreQue([this] {
        jeu.suivrePageScores();
        return jeu.pagesScoresEnCours() == 0;
    })) << "an opening never ended";
    const std::vector<std::string> runs = ouvreur.runs();
    const std::string score = "score=" + std::to_string(3000 + 30000 - 4000);
    ASSERT_EQ(runs.size(), 2u) << ouvreur.record();
    for (const std::string& run : runs) {
        // One argument: the address.
        EXPECT_EQ(std::count(run.begin(), run.end(), '['), 1) << run;
        EXPECT_EQ(run.rfind("[http://", 0), 0u) << run;
        EXPECT_NE(run.find(score), std::string::npos) << run;
        EXPECT_NE(run.find("&map=1&"), std::string::npos) << run;
        EXPECT_NE(run.find("&t=4000&"), std::string::npos) << run;
    }
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace

namespace {

// Pixels of the caption's warm yellow in the upper third of the frame just drawn.
int pixelsDeLegende()
{
    const auto px = gltest::readPixels();
    int n = 0;
    for (int x = 0; x < gltest::kWidth; ++x)
        for (int y = gltest::kHeight * 2 / 3; y < gltest::kHeight; ++y) {
            const gltest::Rgb c = gltest::pixel(px, x, y);
            n += c.r > 180 && c.g > 150 && c.r - c.b > 50 ? 1 : 0;
        }
    return n;
}

} // namespace

// Where no browser opens the score page (the opener ends with a failure, as
// when none is installed), the game says so: one line of its own on the
// error stream and a caption on the screen, once however often the player
// asked; the desktop opener's own complaints stay off the game's error stream.
TEST_F(ScreensGl, AScorePageThatCannotBeOpenedIsSaidOnceOnTheScreen)
{
    std::optional<testsupport::StandInOpener> ouvreur;
    ouvreur.emplace(4);  // xdg-open's "the action failed"
    ASSERT_TRUE(ouvreur->pret());
    jouer("data/maps/challenge/1.Grove", "challenge");
    world.a = 3;
    jeu.timeWin = 4000;
    jeu.frame();
    EXPECT_EQ(pixelsDeLegende(), 0);
    jeu.sendScoreOnline(world.calculScore(jeu.timeWin));
    jeu.sendScoreOnline(world.calculScore(jeu.timeWin));
    const auto finies = [this] {
        return testsupport::attendreQue([this] {
            jeu.suivrePageScores();
            return jeu.pagesScoresEnCours() == 0;
        });
    };
    ASSERT_TRUE(finies()) << "an opening never ended";
    EXPECT_EQ(ouvreur->runs().size(), 2u) << ouvreur->record();
    EXPECT_TRUE(jeu.suivrePageScores());
    EXPECT_EQ(jeu.interf.annonce(), Jeu::kAvisPageScores);
    jeu.frame();
    EXPECT_GT(pixelsDeLegende(), 100) << "no caption on the screen";

    const std::string erreurs = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    std::size_t dits = 0;
    for (std::size_t p = 0; (p = erreurs.find("can't open the web browser for the score page", p)) != std::string::npos; ++p)
        ++dits;
    EXPECT_EQ(dits, 1u) << erreurs;
    EXPECT_EQ(erreurs.find("xdg-open"), std::string::npos) << erreurs;
    EXPECT_EQ(erreurs.find("no method available"), std::string::npos) << erreurs;

    // A new play starts without it, and a page that opens says nothing.
    jeu.terminer();
    ouvreur.emplace(0);
    ASSERT_TRUE(ouvreur->pret());
    jouer("data/maps/challenge/1.Grove", "challenge");
    jeu.sendScoreOnline(1);
    ASSERT_TRUE(finies()) << "an opening never ended";
    EXPECT_EQ(ouvreur->runs().size(), 1u) << ouvreur->record();
    EXPECT_FALSE(jeu.suivrePageScores());
    EXPECT_EQ(jeu.interf.annonce(), "");
}

#ifndef ORVANE_TESTS_GAME_LEVELPLAY_H
#define ORVANE_TESTS_GAME_LEVELPLAY_H

// Online.h first: its kill record is hidden by POSIX kill() once <signal.h>
// (which gtest brings) has been read.
#include "online/Online.h"

#include "characters/CharacterTypes.h"
#include "characters/HeroControls.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "world/Objet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// The shipped levels played by a scripted player: the game's own loop and
// object classes on the assembled pictures, models and sounds, with the
// tracked maps, dialogues and challenge file, on a fake clock. Input reaches
// the loop as SDL events, read by the loop's own key and mouse handling, in a
// program that has opened its window; without one (the unit tests, where
// the level-complete screen must not wait for a click) the movement and jump
// keys go straight to the hero, as the key handler passes them.
namespace levelplay {

using testsupport::fakeClock;
using testsupport::g_now;
inline bool avecSdl() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// One leg of a scripted run: the keys held (any of "wasd"), whether the jump
// key is pressed at the start of the leg (and again after `rejump` frames
// while it lasts, when not 0), and the number of 15 ms frames it lasts.
// Besides: the view turned by `turn` degrees at the start (the mouse moved
// sideways, positive to the left), the left button pressed every `punch`
// frames (held for three) while the leg lasts, and the use key E pressed
// and released at the start.
struct Leg
{
    std::string keys;
    int frames;
    bool jump = false;
    int rejump = 0;
    double turn = 0;
    int punch = 0;
    bool use = false;
};

class LevelFixture : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    // The assembled runtime folder's pictures, models and sounds, with the
    // tracked maps, dialogues and challenge file of the source tree and an
    // empty save folder.
    explicit LevelFixture(const std::string& dossier) : FakeClockFirst(&fakeClock, g_now, 100000), dir(dossier)
    {
        namespace fs = std::filesystem;
        const fs::path runtime = fs::path(ORVANE_RUNTIME_DIR) / "data";
        const fs::path content = fs::path(ORVANE_SOURCE_DIR) / "content" / "data";
        fs::create_directories("data");
        for (const fs::directory_entry& e : fs::directory_iterator(runtime)) {
            const std::string name = e.path().filename().string();
            if (name != "maps" && name != "challenge.txt" && name != "save" && name != "dialogs")
                fs::create_symlink(e.path(), fs::path("data") / name);
        }
        fs::create_directories("data/save");
        fs::copy(content / "maps", "data/maps", fs::copy_options::recursive);
        fs::copy_file(content / "challenge.txt", "data/challenge.txt");
        fs::create_symlink(content / "dialogs", "data/dialogs");
        std::ofstream("settings.txt") << "800 600 0 0 0 0\n";

        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
        SDL_Event vide;
        while (avecSdl() && SDL_PollEvent(&vide)) {
        }
    }
    ~LevelFixture() override
    {
        // The factory back as the test program starts: other tests expect its
        // plain objects, or give the names classes of their own.
        for (const std::string& n : fTypeNames())
            registerFType(n, nullptr);
    }

    testsupport::TempWorkDir dir;
};

// A play of one map in a mode, as the menu starts it. With models, the
// model cache is wired too (the monsters' meshes, the hero's animated set);
// with a window, the play draws in it (the mouse left free).
struct Play
{
    Play(const std::string& map, const std::string& mode, bool modeles = false, Aldisplay* fenetre = nullptr)
    {
        if (fenetre != nullptr) {
            jeu.aldisplay = fenetre;
            jeu.grab = false;
        }
        jeu.gtext = &textures;
        if (modeles) {
            models.setGtext(&textures);
            models.initialiser();
            jeu.models = &models;
        }
        jeu.world = &world;
        jeu.sortieTemps = &ligne;
        jeu.m_mode = mode;
        world.mode = mode;
        world.fichier_save = "data/save/save1.txt";
        jeu.map = map;
        testsupport::CapturedErrors capture;
        jeu.commencer();
        diagnostics = capture.end();
    }
    ~Play()
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
        models.delAll();
        textures.delAll();
    }
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    static void push(const SDL_Event& e) { EXPECT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 0); }
    static SDLKey sdlKey(char c)
    {
        switch (c) {
        case 'w':
            return SDLK_w;
        case 'a':
            return SDLK_a;
        case 's':
            return SDLK_s;
        case 'd':
            return SDLK_d;
        case 'e':
            return SDLK_e;
        default:
            return SDLK_SPACE;
        }
    }
    // A key pressed or released, as the keyboard gives it.
    void key(char c, bool down)
    {
        if (!avecSdl()) {
            direct(c, down);
            return;
        }
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sdlKey(c);
        push(e);
    }
    // What the key handler does with a movement or jump key of a living hero.
    void direct(char c, bool down)
    {
        Objet* hero = jeu.heros();
        if (hero == nullptr || hero->getVie() <= 0)
            return;
        if (c == 'w')
            hero->nextHaut(down);
        else if (c == 'a')
            hero->nextGauche(down);
        else if (c == 's')
            hero->nextBas(down);
        else if (c == 'd')
            hero->nextDroite(down);
        else if (c == ' ' && down && jeu.commandesHeros() != nullptr)
            jeu.commandesHeros()->jump();
    }
    static void button(Uint8 b, bool down)
    {
        EXPECT_TRUE(avecSdl()) << "the mouse needs the event queue";
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.type = e.type;
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    // The mouse moved sideways by so many degrees of view (positive: to the left).
    void turn(double degres)
    {
        EXPECT_TRUE(avecSdl()) << "the mouse needs the event queue";
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.type = e.type;
        e.motion.xrel = static_cast<Sint16>(-degres / 0.1);
        push(e);
    }

    // One frame of `pas` ms (15 unless a test plays at another rate).
    // Without a window the frame draws nothing; the camera is placed behind
    // the hero as the drawing places it, which gives the hero the direction
    // the movement keys follow.
    void frame()
    {
        g_now += pas;
        jeu.camera.iniPos();
        jeu.frame();
    }

    // Plays the legs until done() answers true; answers whether it did.
    // With trace, the hero's place and counters every 20 frames on stdout.
    bool run(const std::vector<Leg>& legs, const std::function<bool()>& done, bool trace)
    {
        testsupport::CapturedErrors capture;
        bool fini = false;
        for (const Leg& leg : legs) {
            if (leg.turn != 0)
                turn(leg.turn);
            if (leg.use) {
                EXPECT_TRUE(avecSdl()) << "the use key needs the event queue";
                key('e', true);
                key('e', false);
            }
            for (char c : leg.keys)
                key(c, true);
            for (int i = 0; i < leg.frames && !(fini = done()); ++i) {
                if ((i == 0 && leg.jump) || (leg.rejump > 0 && i > 0 && i % leg.rejump == 0)) {
                    key(' ', true);
                    key(' ', false);
                }
                if (leg.punch > 0 && i % leg.punch == 0)
                    button(SDL_BUTTON_LEFT, true);
                if (leg.punch > 0 && i % leg.punch == 3)
                    button(SDL_BUTTON_LEFT, false);
                frame();
                ++frames;
                if (trace && frames % 20 == 0 && jeu.heros() != nullptr) {
                    const Vector3D p = jeu.heros()->getPos();
                    std::cout << "frame " << frames << " " << jeu.map << " pos " << p.X << " " << p.Y << " "
                              << p.Z << " life " << jeu.heros()->getVie() << " gems " << world.a << " drops "
                              << world.b << " mush " << world.c << std::endl;
                }
            }
            if (leg.punch > 0)
                button(SDL_BUTTON_LEFT, false);
            for (char c : leg.keys)
                key(c, false);
            if (fini)
                break;
        }
        capture.end();
        return fini || done();
    }

    Gtexture textures;
    Gmodel models;
    World world;
    std::ostringstream ligne;
    Jeu jeu;
    std::string diagnostics;
    int frames = 0;
    unsigned pas = 15;
};

} // namespace levelplay

#endif

#ifndef ORVANE_TESTS_GAME_GAMELOOPFIXTURE_H
#define ORVANE_TESTS_GAME_GAMELOOPFIXTURE_H

// Online.h first: its kill record is hidden by POSIX kill() once <signal.h>
// (which gtest brings) has been read.
#include "online/Online.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "support/CapturedErrors.h"
#include "support/DummyVideo.h"
#include "support/FakeClock.h"
#include "support/TempWorkDir.h"
#include "world/Objet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

// The game loop without a window, in a temporary working folder, on a fake
// clock that starts at 100000 ms: the textures, the world record and the
// timing line are the fixture's own, and the play is ended after each test.
//
// With journaliser set, what the start of a play and the frames write to
// stderr is caught: frames() adds it to journal and commencer() returns it.
// Without it nothing is caught, so a test may catch that output itself.
class JeuFixture : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    explicit JeuFixture(const std::string& dossier) : FakeClockFirst(&horloge, g_now, 100000), dir(dossier)
    {
        jeu.gtext = &textures;
        jeu.world = &world;
        jeu.sortieTemps = &ligne;
        world.fichier_save = "data/save/save1.txt";
        dir.write("data/save/.keep", "");
    }
    // Ends the play while the test's own members (its type registrations
    // among them) are still there.
    void TearDown() override
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
        textures.delAll();
    }

    // Starts a play on the map file nom (without ".txt").
    std::string commencer(const std::string& nom)
    {
        jeu.map = nom;
        if (!journaliser) {
            jeu.commencer();
            return {};
        }
        testsupport::CapturedErrors capture;
        jeu.commencer();
        return capture.end();
    }
    // n frames of pas ms each.
    void frames(int n, unsigned pas = 15)
    {
        const auto jouerFrames = [&] {
            for (int i = 0; i < n; ++i) {
                g_now += pas;
                jeu.frame();
            }
        };
        if (!journaliser) {
            jouerFrames();
            return;
        }
        testsupport::CapturedErrors capture;
        jouerFrames();
        journal += capture.end();
    }
    // The objects of the play of class T, in their order.
    template <class T>
    std::vector<T*> tous()
    {
        std::vector<T*> v;
        for (Objet* o : jeu.objets)
            if (auto* t = dynamic_cast<T*>(o))
                v.push_back(t);
        return v;
    }
    bool contient(Objet* o) const { return std::find(jeu.objets.begin(), jeu.objets.end(), o) != jeu.objets.end(); }

public:
    // The fake clock's time in ms.
    inline static unsigned& g_now = testsupport::g_now;
    static unsigned horloge() { return g_now; }

protected:
    bool journaliser = true;
    testsupport::TempWorkDir dir;
    Gtexture textures;
    World world;
    std::ostringstream ligne;
    std::string journal;
    Jeu jeu;
};

// The same with SDL's event queue and no window (the dummy video driver), for
// tests that push keys for the loop to read; each test starts on an empty queue.
class JeuSdlFixture : public JeuFixture
{
protected:
    static void SetUpTestSuite() { testsupport::startDummyVideo(); }
    static void TearDownTestSuite() { testsupport::stopDummyVideo(); }

    explicit JeuSdlFixture(const std::string& dossier) : JeuFixture(dossier)
    {
        SDL_Event vide;
        while (SDL_PollEvent(&vide)) {
        }
    }

    // The use key E, pressed and released, read by one keyboard pass of the loop.
    void toucheE()
    {
        for (bool bas : {true, false}) {
            SDL_Event e{};
            e.type = bas ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.type = e.type;
            e.key.state = bas ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = SDLK_e;
            ASSERT_EQ(SDL_PushEvent(&e), 0);
        }
        testsupport::CapturedErrors capture;
        jeu.checkKeyboard();
        capture.end();
    }
};

} // namespace gametest

#endif

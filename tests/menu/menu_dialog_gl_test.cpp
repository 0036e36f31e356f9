// The menu's entry dialogs in the test window, fed with queued SDL events, and
// what the video page's "Apply" leaves for the next menu run.

#include "menu/Menu.h"

#include "engine/Aldisplay.h"
#include "engine/Gsounds.h"
#include "engine/PresentationGl.h"
#include "online/Chat.h"
#include "support/GlTestWindow.h"
#include "support/HangLimit.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

SDL_Event keyUp(SDLKey k)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event keyDown(SDLKey k, Uint16 unicode = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.unicode = unicode;
    return e;
}

SDL_Event leftRelease(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// A release on the text of a dialog button placed at window fractions (fx, fy).
SDL_Event clickAt(double fx, double fy)
{
    return leftRelease(static_cast<int>(fx * gltest::kWidth) + 3,
                       gltest::kHeight - static_cast<int>(fy * gltest::kHeight) - 6);
}

void push(std::vector<SDL_Event> events)
{
    for (SDL_Event& e : events)
        ASSERT_EQ(SDL_PushEvent(&e), 0);
}

class MenuDialogGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories("data/fonts");
        fs::copy_file(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF", "data/fonts/estre.TTF",
                      fs::copy_options::overwrite_existing);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        testing::internal::CaptureStderr();
        menu.aldisplay = &gltest::display();
        menu.chat = &chat;
        menu.firstIniButton(Menu::kMain, "");
        menu.setContinuer(true);
    }
    void TearDown() override
    {
        log = testing::internal::GetCapturedStderr();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glDisable(GL_LIGHTING);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    Chat chat;
    Menu menu;
    std::string log;
};

TEST_F(MenuDialogGl, NumberDialogTable)
{
    const SDL_Event ok = clickAt(0.45, 0.6);
    const SDL_Event cancel = clickAt(0.5, 0.6);
    const struct {
        const char* name;
        int start;
        std::vector<SDL_Event> events;
        int result;
    } cases[] = {
        {"keypad 2, Backspace twice, OK", 15, {keyUp(SDLK_KP2), keyUp(SDLK_BACKSPACE), keyUp(SDLK_BACKSPACE), ok}, 1},
        {"keypad 2 then OK", 15, {keyUp(SDLK_KP2), ok}, 152},
        {"keypad 7 then Escape", 15, {keyUp(SDLK_KP7), keyUp(SDLK_ESCAPE)}, 15},
        {"keypad 7 then Cancel", 15, {keyUp(SDLK_KP7), cancel}, 15},
        {"negative start", -1, {keyUp(SDLK_KP5), ok}, -5},
        {"negative start, Backspace", -7, {keyUp(SDLK_BACKSPACE), ok}, 0},
        {"main keyboard digits, Return and presses do nothing", 3,
         {keyUp(SDLK_4), keyUp(SDLK_RETURN), keyDown(SDLK_KP1), ok}, 3},
        {"a release beside the buttons does nothing", 8,
         {keyUp(SDLK_KP0), leftRelease(5, 5), clickAt(0.1, 0.3), ok}, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        push(c.events);
        EXPECT_EQ(menu.entrerNombre(c.start), c.result);
        EXPECT_TRUE(menu.continuer());
    }
}

TEST_F(MenuDialogGl, NumberDialogCloseRequestEndsTheMenuAsAQuit)
{
    push({keyUp(SDLK_KP9), quit()});
    EXPECT_EQ(menu.entrerNombre(42), 42);
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "quitter");
}

// The frame last shown, read from the window.
std::vector<unsigned char> frontBuffer()
{
    glReadBuffer(GL_FRONT);
    std::vector<unsigned char> px = gltest::readPixels();
    glReadBuffer(GL_BACK);
    return px;
}

bool green(const gltest::Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 20; }

// Called from another thread while a dialog runs: returns once the dialog's
// loop has taken a marker event off the queue twice, so a whole pass of the
// loop, its drawing included, lies between. The limit only stops a hung
// test.
void waitForADrawnFrame()
{
    for (int pass = 0; pass < 2; ++pass) {
        SDL_Event marker{};
        marker.type = SDL_USEREVENT;
        SDL_PushEvent(&marker);
        const auto limit = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        SDL_Event seen;
        while (SDL_PeepEvents(&seen, 1, SDL_PEEKEVENT, SDL_EVENTMASK(SDL_USEREVENT)) > 0 &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(MenuDialogGl, NumberDialogDrawsOkAndCancelApartAtTheirPlaces)
{
    // The dialog draws its frames until a click arrives from elsewhere, once
    // it has drawn one.
    std::thread clicker([] {
        waitForADrawnFrame();
        SDL_Event e = clickAt(0.5, 0.6);
        SDL_PushEvent(&e);
    });
    const int got = menu.entrerNombre(7);
    clicker.join();
    EXPECT_EQ(got, 7);
    const std::vector<unsigned char> px = frontBuffer();

    // Columns of the band of the two buttons that hold their green text.
    const int base = static_cast<int>(0.6 * gltest::kHeight);
    std::vector<int> columns;
    for (int x = 0; x < gltest::kWidth; ++x)
        for (int y = base - 4; y < base + 14; ++y)
            if (green(gltest::pixel(px, x, y))) {
                columns.push_back(x);
                break;
            }
    ASSERT_FALSE(columns.empty());
    const int okStart = static_cast<int>(0.45 * gltest::kWidth);
    const int cancelStart = static_cast<int>(0.5 * gltest::kWidth);
    EXPECT_GE(columns.front(), okStart - 1);
    // Something of "OK" before "Cancel", then empty columns, then "Cancel" from its place on.
    int lastOk = -1, firstCancel = -1;
    for (int x : columns) {
        if (x < cancelStart)
            lastOk = x;
        else if (firstCancel < 0)
            firstCancel = x;
    }
    ASSERT_GE(lastOk, okStart);
    ASSERT_GE(firstCancel, cancelStart);
    EXPECT_GE(firstCancel - lastOk, 3) << "OK ends at " << lastOk << ", Cancel starts at " << firstCancel;
    EXPECT_GT(columns.back(), firstCancel + 15) << "Cancel is wider than a letter";
}

TEST_F(MenuDialogGl, TextDialogTypesEditsAndConfirmsWithReturn)
{
    // Return confirms only once it has been released since its last press.
    push({keyDown(SDLK_a, 'a'), keyDown(SDLK_b, 'b'), keyUp(SDLK_BACKSPACE), keyUp(SDLK_ESCAPE),
          keyDown(SDLK_LEFT), keyDown(SDLK_x, 'x'), keyUp(SDLK_RETURN), keyDown(SDLK_RETURN)});
    EXPECT_EQ(menu.entrerString("Or"), "Orxa");
    EXPECT_FALSE(menu.entreeAnnulee());
    EXPECT_FALSE(chat.boxOpened());
    EXPECT_TRUE(menu.continuer());
}

TEST_F(MenuDialogGl, ASecondTextDialogConfirmsWithItsFirstReturnWhenTheMenuSawTheRelease)
{
    // The release of the first entry's Return reaches the menu, once the box
    // is closed, as it does when it comes a frame after the press; the chat's
    // own dialog holds none. The page is not the lobby.
    push({keyDown(SDLK_RETURN)});
    EXPECT_EQ(menu.entrerString("Orvane"), "Orvane");
    ASSERT_FALSE(chat.boxOpened());
    menu.handleEvent(keyUp(SDLK_RETURN));

    push({keyDown(SDLK_2, '2'), keyDown(SDLK_RETURN)});
    // Should the Return be ignored, a close request ends the entry a while
    // later; queued behind the Return, it can never come first.
    std::thread secours([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        SDL_Event e = quit();
        SDL_PushEvent(&e);
    });
    EXPECT_EQ(menu.entrerString("127.0.0."), "127.0.0.2");
    EXPECT_FALSE(menu.entreeAnnulee()) << "the first Return did not confirm";
    secours.join();
}

TEST_F(MenuDialogGl, TextDialogCloseRequestCancelsTheEntryAndTheMenuGoesOn)
{
    push({keyDown(SDLK_z, 'z'), quit()});
    menu.entrerString("Orva");
    EXPECT_TRUE(menu.entreeAnnulee());
    EXPECT_FALSE(chat.boxOpened());
    EXPECT_TRUE(menu.continuer());
}

TEST_F(MenuDialogGl, ApplyLoadsTheDialogueFontAndTheSkyPicturesAgainInTheNextRun)
{
    for (const char* face : {"back", "bottom", "top"})
        ASSERT_TRUE(presgl::writePicture(std::string("data/skybox/Grove/") + face + ".png", 40, 80, 230));
    Skybox& sky = menu.getSkybox();
    sky.active("Grove");
    sky.initialiser(gltest::kWidth, gltest::kHeight, nullptr);
    ASSERT_TRUE(sky.isLoaded());
    ASSERT_TRUE(menu.getDialogue().fontLoaded());

    menu.iniButtons(Menu::kVideo, "");
    const Bouton* apply = nullptr;
    for (const Bouton& b : menu.getBoutons())
        if (b.texte == "Apply")
            apply = &b;
    ASSERT_NE(apply, nullptr);
    menu.checkClicks(static_cast<int>(apply->m_x * gltest::kWidth) + 3,
                     gltest::kHeight - static_cast<int>(apply->m_y * gltest::kHeight) - 6, "gauche");
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "");
    EXPECT_TRUE(menu.wantsVideoSwitch());
    EXPECT_FALSE(sky.isLoaded());
    EXPECT_FALSE(menu.getDialogue().fontLoaded());

    // The next run's set-up loads the dialogue's font again.
    menu.firstIniButton(Menu::kMain, "");
    EXPECT_TRUE(menu.getDialogue().fontLoaded());
}

TEST_F(MenuDialogGl, ARunPlacesTheListenerWithTheSoundAxesUpAndEndsOnACloseRequest)
{
    Gsounds sounds;
    menu.gsounds = &sounds;
    std::ofstream("settings.txt") << "wide tall 0 0 1 0";
    push({quit()});
    EXPECT_EQ(menu.jouer(), "quitter");
    const Vector3D up = sounds.getUp();
    EXPECT_EQ(up.X, 0);
    EXPECT_EQ(up.Y, 1);
    EXPECT_EQ(up.Z, 0);
    const Vector3D at = sounds.getListener();
    EXPECT_EQ(at.X + at.Y + at.Z, 0);
    // The sound switch of the file is on whatever its first four values hold.
    EXPECT_TRUE(sounds.isOn());
    EXPECT_FALSE(sounds.isMusicOn());
    std::remove("settings.txt");
    menu.gsounds = nullptr;
}

} // namespace

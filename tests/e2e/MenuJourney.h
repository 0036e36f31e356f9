#ifndef ORVANE_TESTS_E2E_MENUJOURNEY_H
#define ORVANE_TESTS_E2E_MENUJOURNEY_H

// Driving the front end as a player does: clicks on the menu's buttons, each
// confirmed by the diagnostic line the menu writes when it acts.

#include "support/GameProcess.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace orvane::test {

// The game loads its sounds when a play starts, which takes long on a busy
// machine: the limit only stops a hung game.
inline constexpr Timeout kSlow{testsupport::kHangLimit};

// Something lit and more than one flat colour: a frame was drawn and shown.
inline bool frameDrawn(const Image& image)
{
    const MeanColour m = image.mean();
    return !image.allBlack() && m.r + m.g + m.b > 60 && image.notBlank(8);
}

// The line the menu writes when it shows page n.
inline std::string page(int n) { return "menu: page " + std::to_string(n) + ","; }

// Clicks the text of a menu button placed at window fractions (fx, fy) from
// the bottom-left corner, on a window of the given size.
inline bool clickButton(GameProcess& game, WindowSize size, double fx, double fy)
{
    const int x = static_cast<int>(fx * size.width) + 12;
    const int y = size.height - static_cast<int>(fy * size.height) - 8;
    return game.click(x, y);
}

// Waits (up to tenths of 50 ms: by default the hang limit's worth) until at
// least n lines of the error stream hold text.
inline bool waitForCount(GameProcess& game, const std::string& text, int n,
                         int tenths = static_cast<int>(std::chrono::milliseconds(testsupport::kHangLimit).count() / 50))
{
    for (int i = 0; i < tenths; ++i) {
        if (game.countLines(Stream::Err, text) >= n)
            return true;
        if (!game.running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A click that lands where the next screen has nothing (the middle of the
// menu's main page) may be sent again every 20 s until the game answers: a
// slow answer then costs a few clicks more, never the verdict. So many fill
// the hang limit.
inline constexpr int kHarmlessClicks = static_cast<int>(testsupport::kHangLimit / std::chrono::seconds(20));

// Clicks a button until the error stream shows one more line holding text.
// A click that comes before the page can take it is lost; the buttons
// clicked this way do nothing when clicked once more on the page they open.
inline bool clickFor(GameProcess& game, WindowSize size, double fx, double fy, const std::string& text)
{
    const int n = game.countLines(Stream::Err, text);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A click that ends the game (a "Sauver" that saves and leaves) may
        // close the window before xdotool is done with it, which xdotool
        // reports as a failure: what the game answered decides.
        if (!clickButton(game, size, fx, fy))
            return waitForCount(game, text, n + 1, 400);
        // A click is tried again only when plainly lost, after 20 s without
        // answer: one that was taken but answered late must not be followed by
        // another on what it opened, and a lost one must leave time for two more
        // within the test's limit.
        if (waitForCount(game, text, n + 1, 400))
            return true;
    }
    return false;
}

// The game's timing lines on its standard output: one a frame, in play
// ("ApplyMove: ...") and on a screen over the frozen play (empty but for
// the frame rate). They reach the test in blocks, once a second, when the
// frame rate is written.
inline int playFrames(GameProcess& game) { return game.countLines(Stream::Out, "ApplyMove: "); }
inline int anyFrames(GameProcess& game) { return static_cast<int>(game.lines(Stream::Out).size()); }

// Waits until the game has drawn n frames (as `frames` counts them) after
// this call, or until done() holds; true then. Everything written before
// the call is out with the next frame rate, so the frames counted after it
// came later. False for a game that ended or hung: the limit only stops those.
inline bool waitForFrames(GameProcess& game, int n, int (*frames)(GameProcess&),
                          const std::function<bool()>& done = [] { return false; })
{
    const auto limit = std::chrono::steady_clock::now() + kSlow;
    const int rates = game.countLines(Stream::Out, " FPS.");
    int from = -1;
    for (;;) {
        if (done())
            return true;
        if (from < 0 && game.countLines(Stream::Out, " FPS.") > rates)
            from = frames(game);
        if (from >= 0 && frames(game) >= from + n)
            return true;
        if (!game.running() || std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Opens the pause screen in play. Play does not pause while a camera move
// holds the view (the first level opens with one, later on a busy machine):
// when frames of play go on after Escape without the screen, Escape goes
// again. True with the screen open; false for a game that ended or hung.
inline bool openPause(GameProcess& game)
{
    const std::string ouverte = "pause: page main", fermee = "pause: closed";
    const auto ouvertes = [&game, &ouverte, &fermee]() {
        return game.countLines(Stream::Err, ouverte) - game.countLines(Stream::Err, fermee);
    };
    const int avant = ouvertes();
    for (int attempt = 0; attempt < 100 && game.running(); ++attempt) {
        if (!game.key("Escape"))
            return false;
        // Twenty frames of play after it, and the screen would have opened.
        if (!waitForFrames(game, 20, playFrames, [&]() { return ouvertes() > avant; }))
            return false;
        if (ouvertes() > avant)
            return true;
    }
    return false;
}

// From play back to the menu through the pause screen's "Quit game": true
// once the menu has shown its main page for the n-th time.
inline bool quitPlay(GameProcess& game, WindowSize size, int mainPages)
{
    if (!openPause(game))
        return false;
    const std::string quitter = "Quit game";
    const int x = static_cast<int>(0.5 * size.width - 13.0 * quitter.size() / 2.0) + 20;
    const int y = size.height - static_cast<int>(0.4 * size.height + 10) + 8;
    const int fermetures = game.countLines(Stream::Err, "pause: closed");
    for (int attempt = 0; attempt < kHarmlessClicks; ++attempt) {
        if (!game.click(x, y))
            return false;
        if (waitForCount(game, "pause: closed", fermetures + 1, 400))
            return waitForCount(game, page(0), mainPages);
    }
    return false;
}

} // namespace orvane::test

#endif

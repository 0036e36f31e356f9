// Frame time of a dialogue box step whose text is 1 MB of words (150,000
// words, no "#") against a short step's and a bare frame's, at 800x600; and
// what starting each step costs (the text is broken into lines there). Prints
// one line per figure; needs an X display.

#include "BenchGame.h"

#include "engine/Aldisplay.h"
#include "engine/Gtexture.h"
#include "engine/Texte.h"
#include "game/Dialogue.h"

#include <SDL.h>
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmup = 10;
constexpr int kFrames = 100;

// Plays kWarmup frames untimed, then divides the time of kFrames by their number. The result is a
// mean, not a median: one frame 50 ms slower than the rest adds 0.5 ms to it.
double msPerFrame(const std::function<void()>& frame)
{
    for (int i = 0; i < kWarmup; ++i)
        frame();
    // Waits until the warm-up's GL commands are done, so that they are not charged to the timed
    // frames; the second glFinish brings the drawing still queued by the last frames into the
    // measure.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        frame();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count() / kFrames;
}

// Joins n words with single spaces, none at either end; the same n gives the same text on each
// run, and 0 gives an empty string.
std::string motsEnVrac(std::size_t n)
{
    static const char* const mots[] = {"travellers", "keeper", "waiting", "beyond", "lanterns",
                                       "shrine",     "gates",  "opening", "slowly", "forest",
                                       "wanderers",  "bringing", "emeralds", "tower", "stones"};
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            s += ' ';
        // 7 and 15 share no factor, so each run of 15 words uses the whole table once, and i / 15
        // shifts the next run by one: i = 0, 1, 14 pick entries 0, 7, 8, then i = 15 picks (105 +
        // 1) % 15 = 1.
        s += mots[(i * 7 + i / 15) % (sizeof mots / sizeof *mots)];
    }
    return s;
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::cerr << "dialogue_bench needs an X display (DISPLAY)" << std::endl;
        return 1;
    }
    const std::string dir = bench::enterWorkDir("orvane-dialogue-bench");
    if (dir.empty())
        return 1;
    const std::string longue = motsEnVrac(150000);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // dialogue reads the script.
    std::ofstream("data/dialogs/bench_dialog.txt")
        << "id: 0 texte: \"Hello there, traveller. The keep waits beyond the grove.\" format: 0 wait: 600000\n"
        << "id: 1 texte: \"" << longue << "\" format: 0 wait: 600000\n";

    // Without a buffer std::cerr drops what it is sent; the saved pointer must be put back before
    // a message is due, and setting it also clears the stream's error state.
    std::streambuf* quiet = std::cerr.rdbuf(nullptr);  // loads and traces
    setenv("ORVANE_VSYNC", "0", 1);
    Aldisplay display;
    if (!display.initialisation()) {
        std::cerr.rdbuf(quiet);
        std::cerr << "dialogue_bench: no window" << std::endl;
        return 1;
    }
    double bareMs = 0, shortMs = 0, longMs = 0, startShortMs = 0, startLongMs = 0;
    std::size_t shortLines = 0, longLines = 0;
    {
        Gtexture textures;
        // Declared after textures, so destroyed before it: d keeps a pointer to it.
        Dialogue d;
        d.initialiser(kWidth, kHeight, "data/fonts/estre.TTF");
        d.gtext = &textures;
        textures.addTexture("data/textures/signes/dialog.png");
        d.m_texture = textures.getTexture("data/textures/signes/dialog.png");
        d.setMap("data/maps/bench");
        // Makes the same clear and swap as the bare frame, so the difference between them is the
        // dialogue's update and drawing.
        const auto frame = [&] {
            glClear(Aldisplay::kEffacement);
            d.updateTime(1);
            d.dessiner();
            SDL_GL_SwapBuffers();
        };
        const auto start = [&](int id) {
            std::this_thread::sleep_for(std::chrono::milliseconds(320));  // steps start 300 ms apart at least
            // Read after the sleep, which must stay out of the figure.
            const auto t0 = std::chrono::steady_clock::now();
            d.commencerDialogue(id);
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        bareMs = msPerFrame([] {
            glClear(Aldisplay::kEffacement);
            SDL_GL_SwapBuffers();
        });
        // Done apart so that reading over 1 MB of script is not counted in the short step's start.
        d.commencerDialogue(-1);  // reads the script
        startShortMs = start(0);
        shortMs = msPerFrame(frame);
        // Counts the lines of the first text only; a step without texts counts 0.
        shortLines = d.getTextes().empty() ? 0 : Texte::lignes(d.getTextes()[0].getTexte()).size();
        startLongMs = start(1);
        longMs = msPerFrame(frame);
        longLines = d.getTextes().empty() ? 0 : Texte::lignes(d.getTextes()[0].getTexte()).size();
        std::cerr.rdbuf(quiet);
        // If another step were current, longMs would be its time; the run warns but still prints
        // its figures.
        if (d.getCurInstr() != 1)
            std::fprintf(stderr, "dialogue_bench: the long step did not start\n");
        std::cerr.rdbuf(nullptr);
    }
    std::cerr.rdbuf(quiet);
    SDL_Quit();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    std::printf("long text: %zu bytes\n", longue.size());
    std::printf("bare frame (clear + swap) at %dx%d: %.3f ms\n", kWidth, kHeight, bareMs);
    std::printf("short box step: %.3f ms per frame, %zu lines\n", shortMs, shortLines);
    std::printf("1 MB box step: %.3f ms per frame, %zu lines\n", longMs, longLines);
    std::printf("ratio 1 MB / short: %.2f\n", shortMs > 0 ? longMs / shortMs : 0.0);
    std::printf("starting the short step: %.3f ms\n", startShortMs);
    std::printf("starting the 1 MB step: %.3f ms\n", startLongMs);
    return 0;
}

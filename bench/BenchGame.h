#ifndef ORVANE_BENCH_BENCHGAME_H
#define ORVANE_BENCH_BENCHGAME_H

// The set-up the game-loop benchmarks share: a private copy of the runtime
// data to run in, and the game loop given its window, caches and world as the
// game gives them.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"

namespace bench {

// True when the build's assembled runtime directory holds the data the
// benchmarks load; otherwise says so on the error stream. A figure measured
// without its textures or models would read as a speed-up.
inline bool runtimeAssembled()
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(ORVANE_RUNTIME_DIR) / "data";
    std::error_code ec;
    for (const char* f : {"red.jpg", "fonts", "maps", "models", "sounds"})
        if (!fs::exists(data / f, ec)) {
            std::cerr << "bench: " << (data / f).string()
                      << " is missing: build the runtime directory first (cmake --build <build> --target runtime)"
                      << std::endl;
            return false;
        }
    return true;
}

// A new temporary folder named after tag, holding a copy of the runtime's
// data/ and the settings of an 800 x 600 window, made the working directory.
// Empty when the runtime directory is not assembled, or the folder cannot be
// made, filled or entered (each said on the error stream).
inline std::string enterWorkDir(const std::string& tag)
{
    namespace fs = std::filesystem;
    if (!runtimeAssembled())
        return {};
    std::string dir = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (::mkdtemp(dir.data()) == nullptr)
        return {};
    std::error_code ec;
    fs::copy(fs::path(ORVANE_RUNTIME_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive, ec);
    if (ec) {
        std::cerr << "bench: cannot copy the runtime's data to " << dir << ": " << ec.message() << std::endl;
        return {};
    }
    if (::chdir(dir.c_str()) != 0)
        return {};
    std::ofstream("settings.txt") << "800 600 0 0 0 0";
    return dir;
}

// The value below which the share p (0 to 1) of the figures lie.
inline double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

// The window and the caches a benchmark's plays share.
struct Services
{
    Aldisplay display;
    Gtexture textures;
    Gmodel models;
    Gsounds sounds;

    // Opens the window (the buffer swap not tied to the display's refresh)
    // and readies the caches, the sound library too when sons is set; false,
    // with a line, when no window opens.
    bool ouvrir(bool sons = true)
    {
        // Frames as fast as they are drawn, not at the display's refresh.
        setenv("ORVANE_VSYNC", "0", 1);
        if (!display.initialisation()) {
            std::fprintf(stderr, "no window\n");
            return false;
        }
        models.setGtext(&textures);
        models.initialiser();
        if (sons)
            sounds.initialiser();
        return true;
    }

    // Empties the caches and closes the sound library, while the window's
    // GL context is still current.
    void fermer()
    {
        textures.delAll();
        models.delAll();
        sounds.fermer();
    }

    // Gives the game loop the window, the caches and the world record.
    void wire(Jeu& jeu, World& world)
    {
        jeu.aldisplay = &display;
        jeu.gtext = &textures;
        jeu.models = &models;
        jeu.gsounds = &sounds;
        jeu.world = &world;
    }
};

} // namespace bench

#endif

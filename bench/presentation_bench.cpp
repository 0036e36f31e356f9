// Frame time of the full sky (cube, sun and glow, fog, rain, clouds, stars)
// with 8 point lights at 800x600, against the floor: a frame that only clears
// and swaps. Prints one line per figure; needs an X display.

#include "engine/Aldisplay.h"
#include "engine/Lights.h"
#include "engine/Skybox.h"
#include "engine/Vector3D.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmup = 20;
constexpr int kFrames = 200;

void writePicture(const std::string& path, int r, int g, int b)
{
    fs::create_directories(fs::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    if (!s)
        return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
                                        static_cast<Uint8>(b)));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// SDL unloads the GL driver at exit, before a leak checker of a sanitized
// build looks; keeping it mapped lets the driver's own caches be seen as its.
void keepGlDriverLoaded()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&glClear), &info) && info.dli_fname) {
        const fs::path driver = fs::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
        std::error_code ec;
        if (fs::exists(driver, ec))
            dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE);
    }
}

double msPerFrame(const std::function<void()>& frame)
{
    for (int i = 0; i < kWarmup; ++i)
        frame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        frame();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count() / kFrames;
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::cerr << "presentation_bench needs an X display (DISPLAY)" << std::endl;
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / ("orvane-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (::chdir(dir.c_str()) != 0)
        return 1;
    std::ofstream("settings.txt") << kWidth << ' ' << kHeight << " 0 0 0 0";
    // Pictures of the sky sets and the weather, written here so the figure
    // does not depend on what the runtime directory holds.
    for (const char* face : {"back", "bottom", "top"}) {
        writePicture(std::string("data/skybox/bench/") + face + ".png", 60, 110, 220);
        writePicture(std::string("data/skybox/night/") + face + ".png", 10, 10, 40);
        writePicture(std::string("data/skybox/twillight/") + face + ".png", 230, 120, 30);
    }
    writePicture("data/textures/a1.jpg", 200, 200, 255);
    writePicture("data/textures/clouds.jpg", 240, 240, 240);

    std::streambuf* quiet = std::cerr.rdbuf(nullptr);  // loads and traces
    // Frames as fast as they are drawn, not at the display's refresh.
    setenv("ORVANE_VSYNC", "0", 1);
    Aldisplay display;
    if (!display.initialisation()) {
        std::cerr.rdbuf(quiet);
        std::cerr << "presentation_bench: no window" << std::endl;
        return 1;
    }
    display.activelight(true);
    keepGlDriverLoaded();

    double floorMs = 0;
    double fullMs = 0;
    {
        Skybox sky;
        sky.setSoleilPos(Vector3D(280, 280, 200));
        sky.clearMeteos();
        sky.active("bench");
        for (const char* m : {"stars", "sun", "cloudy", "rainy", "lightsunfog"})
            sky.addMeteo(m);
        sky.setTime("dynamic");
        Lights lights;
        lights.delAll();
        for (int i = 0; i < 8; ++i) {
            lights.addLight();
            lights.setX("last", i * 3.0);
            lights.setY("last", -i * 2.0);
            lights.setZ("last", 2);
        }
        sky.initialiser(kWidth, kHeight, &lights);
        display.activelight(true);
        std::cerr.rdbuf(quiet);

        floorMs = msPerFrame([] {
            glClear(Aldisplay::kEffacement);
            SDL_GL_SwapBuffers();
        });

        double yaw = 0;
        const Vector3D hero(0, 0, 0);
        fullMs = msPerFrame([&] {
            glClear(Aldisplay::kEffacement);
            sky.updateTimes(1.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            yaw += 0.01;
            gluLookAt(3.8 * std::cos(yaw), 3.8 * std::sin(yaw), 2, 0, 0, 1.5, 0, 0, 1);
            sky.soleilRender();
            sky.passerTemps();
            sky.draw(hero);
            sky.soleilBlur();
            sky.meteosDraw(hero);
            lights.shineAll();
            SDL_GL_SwapBuffers();
        });
        std::cerr.rdbuf(nullptr);
        sky.clearMeteos();
    }
    std::cerr.rdbuf(quiet);
    SDL_Quit();
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    std::printf("floor (clear + swap) at %dx%d: %.3f ms per frame\n", kWidth, kHeight, floorMs);
    std::printf("full sky, weather and 8 lights at %dx%d: %.3f ms per frame\n", kWidth, kHeight, fullMs);
    std::printf("ratio full / floor: %.2f\n", floorMs > 0 ? fullMs / floorMs : 0.0);
    return 0;
}

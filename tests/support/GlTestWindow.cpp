/*
 * Runs a GL test program around one display shared by all its tests: main() registers an
 * environment that makes a scratch directory, enters it and opens the window before the first
 * test, then shuts SDL down and deletes the directory after the last. Tests set up a view with
 * topView(), gameProjection() or orthoLook(), draw, and read the frame back as tightly packed RGB
 * bytes for pixel() or lits() to examine. The views change global GL state and don't restore it,
 * so what one test sets carries over to the next.
 */
#include "support/GlTestWindow.h"
#include "support/SanitizerPreload.h"

#include "engine/Aldisplay.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include <dlfcn.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace gltest {
namespace {

Aldisplay g_display;
std::string g_workDir;

// Keeps Mesa's software driver loaded for the life of the program (done once
// here for every GL test). SDL unloads the GL driver at shut-down, before
// LeakSanitizer looks: what the driver still owns then (blocks it keeps after
// drawing and swapping, its shader caches) looks leaked from a library that
// is gone. Loaded for good, its own globals keep those blocks reachable.
void keepGlDriverLoaded()
{
    std::vector<fs::path> dirs;
    // Directories named here are searched before the one derived from the C library, because the
    // loop below stops at the first driver that loads.
    if (const char* list = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::istringstream in(list);
        for (std::string dir; std::getline(in, dir, ':');)
            dirs.emplace_back(dir);
    }
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // The path is the tail of a maps line from its first slash:
        // "/usr/lib/x86_64-linux-gnu/libc.so.6" gives "/usr/lib/x86_64-linux-gnu/dri".
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find("/libc.so", slash) != std::string::npos) {
            dirs.push_back(fs::path(line.substr(slash)).parent_path() / "dri");
            break;
        }
    }
    for (const fs::path& dir : dirs) {
        std::error_code ec;
        const fs::path driver = dir / "swrast_dri.so";
        // RTLD_NODELETE keeps the library mapped even after its last dlclose(). When no directory
        // has a loadable driver, the function just returns and the tests run without this step.
        if (fs::exists(driver, ec) && dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE))
            return;
    }
}

class WindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            FAIL() << "GL tests need an X server: set DISPLAY (the test command starts Xvfb)";
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        g_workDir = (fs::temp_directory_path() / ("orvane-gl-" + std::to_string(::getpid()))).string();
        fs::create_directories(g_workDir);
        if (::chdir(g_workDir.c_str()) != 0)
            FAIL() << "can't enter " << g_workDir;
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before initialisation() runs.
        std::ofstream(fs::path(g_workDir) / "settings.txt") << kWidth << ' ' << kHeight << " 0 0 0 0";
        keepGlDriverLoaded();
        // A server many programs connect to at once may turn one away for a
        // moment: the window is asked for again a few times.
        bool ouverte = false;
        for (int essai = 0; essai < 5 && !ouverte; ++essai) {
            // The pauses grow: 200, 400, 600 and 800 ms, so five failed attempts add two seconds
            // of waiting.
            if (essai > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200 * essai));
            ouverte = g_display.initialisation();
        }
        ASSERT_TRUE(ouverte);
    }
    void TearDown() override
    {
        SDL_Quit();
        std::error_code ignored;
        fs::remove_all(g_workDir, ignored);
    }
};

} // namespace

Aldisplay& display() { return g_display; }

const std::string& workDir() { return g_workDir; }

std::vector<unsigned char> readPixels()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    // Read the buffer the frame is drawn into. That is not always GL_BACK:
    // SDL 1.2 on top of SDL 2 draws the window's frame in a framebuffer object
    // of its own, where GL_BACK is refused (GL_INVALID_OPERATION).
    GLint dessin = GL_BACK, lecture = GL_BACK, alignement = 4;
    glGetIntegerv(GL_DRAW_BUFFER, &dessin);
    glGetIntegerv(GL_READ_BUFFER, &lecture);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignement);
    glReadBuffer(static_cast<GLenum>(dessin));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignement);
    glReadBuffer(static_cast<GLenum>(lecture));
    return pixels;
}

Rgb pixel(const std::vector<unsigned char>& pixels, int x, int y)
{
    // Only for frames kWidth wide, as readPixels() returns them: x 10, y 2 gives (2 * 320 + 10) *
    // 3 = byte 1950. Neither coordinate is range-checked.
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

namespace {

bool tailleFenetre(int w, int h)
{
    Aldisplay& d = g_display;
    d.largeurt = w;
    d.hauteurt = h;
    // Success also needs the display to report exactly the size asked for.
    return d.reinitialiserVideo() && d.largeur == w && d.hauteur == h;
}

} // namespace

FenetreAgrandie::FenetreAgrandie(int w, int h) { ok = tailleFenetre(w, h); }

// Runs even when ok is false, so a failed resize is also followed by a return to the normal size.
FenetreAgrandie::~FenetreAgrandie() { tailleFenetre(kWidth, kHeight); }

std::vector<unsigned char> lirePixels(int w, int h)
{
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
    GLint dessin = GL_BACK, alignement = 4;
    glGetIntegerv(GL_DRAW_BUFFER, &dessin);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignement);
    glReadBuffer(static_cast<GLenum>(dessin));
    // Rows must follow each other without padding: at w = 321 a row is 963 bytes, which the
    // default alignment of 4 would stretch to 964, past the end of px.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignement);
    return px;
}

Empreinte lits(const std::vector<unsigned char>& px, int w, int h)
{
    Empreinte r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            // The three channels are summed: (20, 20, 20) makes 60 and is not lit, (61, 0, 0) is.
            // With no lit pixel, the box keeps its inverted starting values and n stays 0.
            if (px[i] + px[i + 1] + px[i + 2] > 60) {
                ++r.n;
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x);
                r.y1 = std::max(r.y1, y);
            }
        }
    return r;
}

void writePicture(const std::string& relative, std::uint32_t colour)
{
    std::filesystem::create_directories(std::filesystem::path(workDir()) /
                                        std::filesystem::path(relative).parent_path());
    // These masks match the 0xRRGGBB layout, so colour serves directly as the pixel value without
    // SDL_MapRGB().
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, colour);
    // The name is resolved against the current directory, which must still be workDir() for the
    // folders made above to be the right ones.
    SDL_SaveBMP(s, relative.c_str());
    SDL_FreeSurface(s);
}

void topView(double lo, double hi)
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(lo, hi, lo, hi, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gameProjection()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The cast keeps the aspect ratio at 1.33; integer division would make it 1.
    gluPerspective(70.0, static_cast<double>(kWidth) / kHeight, 0.01, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void orthoLook(double w, double h, double d, Vector3D eye, Vector3D centre, Vector3D up)
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is at -d, so geometry up to d behind the eye is drawn too.
    glOrtho(-w, w, -h, h, -d, d);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.X, eye.Y, eye.Z, centre.X, centre.Y, centre.Z, up.X, up.Y, up.Z);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glColor3ub(255, 255, 255);
}

int boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

} // namespace gltest

int main(int argc, char** argv)
{
    // Gets argv before InitGoogleTest() removes the flags it recognises.
    orvane::test::preloadGlDriver(argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gltest::WindowEnvironment);
    return RUN_ALL_TESTS();
}

#ifndef ORVANE_TESTS_GLTESTWINDOW_H
#define ORVANE_TESTS_GLTESTWINDOW_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vector3D.h"

class Aldisplay;

// The one game window of a GL test program, opened by the real display code
// in a temporary working directory (X server from DISPLAY).
namespace gltest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

Aldisplay& display();
// The working directory the window was opened in.
const std::string& workDir();

struct Rgb
{
    int r, g, b;
};

// The back buffer as drawn so far, bottom row first.
std::vector<unsigned char> readPixels();
Rgb pixel(const std::vector<unsigned char>& pixels, int x, int y);

// The window made w x h for a while (the game's display code opens it
// again), then given back at its own size.
class FenetreAgrandie
{
public:
    FenetreAgrandie(int w, int h);
    ~FenetreAgrandie();
    FenetreAgrandie(const FenetreAgrandie&) = delete;
    FenetreAgrandie& operator=(const FenetreAgrandie&) = delete;
    bool ok = false;
};

// The frame drawn so far in a window of w x h, bottom row first, RGB.
std::vector<unsigned char> lirePixels(int w, int h);

// The lit pixels of such a frame (brighter than a dark grey) and their box,
// in pixels from the bottom-left corner.
struct Empreinte
{
    int n = 0;
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    // The two boxes share a pixel.
    bool croise(const Empreinte& o) const
    {
        return n > 0 && o.n > 0 && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};
Empreinte lits(const std::vector<unsigned char>& px, int w, int h);

// The game's font in the assembled runtime directory.
inline const std::string kFont = std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF";
// The name of the 2D texture bound now.
int boundTexture();

// A small one-colour picture (0xRRGGBB) at a path relative to the working directory.
void writePicture(const std::string& relative, std::uint32_t colour);
// Looks straight down on the square lo..hi of x and y, unlit and textured,
// on a frame cleared to black.
void topView(double lo, double hi);
// The projection the window opened with, whatever a test before set: the
// game's perspective (70 degrees, 0.01 to 1000) over the whole window.
void gameProjection();
// Looks from eye at centre, up along up, through the orthographic box -w..w
// across, -h..h up and -d..d deep, on a frame cleared to mid grey (128):
// faces textured, culled and depth-tested, unlit, unblended, in white.
void orthoLook(double w, double h, double d, Vector3D eye, Vector3D centre, Vector3D up);

} // namespace gltest

#endif

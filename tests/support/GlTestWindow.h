#ifndef ORVANE_TESTS_GLTESTWINDOW_H
#define ORVANE_TESTS_GLTESTWINDOW_H

#include <cstdint>
#include <string>
#include <vector>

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

// A small one-colour picture (0xRRGGBB) at a path relative to the working directory.
void writePicture(const std::string& relative, std::uint32_t colour);
// Looks straight down on the square lo..hi of x and y, unlit and textured,
// on a frame cleared to black.
void topView(double lo, double hi);

} // namespace gltest

#endif

#ifndef ORVANE_TESTS_GLTESTWINDOW_H
#define ORVANE_TESTS_GLTESTWINDOW_H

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

} // namespace gltest

#endif

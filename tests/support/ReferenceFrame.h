#ifndef ORVANE_TESTS_REFERENCEFRAME_H
#define ORVANE_TESTS_REFERENCEFRAME_H

#include <string>
#include <vector>

#include "assemble/Image.h"

// Frames drawn in the GL test window compared with frames kept as PNG files
// in the source tree: however the drawing reaches the renderer, the picture
// stays the one kept (a pixel may differ by a few levels where the
// rasteriser splits a surface otherwise, and a few edge pixels may change).
//
// ORVANE_WRITE_REFERENCE=<folder> writes the frames drawn as PNG files there
// instead of comparing (to keep new references after a change of picture).
namespace gltest {

// A picture at a path relative to the working directory, as a PNG file.
void writePicture(const std::string& relative, const assemble::Image& image);
// 32 x 32 with a colour ramp along each axis, so that a texture coordinate
// that moves shows.
assemble::Image ramp(int r, int g, int b);

// A frame as read back: bottom row first, RGB.
struct Frame
{
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

// The test window's back buffer as drawn so far.
Frame readFrame();
// The frame kept as <folder>/<name>.png, folder relative to the source tree;
// an empty frame when it cannot be read.
Frame keptFrame(const std::string& folder, const std::string& name);
// The frame matches the kept one: no channel off by more than 6 levels except
// on at most 0.5% of the pixels, and no mean channel off by more than 1.
void expectSame(const std::string& name, const Frame& f, const Frame& kept);
// Compares f with the frame kept under folder, or writes it where
// ORVANE_WRITE_REFERENCE says.
void expectKept(const std::string& folder, const std::string& name, const Frame& f);

} // namespace gltest

#endif

#ifndef ORVANE_ASSEMBLE_PAINT_H
#define ORVANE_ASSEMBLE_PAINT_H

#include "assemble/Image.h"

#include <string>

namespace assemble {

// Small drawing helpers for placeholder pictures. Everything clips to the
// picture and is deterministic (the "noise" is a hash of the position).

Rgba mix(Rgba a, Rgba b, double t);
Rgba shade(Rgba c, int delta);
// A value in [0, 1) fixed by (x, y, seed).
double hashNoise(int x, int y, unsigned seed);

// Brightness varied by up to +-amount per pixel (blocky when cell > 1).
void noise(Image& image, int amount, unsigned seed, int cell = 1);
void gradient(Image& image, Rgba top, Rgba bottom);
void border(Image& image, Rgba c, int width);
void disc(Image& image, double cx, double cy, double r, Rgba c);
void ring(Image& image, double cx, double cy, double r, double width, Rgba c);
void line(Image& image, double x0, double y0, double x1, double y1, double width, Rgba c);
// Courses of bricks with mortar joints, every other course shifted.
void bricks(Image& image, Rgba brick, Rgba mortar, int brickW, int brickH);
// Boards with dark joints and grain lines, horizontal unless vertical.
void planks(Image& image, Rgba wood, int boardH, bool vertical);
// Text in a 3x5 pixel font (capitals, digits, + - _ ! ?), each pixel a
// scale x scale square, one pixel column between letters.
void text(Image& image, int x, int y, const std::string& s, Rgba c, int scale);
int textWidth(const std::string& s, int scale);
// Centred text, with a dark shadow one scaled pixel down-right.
void label(Image& image, int y, const std::string& s, Rgba c, int scale);

// Uncompressed 32-bit TGA file bytes (bottom-up rows, alpha kept).
std::string encodeTga(const Image& image);

} // namespace assemble

#endif

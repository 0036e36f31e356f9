#ifndef ORVANE_ASSEMBLE_IMAGE_H
#define ORVANE_ASSEMBLE_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace assemble {

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba kTransparent{0, 0, 0, 0};

// A picture in memory for generated assets: RGBA, 8 bits a channel, rows top
// to bottom. Drawing clips to the picture, so shapes may hang over the edges.
class Image
{
public:
    Image(int width, int height, Rgba background = kTransparent);

    int width() const { return width_; }
    int height() const { return height_; }
    // Interleaved RGBA bytes, width * height * 4 of them.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);

    void fill(Rgba c);
    // The w x h rectangle whose top-left pixel is (x, y).
    void rect(int x, int y, int w, int h, Rgba c);
    // Squares of `cell` pixels over the rectangle; the one at its top-left is `a`.
    void checker(int x, int y, int w, int h, int cell, Rgba a, Rgba b);
    void checker(int cell, Rgba a, Rgba b) { checker(0, 0, width_, height_, cell, a, b); }

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// PNG file bytes (8-bit RGBA). Throws std::runtime_error when libpng fails.
std::string encodePng(const Image& image);

// Baseline JPEG file bytes of the colour channels (alpha is dropped), with no
// chroma subsampling so small placeholder patterns stay crisp. Throws
// std::runtime_error when libjpeg fails.
std::string encodeJpeg(const Image& image, int quality = 92);

} // namespace assemble

#endif

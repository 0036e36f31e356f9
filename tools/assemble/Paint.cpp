/*
 * Paints procedural pictures into an Image, from colour arithmetic up to textures, shapes and
 * lettering, and serialises the result as TGA bytes. The textures take their variation from
 * hashNoise, so equal inputs give equal pixels, and apply it through shade. Lines are built from
 * discs, and labels from two passes of text. No state is kept between calls except the constant
 * glyph table, so the order of calls matters only because later painting lands on top of earlier
 * painting.
 */
#include "assemble/Paint.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace assemble {

namespace {

// Clamping before the narrowing matters: a plain cast would wrap 260 round to 4.
uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

const std::map<char, const char*>& glyphs()
{
    // Rows top to bottom, three columns each.
    static const std::map<char, const char*> g = {
        {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"},
        {'D', "##.#.##.##.###."}, {'E', "####..##.#..###"}, {'F', "####..##.#..#.."},
        {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"},
        {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
        {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."},
        {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"},
        {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"},
        {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"},
        {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"},
        {'1', ".#.##..#..#.###"}, {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."},
        {'4', "#.##.####..#..#"}, {'5', "####..##...###."}, {'6', ".###..####.####"},
        {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
        {'+', "....#.###.#...."}, {'-', "......###......"}, {'_', "............###"},
        {'!', ".#..#..#.....#."}, {'?', "##...#.#.....#."}, {' ', "..............."},
    };
    return g;
}

} // namespace

Rgba mix(Rgba a, Rgba b, double t)
{
    // The difference is taken as int, so it may be negative: 200 to 100 at t = 0.25 gives 175.
    auto m = [t](uint8_t x, uint8_t y) { return clampByte(static_cast<int>(std::lround(x + (y - x) * t))); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Rgba shade(Rgba c, int delta)
{
    // Channels saturate separately and alpha is kept, so a strong delta can shift the hue of a
    // colour near 0 or 255.
    return Rgba{clampByte(c.r + delta), clampByte(c.g + delta), clampByte(c.b + delta), c.a};
}

double hashNoise(int x, int y, unsigned seed)
{
    // Unsigned arithmetic makes overflow wrap predictably and admits negative coordinates, which
    // bricks passes for shifted courses.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeping 24 bits and dividing by 2^24 means the result never reaches 1.
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

void noise(Image& image, int amount, unsigned seed, int cell)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Integer division gives all pixels of a cell the same hash, so cell must not be 0.
            const int d = static_cast<int>((hashNoise(x / cell, y / cell, seed) * 2 - 1) * amount);
            image.set(x, y, shade(image.at(x, y), d));
        }
}

void gradient(Image& image, Rgba top, Rgba bottom)
{
    const int h = image.height();
    // Dividing by h - 1 makes the last row exactly bottom; a one-row image takes top instead of
    // dividing by zero.
    for (int y = 0; y < h; ++y)
        image.rect(0, y, image.width(), 1, mix(top, bottom, h > 1 ? y / double(h - 1) : 0));
}

void border(Image& image, Rgba c, int width)
{
    const int w = image.width(), h = image.height();
    image.rect(0, 0, w, width, c);
    image.rect(0, h - width, w, width, c);
    image.rect(0, 0, width, h, c);
    image.rect(w - width, 0, width, h, c);
}

void disc(Image& image, double cx, double cy, double r, Rgba c)
{
    // Pixels are tested at their centres, hence the 0.5. A disc at (2, 2) with radius 1 fills the
    // 2x2 block from (1, 1). The extra pixel of margin covers the truncation of the bounds.
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
                image.set(x, y, c);
}

void ring(Image& image, double cx, double cy, double r, double width, Rgba c)
{
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r && d >= r - width)
                image.set(x, y, c);
        }
}

void line(Image& image, double x0, double y0, double x1, double y1, double width, Rgba c)
{
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Two steps per pixel of length keep the discs overlapping; the minimum of 1 avoids dividing
    // by zero when both ends coincide.
    const int steps = std::max(1, static_cast<int>(length * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = i / double(steps);
        disc(image, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
    }
}

void bricks(Image& image, Rgba brick, Rgba mortar, int brickW, int brickH)
{
    image.fill(mortar);
    // Both brick sizes must be positive, or these loops never advance.
    for (int row = 0; row * brickH < image.height(); ++row) {
        // Odd courses start half a brick left of the edge, so a cut brick fills the gap there.
        const int shift = (row % 2) * brickW / 2;
        for (int x = -shift; x < image.width(); x += brickW) {
            const Rgba c = shade(brick, static_cast<int>((hashNoise(x, row, 7) - 0.5) * 40));
            // The one-pixel inset on each side leaves mortar joints two pixels wide between
            // neighbours.
            image.rect(x + 1, row * brickH + 1, brickW - 2, brickH - 2, c);
        }
    }
}

void planks(Image& image, Rgba wood, int boardH, bool vertical)
{
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int across = vertical ? x : y;
            const int along = vertical ? y : x;
            const int board = across / boardH;
            // The board term offsets the grain from one board to the next, and the inner sine
            // makes the lines waver across it.
            const double grain = std::sin(along * 0.35 + board * 1.7 + std::sin(across * 0.9) * 1.5);
            Rgba c = shade(wood, static_cast<int>(grain * 14 + (hashNoise(board, 0, 3) - 0.5) * 30));
            if (across % boardH == 0)
                c = shade(wood, -70);
            image.set(x, y, c);
        }
}

int textWidth(const std::string& s, int scale)
{
    // Each letter takes four columns, less the gap after the last: two letters at scale 2 are 14
    // wide.
    return s.empty() ? 0 : static_cast<int>(s.size()) * 4 * scale - scale;
}

void text(Image& image, int x, int y, const std::string& s, Rgba c, int scale)
{
    for (char ch : s) {
        // The unsigned char cast is needed because toupper is undefined for negative values other
        // than EOF.
        const auto found = glyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        if (found != glyphs().end()) {
            const std::string rows = found->second;
            for (int i = 0; i < 15 && i < static_cast<int>(rows.size()); ++i)
                if (rows[i] == '#')
                    image.rect(x + (i % 3) * scale, y + (i / 3) * scale, scale, scale, c);
        }
        // Characters without a glyph still advance, which keeps the drawn width in step with
        // textWidth.
        x += 4 * scale;
    }
}

void label(Image& image, int y, const std::string& s, Rgba c, int scale)
{
    const int x = (image.width() - textWidth(s, scale)) / 2;
    // The shadow goes first so that the letters cover it.
    text(image, x + scale, y + scale, s, Rgba{0, 0, 0, 200}, scale);
    text(image, x, y, s, c, scale);
}

std::string encodeTga(const Image& image)
{
    std::string out(18, '\0');
    out[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first in 16 bits, so 300 becomes 44, 1 and neither side may exceed
    // 65535.
    out[12] = static_cast<char>(image.width() & 0xFF);
    out[13] = static_cast<char>(image.width() >> 8);
    out[14] = static_cast<char>(image.height() & 0xFF);
    out[15] = static_cast<char>(image.height() >> 8);
    out[16] = 32;
    out[17] = 8; // eight alpha bits, rows bottom to top
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgba c = image.at(x, y);
            // TGA stores the channels as blue, green, red, alpha.
            out.push_back(static_cast<char>(c.b));
            out.push_back(static_cast<char>(c.g));
            out.push_back(static_cast<char>(c.r));
            out.push_back(static_cast<char>(c.a));
        }
    return out;
}

} // namespace assemble

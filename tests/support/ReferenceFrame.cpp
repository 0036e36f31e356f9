/*
 * Compares frames read back from the GL test window with stored PNG pictures, or writes new ones.
 * expectKept hands the frame to keepFrame first, and when a folder is named for writing, nothing
 * is compared; otherwise keptFrame loads the stored picture and expectSame judges the two. A Frame
 * starts with its bottom row while a PNG starts with its top one, so rows are turned over both on
 * writing and on loading.
 */
#include "support/ReferenceFrame.h"

#include "assemble/Image.h"
#include "support/GlTestWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace gltest {
namespace {

// Writes the frame as a PNG file in the folder ORVANE_WRITE_REFERENCE names;
// false when no folder is named.
bool keepFrame(const std::string& name, const Frame& f)
{
    const char* dir = std::getenv("ORVANE_WRITE_REFERENCE");
    // An empty variable counts as unset, so the comparison still takes place.
    if (dir == nullptr || *dir == 0)
        return false;
    Image image(f.w, f.h, Rgba{0, 0, 0, 255});
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            // With h = 4, the top picture row y = 0 comes from frame row 3.
            const unsigned char* p = &f.rgb[(static_cast<std::size_t>(f.h - 1 - y) * f.w + x) * 3];
            image.rect(x, y, 1, 1, Rgba{p[0], p[1], p[2], 255});
        }
    std::ofstream(fs::path(dir) / (name + ".png"), std::ios::binary) << assemble::encodePng(image);
    return true;
}

} // namespace

void writePicture(const std::string& relative, const Image& image)
{
    const fs::path p = fs::path(workDir()) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << assemble::encodePng(image);
}

Image ramp(int r, int g, int b)
{
    // With r = 240, red runs from 240 * 16 / 48 = 80 at x = 0 to 240 * 47 / 48 = 235 at x = 31.
    // Arguments from 0 to 255 keep each channel within a byte.
    Image i(32, 32, Rgba{0, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            i.rect(x, y, 1, 1,
                   Rgba{static_cast<std::uint8_t>(r * (16 + x) / 48), static_cast<std::uint8_t>(g * (16 + y) / 48),
                        static_cast<std::uint8_t>(b * (48 - x / 2) / 48), 255});
    return i;
}

Frame readFrame()
{
    Frame f;
    f.w = kWidth;
    f.h = kHeight;
    f.rgb = readPixels();
    // expectSame trusts w and h to describe the bytes, so the buffer is brought to exactly that
    // size.
    f.rgb.resize(static_cast<std::size_t>(f.w) * f.h * 3);
    return f;
}

Frame keptFrame(const std::string& folder, const std::string& name)
{
    Frame f;
    const std::string path = std::string(ORVANE_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr)
        return f;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    SDL_BlitSurface(loaded, nullptr, s, nullptr);
    f.w = s->w;
    f.h = s->h;
    f.rgb.resize(static_cast<std::size_t>(f.w) * f.h * 3);
    SDL_LockSurface(s);
    for (int y = 0; y < f.h; ++y) {
        // Rows are found through pitch, since SDL may pad each one beyond w * 3 bytes.
        const unsigned char* row = static_cast<const unsigned char*>(s->pixels) + (f.h - 1 - y) * s->pitch;
        std::copy(row, row + f.w * 3, f.rgb.begin() + static_cast<std::ptrdiff_t>(y) * f.w * 3);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);
    return f;
}

void expectSame(const std::string& name, const Frame& f, const Frame& kept)
{
    // A failed ASSERT leaves the function, so the loop below never indexes two buffers of
    // different sizes. A stored picture that could not be read has size 0 x 0 and fails here.
    ASSERT_EQ(kept.w, f.w) << name;
    ASSERT_EQ(kept.h, f.h) << name;
    long long off = 0, sum = 0, keptSum = 0;
    int worst = 0;
    for (std::size_t i = 0; i < f.rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            d = std::max(d, std::abs(f.rgb[i + c] - kept.rgb[i + c]));
            sum += f.rgb[i + c];
            keptSum += kept.rgb[i + c];
        }
        worst = std::max(worst, d);
        // A pixel counts once, by its worst channel: differences of 2, 7 and 9 give d = 9 and add
        // one.
        off += d > 6 ? 1 : 0;
    }
    const long long pixels = static_cast<long long>(f.w) * f.h;
    EXPECT_LE(off, pixels / 200) << name << ": pixels off, worst by " << worst;
    // Catches a slight shift of the whole picture: 2 levels more everywhere passes the limit of 6
    // above but moves the mean by 2.
    EXPECT_NEAR(static_cast<double>(sum) / f.rgb.size(), static_cast<double>(keptSum) / f.rgb.size(), 1.0) << name;
}

void expectKept(const std::string& folder, const std::string& name, const Frame& f)
{
    if (keepFrame(name, f))
        return;
    expectSame(name, f, keptFrame(folder, name));
}

} // namespace gltest

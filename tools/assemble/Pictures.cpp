/*
 * Draws small textures, icons, sky faces and sprite frames in code and returns each one by value
 * as a finished Image. Many functions follow one of two routes: paint computes a pixel from its
 * position, or an Image is filled and then layered with drawing calls, where a later call covers
 * an earlier one, so their order matters. Variation comes from hashNoise with fixed or passed
 * seeds and from nameSeed, and no state here changes between calls. The title takes a third route:
 * titleMask marks letter cells in a mask, and paintTitle turns that mask into colour and outline.
 */
#include "assemble/Pictures.h"

#include "assemble/Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assemble {

namespace {

// Many drawings below use plain numbers such as 32 for the centre, so changing this alone would
// leave them off centre or cut short.
constexpr int kSize = 64;
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

// Clamps before rounding, because a value such as 260 would otherwise wrap to 4 in the cast. fmax
// returns its other argument for a NaN, so that ends up as 0.
uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

// Every pixel from a function of its position in [0, 1) x [0, 1).
template <typename F>
Image paint(int w, int h, F f)
{
    // Samples at pixel centres: with w = 64, u runs from 0.0078 to 0.9922, so a shape centred on
    // 0.5 comes out symmetrical. The function also gets the whole x and y for patterns counted in
    // pixels.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.set(x, y, f((x + 0.5) / w, (y + 0.5) / h, x, y));
    return image;
}

Rgba hue(double h, double s, double v)
{
    // Splits the hue circle into six sectors: i picks the sector and f is the position inside it.
    // For h = 0.5, i is 3 and f is 0, so r = p and g = b = v, which is cyan. h must not be
    // negative, since fmod keeps the sign.
    h = std::fmod(h, 1.0) * 6;
    const int i = static_cast<int>(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (i) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    // Sector 0 keeps the starting values r = v, g = t, b = p.
    default: break;
    }
    return Rgba{byte(r * 255), byte(g * 255), byte(b * 255), 255};
}

unsigned nameSeed(const std::string& s)
{
    // This is the FNV-1a hash, relying on unsigned wrap-around. Reading each char as unsigned
    // keeps bytes above 127 from being sign-extended, so a name gives the same number whether char
    // is signed or not.
    unsigned h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

void rivets(Image& image, Rgba c)
{
    // The positions 6 and size - 7 mirror each other: in a 64 pixel picture they are 6 and 57,
    // each with six pixels outside it.
    for (int x : {6, image.width() - 7})
        for (int y : {6, image.height() - 7}) {
            disc(image, x, y, 3, shade(c, -60));
            // The second disc is smaller and shifted up and left, so the first stays visible as a
            // rim at the lower right. Swapping the two would hide it.
            disc(image, x - 0.7, y - 0.7, 2, shade(c, 50));
        }
}

} // namespace

Image solidPicture(Rgba c, unsigned seed)
{
    Image image(32, 32, c);
    noise(image, 6, seed);
    return image;
}

Image grassPicture(Rgba base, unsigned seed)
{
    Image image(kSize, kSize, base);
    noise(image, 18, seed, 2);
    // The second argument of hashNoise keeps x, y and lean independent for the same blade. The
    // lean is (n - 0.5) * 4, at most two pixels either way, and blades rooted in the top rows end
    // above the picture, so line must accept coordinates outside it.
    for (int i = 0; i < 90; ++i) {
        const double x = hashNoise(i, 1, seed) * kSize, y = hashNoise(i, 2, seed) * kSize;
        line(image, x, y, x + (hashNoise(i, 3, seed) - 0.5) * 4, y - 4, 1, shade(base, 40));
    }
    return image;
}

Image soilPicture(Rgba base, unsigned seed)
{
    Image image(kSize, kSize, base);
    noise(image, 22, seed, 2);
    for (int i = 0; i < 25; ++i)
        disc(image, hashNoise(i, 5, seed) * kSize, hashNoise(i, 6, seed) * kSize, 1.5, shade(base, -35));
    return image;
}

Image leavesPicture()
{
    Image image(kSize, kSize, Rgba{40, 90, 30, 255});
    // Each leaf is drawn whole, disc then diagonal vein, before the next one, so later leaves
    // cover the veins of earlier ones and the pile gains depth.
    for (int i = 0; i < 60; ++i) {
        const double x = hashNoise(i, 1, 9) * kSize, y = hashNoise(i, 2, 9) * kSize;
        const Rgba c = mix(Rgba{70, 150, 40, 255}, Rgba{150, 170, 40, 255}, hashNoise(i, 3, 9));
        disc(image, x, y, 5, c);
        line(image, x - 4, y + 4, x + 4, y - 4, 1, shade(c, -40));
    }
    return image;
}

Image carpetPicture()
{
    Image image(kSize, kSize, Rgba{160, 20, 30, 255});
    noise(image, 10, 4);
    border(image, Rgba{220, 180, 50, 255}, 4);
    // i takes 8, 16 and so on to 48, which puts the dots at x = 12 to 52. That is the same
    // distance from both sides, and rows 12 and kSize - 12 match it vertically.
    for (int i = 8; i < kSize - 8; i += 8) {
        disc(image, i + 4, 12, 2, Rgba{220, 180, 50, 255});
        disc(image, i + 4, kSize - 12, 2, Rgba{220, 180, 50, 255});
    }
    ring(image, 32, 32, 12, 2, Rgba{220, 180, 50, 255});
    return image;
}

Image snowPicture()
{
    Image image(kSize, kSize, Rgba{236, 240, 250, 255});
    noise(image, 10, 12, 3);
    // Scaling by kSize and truncating gives a column and row from 0 to 63, provided hashNoise
    // stays below 1.
    for (int i = 0; i < 30; ++i)
        image.set(static_cast<int>(hashNoise(i, 1, 2) * kSize), static_cast<int>(hashNoise(i, 2, 2) * kSize),
                  Rgba{180, 200, 235, 255});
    return image;
}

Image woodPicture(Rgba wood, int boardH, bool vertical)
{
    Image image(kSize, kSize);
    planks(image, wood, boardH, vertical);
    return image;
}

Image barkPicture(Rgba bark, unsigned seed)
{
    // About 6.4 ridges fit across, as 40 radians is 6.4 turns, and the inner sine bends them by up
    // to 1.5 radians from row to row. The integer division y / 4 repeats a noise value over four
    // rows, which stretches the grain along the trunk.
    return paint(kSize, kSize, [&](double u, double, int x, int y) {
        const double ridge = std::sin(u * 40 + std::sin(y * 0.2 + seed) * 1.5);
        return shade(bark, static_cast<int>(ridge * 30 + (hashNoise(x, y / 4, seed) - 0.5) * 20));
    });
}

Image stumpPicture()
{
    return paint(kSize, kSize, [](double u, double v, int, int) {
        // Distance from the centre drives everything: beyond 0.47 lies the bark, inside it sin(r *
        // 70) repeats every 0.09, about 5.7 pixels per ring.
        const double r = std::hypot(u - 0.5, v - 0.5);
        if (r > 0.47)
            return Rgba{90, 60, 35, 255};
        return shade(Rgba{190, 150, 95, 255}, static_cast<int>(std::sin(r * 70) * 25));
    });
}

Image cratePicture(Rgba wood)
{
    Image image = woodPicture(wood, 16, false);
    const Rgba frame = shade(wood, -45);
    // The brace runs between the inner corners of the six pixel frame, 6 and 57. The one pixel
    // outline comes last because the frame would otherwise cover it.
    border(image, frame, 6);
    line(image, 6, 6, kSize - 7, kSize - 7, 6, frame);
    border(image, shade(wood, -90), 1);
    return image;
}

Image metalPicture(Rgba base, bool withRivets, unsigned seed)
{
    // x / 8 holds the noise for eight pixels along a row while y changes it on each row, giving
    // horizontal brushed streaks. The shade stays within 12 either way.
    Image image = paint(kSize, kSize, [&](double, double, int x, int y) {
        return shade(base, static_cast<int>((hashNoise(x / 8, y, seed) - 0.5) * 24));
    });
    border(image, shade(base, -40), 1);
    // The flag is called withRivets here because a parameter named rivets would hide the helper
    // function called on the next line.
    if (withRivets)
        rivets(image, base);
    return image;
}

Image diamondPlatePicture()
{
    Image image = metalPicture(Rgba{150, 155, 160, 255}, false, 5);
    // Odd rows start half a step further right: y = 4 begins at x = 4, y = 16 at x = 12, y = 28 at
    // x = 4 again. The step of 16 between marks makes that a staggered pattern.
    for (int y = 4; y < kSize; y += 12)
        for (int x = (y / 12 % 2) * 8 + 4; x < kSize; x += 16)
            line(image, x - 3, y + 3, x + 3, y - 3, 3, Rgba{200, 205, 210, 255});
    return image;
}

Image stripesPicture(Rgba a, Rgba b, int width)
{
    // x + y is constant along a diagonal, so the bands slant. With width 8, sums 0 to 7 give a and
    // 8 to 15 give b. The tile joins its neighbours when 2 * width divides 64, and width must not
    // be zero.
    return paint(kSize, kSize, [&](double, double, int x, int y) { return ((x + y) / width) % 2 ? b : a; });
}

Image metalSymbolPicture()
{
    Image image = metalPicture(Rgba{120, 125, 135, 255}, true, 8);
    ring(image, 32, 32, 16, 4, Rgba{230, 190, 40, 255});
    line(image, 32, 20, 32, 44, 4, Rgba{230, 190, 40, 255});
    line(image, 20, 32, 44, 32, 4, Rgba{230, 190, 40, 255});
    return image;
}

Image gridPicture(Rgba bars, int cell, int bar)
{
    // A pixel belongs to a bar when its remainder is below bar: with cell 16 and bar 3, columns 0
    // to 2 and 16 to 18 are solid. Crossings get a shade of their own. cell must not be zero, and
    // bar equal to cell or more leaves no holes.
    return paint(kSize, kSize, [&](double, double, int x, int y) {
        return (x % cell < bar || y % cell < bar) ? shade(bars, (x % cell < bar && y % cell < bar) ? 30 : 0)
                                                  : kTransparent;
    });
}

Image ropeNetPicture()
{
    Image image(kSize, kSize);
    // Starting at -kSize covers the diagonals that enter through a side edge: the strand from
    // (-48, 0) reaches column 0 at row 48. Without them half the net would be missing.
    for (int i = -kSize; i < kSize; i += 16) {
        line(image, i, 0, i + kSize, kSize, 3, Rgba{170, 130, 70, 255});
        line(image, i + kSize, 0, i, kSize, 3, Rgba{150, 110, 60, 255});
    }
    return image;
}

Image grassTuftPicture()
{
    Image image(kSize, kSize);
    // Blades root on the bottom row between x = 4 and 60, lean up to eight pixels either way and
    // end between rows 8 and 38.
    for (int i = 0; i < 24; ++i) {
        const double x = 4 + hashNoise(i, 1, 21) * (kSize - 8);
        const double top = 8 + hashNoise(i, 2, 21) * 30;
        const Rgba c = mix(Rgba{50, 130, 40, 255}, Rgba{120, 190, 60, 255}, hashNoise(i, 3, 21));
        line(image, x, kSize - 1, x + (hashNoise(i, 4, 21) - 0.5) * 16, top, 2, c);
    }
    return image;
}

Image stoneWallPicture()
{
    Image image(kSize, kSize);
    bricks(image, Rgba{130, 125, 118, 255}, Rgba{70, 66, 60, 255}, 21, 12);
    noise(image, 12, 31);
    return image;
}

Image rockPicture(Rgba base, unsigned seed)
{
    Image image = paint(kSize, kSize, [&](double u, double v, int x, int y) {
        // The weights 0.6 and 0.4 add up to 1, so coarse six pixel blocks and fine two pixel ones
        // together shift the shade by at most 25. seed + 1 keeps the two layers from repeating
        // each other.
        const double n = hashNoise(x / 6, y / 6, seed) * 0.6 + hashNoise(x / 2, y / 2, seed + 1) * 0.4;
        // A crack appears where the sine passes through zero: there its absolute value drops below
        // 0.06 and the shade loses 50 more.
        const double crack = std::fabs(std::sin(u * 9 + v * 4 + std::sin(v * 12) * 0.8));
        return shade(base, static_cast<int>((n - 0.5) * 50 - (crack < 0.06 ? 50 : 0)));
    });
    return image;
}

Image waterPicture(Rgba deep, Rgba light, unsigned seed)
{
    return paint(kSize, kSize, [&](double u, double v, int, int) {
        // The factors make six waves across and two bends down, whole numbers of periods, so the
        // edges meet when tiled. Cubing w keeps its sign but flattens middle values (0.5 becomes
        // 0.125), leaving narrow bands of the two pure colours.
        const double w = std::sin((u * 3 + std::sin(v * 6.283 * 2 + seed) * 0.15) * 6.283 * 2);
        return mix(deep, light, 0.5 + 0.5 * w * w * w);
    });
}

Image glowPicture(Rgba centre, Rgba edge)
{
    return paint(kSize, kSize, [&](double u, double v, int, int) {
        // Doubling the distance puts r = 1 at the middle of each side, and the cap holds the
        // corners at the edge colour. Squaring r widens the centre: halfway out the mix is still
        // 0.25.
        const double r = std::fmin(1.0, std::hypot(u - 0.5, v - 0.5) * 2);
        return mix(centre, edge, r * r);
    });
}

Image cloudsPicture()
{
    Image image(128, 128, Rgba{120, 150, 190, 255});
    for (int i = 0; i < 40; ++i) {
        const double x = hashNoise(i, 1, 77) * 128, y = hashNoise(i, 2, 77) * 128;
        disc(image, x, y, 6 + hashNoise(i, 3, 77) * 12, mix(Rgba{230, 235, 240, 255}, kWhite, hashNoise(i, 4, 77)));
    }
    return image;
}

Image shadowPicture()
{
    return paint(kSize, kSize, [](double u, double v, int, int) {
        const double r = std::fmin(1.0, std::hypot(u - 0.5, v - 0.5) * 2);
        // Alpha falls from about 200 at the centre to 150 halfway out and 0 at the rim, so the
        // square's corners stay invisible.
        return Rgba{0, 0, 0, byte((1 - r * r) * 200)};
    });
}

Image ballPicture(Rgba base, Rgba stripe)
{
    return paint(kSize, kSize, [&](double u, double v, int, int) {
        // Tested before the seams so the band runs over them unbroken; it covers rows 28 to 35.
        // The seams below are two columns wide, repeated every 16.
        if (std::fabs(v - 0.5) < 0.06)
            return stripe;
        return std::fmod(u * 4, 1.0) < 0.1 ? shade(stripe, -40) : base;
    });
}

Image bulletPicture()
{
    return paint(32, 32, [](double u, double v, int, int) {
        // Weighting x by 3 and y by 1.2 makes the spot taller than wide. Past d = 1 the alpha
        // would be negative, and byte holds it at 0.
        const double d = std::hypot((u - 0.5) * 3, (v - 0.5) * 1.2);
        return Rgba{255, byte(240 - d * 120), byte(120 - d * 120), byte((1 - d) * 255)};
    });
}

Image gemIcon(Rgba c)
{
    Image image(kSize, kSize);
    for (int y = 6; y < 58; ++y) {
        // The half width grows from 8 to 25 down to row 23, then shrinks from 26 to 0 at row 57.
        // Multiplying by 26 before dividing by 34 matters, since 26 / 34 alone is 0 in integers.
        const int half = y < 24 ? (y - 6) + 8 : (58 - y) * 26 / 34;
        for (int x = 32 - half; x < 32 + half; ++x)
            image.set(x, y, shade(c, (x < 32 ? 40 : -20) + (y < 24 ? 30 : 0)));
    }
    line(image, 20, 18, 26, 12, 2, kWhite);
    return image;
}

Image towardsLeft(const Image& art, int size)
{
    // The result keeps the size of the art, and size should not exceed either side, or top turns
    // negative. For 64 x 64 art and size 40, top is 12 and the scale 1.6, so pixel 0 samples
    // columns 0, 0, 1 and 1.
    Image image(art.width(), art.height());
    const int top = (art.height() - size) / 2;
    const double sx = art.width() / double(size), sy = art.height() / double(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 4 x 4 samples of the art, averaged with their alpha.
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const Rgba c = art.at(static_cast<int>((x + (i + 0.5) / 4) * sx),
                                          static_cast<int>((y + (j + 0.5) / 4) * sy));
                    // Colour is weighted by alpha so that transparent samples, whatever colour
                    // they hold, don't tint the edges of the art.
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            // With no alpha at all the colour division below would be 0 / 0, so the pixel is left
            // as the new image made it.
            if (a <= 0)
                continue;
            // Colour divides by the summed alpha, alpha by the 16 samples. Eight opaque red
            // samples and eight empty ones give full red at alpha 128, not a darkened red.
            image.set(x, top + y,
                      Rgba{static_cast<uint8_t>(std::lround(r / a)), static_cast<uint8_t>(std::lround(g / a)),
                           static_cast<uint8_t>(std::lround(b / a)), static_cast<uint8_t>(std::lround(a / 16))});
        }
    return image;
}

Image dropIcon(Rgba c)
{
    Image image(kSize, kSize);
    disc(image, 32, 40, 16, c);
    for (int y = 6; y < 40; ++y) {
        // The tip widens in a straight line from 0 at row 6 to 15.5 at row 39, where it meets the
        // disc of radius 16 centred on row 40.
        const double half = (y - 6) * 16.0 / 34;
        image.rect(static_cast<int>(32 - half), y, static_cast<int>(half * 2), 1, c);
    }
    disc(image, 26, 40, 4, shade(c, 80));
    return image;
}

Image mushroomIcon()
{
    Image image(kSize, kSize);
    image.rect(24, 30, 16, 28, Rgba{240, 230, 200, 255});
    for (int y = 8; y < 34; ++y) {
        // The cap is the upper half of an ellipse centred on row 34, 28 wide to each side and 26
        // high. It is drawn after the stem to cover the stem's top rows, and fmax shields sqrt
        // from a rounding error below zero.
        const double half = 28 * std::sqrt(std::fmax(0.0, 1 - std::pow((34 - y) / 26.0, 2)));
        image.rect(static_cast<int>(32 - half), y, static_cast<int>(2 * half), 1, Rgba{210, 30, 30, 255});
    }
    // Naming the pair type once is enough: the other braces take theirs from the first element.
    for (const auto& p : {std::pair<int, int>{20, 22}, {34, 16}, {44, 26}})
        disc(image, p.first, p.second, 4, kWhite);
    return image;
}

Image heartIcon(Rgba fill, bool outlineOnly)
{
    Image image(kSize, kSize);
    // The test is the implicit heart curve (x² + y² - 1)³ - x²y³ <= 0. y is flipped because rows
    // count downwards, and grow widens the scale of 22, so that two calls give two nested hearts.
    auto inside = [](double x, double y, double grow) {
        x = (x - 32) / (22 + grow), y = (26 - y) / (22 + grow);
        const double a = x * x + y * y - 1;
        return a * a * a - x * x * y * y * y <= 0;
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Scales 24 and 20 bound the outline, and the -8 moves the heart's origin down to row
            // 34. In outline mode the inner pixels are not set and stay transparent.
            const bool outer = inside(x + 0.5, y + 0.5 - 8, 2), inner = inside(x + 0.5, y + 0.5 - 8, -2);
            if (outer && (!inner || !outlineOnly))
                image.set(x, y, outer && !inner ? shade(fill, -80) : fill);
        }
    if (!outlineOnly)
        disc(image, 22, 22, 4, shade(fill, 90));
    return image;
}

Image manaIcon(Rgba fill, bool outlineOnly)
{
    Image image(kSize, kSize);
    // A six-pointed star.
    auto inside = [](double x, double y, double r) {
        const double a = std::atan2(y - 32, x - 32), d = std::hypot(x - 32, y - 32);
        // |cos(3a)| peaks six times per turn, once for each point, and the cube narrows the
        // points. For r = 30 the edge swings between 16.5 and 30.
        const double edge = r * (0.55 + 0.45 * std::pow(std::fabs(std::cos(a * 3)), 3));
        return d <= edge;
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool outer = inside(x + 0.5, y + 0.5, 30), inner = inside(x + 0.5, y + 0.5, 25);
            if (outer && (!inner || !outlineOnly))
                image.set(x, y, !inner ? shade(fill, -70) : fill);
        }
    if (!outlineOnly)
        disc(image, 32, 32, 6, shade(fill, 100));
    return image;
}

Image spellIcon(int n)
{
    static const Rgba colours[] = {{230, 90, 20, 255}, {240, 60, 40, 255},   {70, 140, 240, 255},
                                   {180, 80, 220, 255}, {240, 220, 60, 255}, {80, 200, 120, 255}};
    // Colours repeat after six, so 1 and 7 look alike but for the number printed on them. n must
    // not be negative, as the remainder would then index before the table.
    const Rgba c = colours[n % 6];
    Image image(kSize, kSize);
    disc(image, 32, 32, 30, shade(c, -70));
    disc(image, 32, 32, 26, c);
    ring(image, 32, 32, 20, 3, shade(c, 80));
    label(image, 22, std::to_string(n), kWhite, 4);
    return image;
}

Image labelIcon(const std::string& name, int symbol)
{
    const unsigned seed = nameSeed(name);
    const Rgba c = hue((seed % 360) / 360.0, 0.55, 0.75);
    Image image(kSize, kSize, c);
    border(image, shade(c, -70), 3);
    const Rgba mark = shade(c, 70);
    // The default branch takes remainder 3, and negative symbols too unless they divide by 4, as
    // their remainder is negative. The marks sit in the upper part to leave room for the name.
    switch (symbol % 4) {
    case 0: disc(image, 32, 24, 13, mark); break;
    case 1: image.rect(19, 11, 26, 26, mark); break;
    case 2: ring(image, 32, 24, 14, 4, mark); break;
    default:
        for (int y = 11; y < 37; ++y)
            image.rect(32 - (y - 11) / 2, y, y - 11, 1, mark);
        break;
    }
    std::string upper;
    // std::toupper is undefined for negative values other than EOF, hence the cast through
    // unsigned char for accented bytes.
    for (char ch : name)
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
    // Uses the double size when the name fits between the two three pixel borders, 58 pixels in
    // all; longer names drop to single size and start a little lower.
    const int scale = textWidth(upper, 2) <= kSize - 6 ? 2 : 1;
    label(image, scale == 2 ? 44 : 48, upper, kWhite, scale);
    return image;
}

Image terrainShapeIcon(const std::string& shape)
{
    Image image(kSize, kSize, Rgba{140, 190, 230, 255});
    const Rgba ground{90, 150, 60, 255};
    for (int x = 0; x < kSize; ++x) {
        // A shape not matched below stays flat at row 36. Smaller values mean higher ground:
        // "pente" climbs from 56 to about 12, "coin" is flat to the middle and then climbs, "creu"
        // descends to the middle and stays flat.
        double top = 36;
        if (shape == "pente")
            top = 56 - x * 0.7;
        else if (shape == "coin")
            top = x < 32 ? 44 : 44 - (x - 32) * 0.8;
        else if (shape == "creu")
            top = x < 32 ? 44 - (32 - x) * 0.8 : 44;
        // The height of kSize reaches past the bottom edge from any top, so rect has to clip it.
        image.rect(x, static_cast<int>(top), 1, kSize, x % 8 < 1 ? shade(ground, -30) : ground);
    }
    label(image, 4, shape, kWhite, 2);
    border(image, Rgba{40, 40, 40, 255}, 2);
    return image;
}

Image signIcon(const std::string& kind)
{
    // A kind that matches no branch returns this blank image, with no error.
    Image image(kSize, kSize);
    const Rgba dark{40, 40, 50, 255};
    if (kind == "folder") {
        image.rect(6, 14, 22, 8, Rgba{200, 150, 40, 255});
        image.rect(6, 20, 52, 34, Rgba{230, 180, 60, 255});
        border(image, kTransparent, 1);
    } else if (kind == "chrono") {
        disc(image, 32, 34, 26, dark);
        disc(image, 32, 34, 22, kWhite);
        line(image, 32, 34, 32, 16, 3, dark);
        line(image, 32, 34, 44, 40, 3, Rgba{200, 30, 30, 255});
        image.rect(28, 2, 8, 6, dark);
    } else if (kind == "saving") {
        image.rect(8, 8, 48, 48, Rgba{40, 80, 160, 255});
        image.rect(18, 8, 28, 16, Rgba{210, 210, 220, 255});
        image.rect(16, 34, 32, 22, kWhite);
        text(image, 17, 40, "SAVE", dark, 2);
    } else if (kind == "bouton_e") {
        image.rect(6, 6, 52, 52, Rgba{60, 60, 70, 255});
        image.rect(10, 8, 44, 42, Rgba{220, 220, 225, 255});
        text(image, 23, 14, "E", dark, 6);
    } else if (kind == "turn_plus" || kind == "turn_minus") {
        ring(image, 32, 32, 24, 6, Rgba{60, 160, 230, 255});
        // Cuts a gap in the left side of the ring, so it has to follow the ring call and needs
        // rect to overwrite pixels rather than blend.
        image.rect(0, 28, 18, 10, kTransparent);
        label(image, 22, kind == "turn_plus" ? "+" : "-", kWhite, 5);
    }
    return image;
}

Image dialogBoxPicture()
{
    Image image(256, 64, Rgba{245, 230, 190, 235});
    noise(image, 8, 5, 2);
    // The second border covers the outer two of these four pixels, leaving a two pixel line of
    // this colour inside the lighter one.
    border(image, Rgba{120, 80, 40, 255}, 4);
    border(image, Rgba{200, 160, 90, 255}, 2);
    return image;
}

namespace {

// Letters of the title, 5 x 7 cells, rows top to bottom.
const char* titleGlyph(char c)
{
    // A glyph is read as row * 5 + column over 35 characters, and titleMask doesn't check the
    // length, so a new letter needs exactly that many. Other characters return nullptr and leave a
    // gap.
    switch (c) {
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'V': return "#...##...##...##...#.#.#..#.#...#..";
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'N': return "#...###..###..##.#.##..###..###...#";
    case 'E': return "######....#....####.#....#....#####";
    case 'K': return "#...##..#.#.#..##...#.#..#..#.#...#";
    case 'P': return "####.#...##...#####.#....#....#....";
    default: return nullptr;
    }
}

// Width in pixels of a title word drawn with cells of cw pixels (one blank
// column between letters).
int titleWidth(const std::string& s, int cw) { return s.empty() ? 0 : (static_cast<int>(s.size()) * 6 - 1) * cw; }

// Marks the cells of a title word on a mask, x and y its top-left corner.
void titleMask(std::vector<char>& mask, int width, int height, int x, int y, const std::string& s, int cw, int ch)
{
    for (char c : s) {
        if (const char* g = titleGlyph(c))
            for (int i = 0; i < 35; ++i)
                if (g[i] == '#')
                    for (int dy = 0; dy < ch; ++dy)
                        for (int dx = 0; dx < cw; ++dx) {
                            // Cell i sits at column i % 5, row i / 5. With 6 x 8 cells, i = 17
                            // lands 12 pixels right and 24 down. The check that follows matters
                            // because the vector index is unchecked and would wrap into a
                            // neighbouring row.
                            const int px = x + (i % 5) * cw + dx, py = y + (i / 5) * ch + dy;
                            if (px >= 0 && px < width && py >= 0 && py < height)
                                mask[static_cast<std::size_t>(py * width + px)] = 1;
                        }
        x += 6 * cw;
    }
}

// Paints a mask with a dark outline (ox, oy pixels wide) and a fill that
// goes from top to bottom between two colours over rows y0..y1.
void paintTitle(Image& image, const std::vector<char>& mask, int y0, int y1, Rgba top, Rgba bottom, Rgba outline,
                int ox, int oy)
{
    // The mask is indexed with the image's own width, so both must have the same dimensions.
    const int w = image.width(), h = image.height();
    const auto on = [&](int x, int y) {
        return x >= 0 && x < w && y >= 0 && y < h && mask[static_cast<std::size_t>(y * w + x)] != 0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (on(x, y)) {
                // Rows outside y0..y1 are clamped to the nearer end colour, and max(1, ...) avoids
                // a division by zero when both rows are equal.
                image.set(x, y, mix(top, bottom, std::clamp((y - y0) / double(std::max(1, y1 - y0)), 0.0, 1.0)));
                continue;
            }
            // An unmarked pixel becomes outline if a marked one lies within ox columns and oy
            // rows; the search stops at the first hit.
            bool near = false;
            for (int dy = -oy; dy <= oy && !near; ++dy)
                for (int dx = -ox; dx <= ox && !near; ++dx)
                    near = on(x + dx, y + dy);
            if (near)
                image.set(x, y, outline);
        }
}

} // namespace

// The title laid over the whole menu window: only its top band is drawn, so
// the pages' buttons and texts below stay clear. The window is 4:3 and the
// picture square, so cells are a third taller than wide to look square.
Image logoPicture()
{
    const int size = 512;
    Image image(size, size);
    std::vector<char> mask(static_cast<std::size_t>(size * size), 0);
    const std::string title = "ORVANE", keep = "KEEP";
    const int cw = 6, ch = 8;     // title cells
    const int kw = 3, kh = 4;     // "KEEP" cells
    const int top = 14;
    // "ORVANE" is (6 * 6 - 1) * 6 = 210 pixels wide, so tx is 151. "KEEP" is 69 wide and starts at
    // 221, on row 78.
    const int tx = (size - titleWidth(title, cw)) / 2;
    titleMask(mask, size, size, tx, top, title, cw, ch);
    const int ky = top + 7 * ch + 8;
    const int kx = (size - titleWidth(keep, kw)) / 2;
    titleMask(mask, size, size, kx, ky, keep, kw, kh);
    // Rules on either side of "KEEP", as wide as the title.
    const int ry = ky + 3 * kh - 2;
    // The rules cover rows 88 to 91 and skip ten pixels on each side of "KEEP", ending at column
    // 210 and resuming at 300. They go into the mask before paintTitle so that they get the same
    // outline.
    for (int y = ry; y < ry + 4; ++y)
        for (int x = tx; x < tx + titleWidth(title, cw); ++x)
            if (x < kx - 10 || x >= kx + titleWidth(keep, kw) + 10)
                mask[static_cast<std::size_t>(y * size + x)] = 1;
    const Rgba outline{50, 30, 10, 255};
    paintTitle(image, mask, top, top + 7 * ch, Rgba{255, 225, 110, 255}, Rgba{205, 130, 25, 255}, outline, 2, 3);
    // "KEEP" in pale stone over the gold outline already painted.
    std::vector<char> keepMask(mask.size(), 0);
    // A second mask is needed because the first also holds the title and the rules, which must
    // keep their gold.
    titleMask(keepMask, size, size, kx, ky, keep, kw, kh);
    for (int y = ky; y < ky + 7 * kh; ++y)
        for (int x = kx; x < kx + titleWidth(keep, kw); ++x)
            if (keepMask[static_cast<std::size_t>(y * size + x)] != 0)
                image.set(x, y, mix(Rgba{245, 245, 250, 255}, Rgba{175, 180, 195, 255}, (y - ky) / double(7 * kh)));
    return image;
}

Image skyPicture(const std::string& set, const std::string& face)
{
    // These daytime colours stay in use for any set name not listed below.
    Rgba top{60, 120, 220, 255}, horizon{170, 210, 245, 255}, ground{70, 120, 50, 255}, hills{60, 100, 60, 255};
    if (set == "night")
        top = {5, 8, 30, 255}, horizon = {25, 35, 80, 255}, ground = {15, 20, 25, 255}, hills = {10, 15, 25, 255};
    else if (set == "twillight")
        top = {60, 40, 110, 255}, horizon = {240, 130, 80, 255}, ground = {50, 40, 50, 255}, hills = {60, 40, 60, 255};
    else if (set == "Brudslojan")
        top = {90, 140, 200, 255}, horizon = {230, 200, 170, 255}, ground = {90, 90, 80, 255}, hills = {110, 110, 130, 255};
    const int s = 128;
    Image image(s, s);
    if (face == "top") {
        // A single flat colour, the one the side faces start their gradient from, so that the
        // faces agree where they meet.
        gradient(image, top, top);
        noise(image, 4, 3);
    } else if (face == "bottom") {
        gradient(image, ground, shade(ground, -20));
        noise(image, 10, 4, 4);
    } else {
        gradient(image, top, horizon);
        // Distant hills across the lower third, a different outline on each face.
        const unsigned seed = nameSeed(face);
        for (int x = 0; x < s; ++x) {
            // The face's seed shifts the phase of both sines. The crest stays between 0.60 and
            // 0.84 of the height.
            const double h = 0.72 + 0.08 * std::sin(x * 0.07 + (seed % 97) * 0.3) + 0.04 * std::sin(x * 0.23 + (seed % 89) * 0.2);
            image.rect(x, static_cast<int>(h * s), 1, s, x % 2 ? hills : shade(hills, -8));
        }
    }
    // Side faces keep stars in the upper 0.6 of the picture, because the hills can rise to 0.72 -
    // 0.08 - 0.04 = 0.60.
    if (set == "night" && face != "bottom")
        for (int i = 0; i < 60; ++i)
            image.set(static_cast<int>(hashNoise(i, 1, nameSeed(face)) * s),
                      static_cast<int>(hashNoise(i, 2, nameSeed(face)) * s * (face == "top" ? 1.0 : 0.6)), kWhite);
    return image;
}

Image spriteFrame(const std::string& kind, int frame, int frames)
{
    // One whole turn is spread over the frames, so the frame after the last would equal frame 0
    // and the animation loops. frames must not be zero.
    const double phase = frame / double(frames) * 6.283;
    Image image(kSize, kSize);
    if (kind == "fire") {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // v is the height, 1 at the top row and near 0 at the bottom. The flame narrows to
                // nothing at v = 1, while its sway grows with height and leaves the base still.
                const double v = (kSize - y) / double(kSize);
                const double sway = std::sin(v * 6 + phase) * 6 * v;
                const double half = 22 * (1 - v) * (0.8 + 0.2 * std::sin(phase * 2 + v * 9));
                const double d = std::fabs(x + 0.5 - 32 - sway);
                // d is not negative, so passing this test means half is above zero and the
                // division is defined.
                if (d < half) {
                    const double t = d / half;
                    // The second term starts near 1 at the base and reaches 0 at two thirds of the
                    // height, so the yellow core shows in the upper flame.
                    image.set(x, y, mix(Rgba{255, 240, 120, 255}, Rgba{230, 60, 10, 200}, std::fmax(t, 1 - v * 1.5)));
                }
            }
    } else {
        // Any kind but "fire" gets five sparks a fifth of a turn apart (1.2566 radians), each
        // moving between 8 and 24 pixels from the centre at its own phase.
        for (int i = 0; i < 5; ++i) {
            const double a = phase + i * 1.2566;
            const double r = 8 + 16 * (0.5 + 0.5 * std::sin(phase + i));
            disc(image, 32 + std::cos(a) * r, 32 + std::sin(a) * r, 4, Rgba{255, 255, 160, 230});
        }
        disc(image, 32, 32, 5, Rgba{255, 255, 255, 255});
    }
    return image;
}

} // namespace assemble

/*
 * Lists the generated model files: meshes with materials and textures, animated characters, and
 * their skins. modelAssets() pairs every path with a function that makes the bytes, so building
 * the list makes no model or picture. Humanoid models share one rig and one pose function, which
 * lets separately stored body, clothes and hair move together frame by frame. Skin painters and
 * box builders agree on a grid of 4 by 4 cells, and the OBJ textures depend on the rectangles
 * their meshes use, so each such pair has to change together.
 */
#include "assemble/Assets.h"

#include "assemble/Image.h"
#include "assemble/MeshBuilder.h"
#include "assemble/Paint.h"
#include "assemble/Pictures.h"

#include <cmath>

namespace assemble {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- Humanoids: the hero's parts, the adventurer and the zombies' bodies ----
//
// Rest pose standing on z = 0, facing +x, left hand on +y. Bones: 0 hips (the
// root), 1 torso, 2 head, 3 left arm, 4 right arm, 5 left leg, 6 right leg.
enum Bone { kHips, kTorso, kHead, kArmL, kArmR, kLegL, kLegR, kBones };

// Skin cells (4 x 4 on the skin): what each box face shows.
enum Cell { kCellHead, kCellFace, kCellTorso, kCellArm, kCellLeg, kCellShorts, kCellTop, kCellSleeve, kCellHair };

// The entries follow the order of the Bone values, which also serve as parent indices. Limb pivots
// sit at the upper end of their boxes: a leg box reaches from z = 0 to 2.5 and turns at 2.5.
FigureBuilder humanRig()
{
    return FigureBuilder({{-1, {0, 0, 2.5}},
                          {kHips, {0, 0, 2.5}},
                          {kTorso, {0, 0, 4.2}},
                          {kTorso, {0, 1.2, 4.0}},
                          {kTorso, {0, -1.2, 4.0}},
                          {kHips, {0, 0.45, 2.5}},
                          {kHips, {0, -0.45, 2.5}}},
                         4);
}

// The torso box ends at z = 4.2, the height of the head's pivot. Only the head has a front cell,
// so the face shows on its +x side alone.
void addBody(FigureBuilder& f)
{
    f.box(kTorso, {0, 0, 3.35}, {0.55, 0.85, 0.85}, kCellTorso);
    f.box(kHead, {0, 0, 4.85}, {0.6, 0.6, 0.6}, kCellHead, kCellFace);
    for (int side : {1, -1}) {
        f.box(side > 0 ? kArmL : kArmR, {0, side * 1.2, 3.0}, {0.3, 0.3, 1.05}, kCellArm);
        f.box(side > 0 ? kLegL : kLegR, {0, side * 0.45, 1.25}, {0.4, 0.38, 1.25}, kCellLeg);
    }
}

// Slightly larger than the body boxes they cover, 0.6 against 0.55 at the hips and 0.47 against
// 0.4 on the legs, so the skin beneath does not show through.
void addShorts(FigureBuilder& f)
{
    f.box(kHips, {0, 0, 2.65}, {0.6, 0.9, 0.3}, kCellShorts);
    for (int side : {1, -1})
        f.box(side > 0 ? kLegL : kLegR, {0, side * 0.45, 1.95}, {0.47, 0.45, 0.6}, kCellShorts);
}

// Again a little wider than the body. The sleeves run from z = 3.2 to 4.1 and so close over the
// arm's top at 4.05.
void addTop(FigureBuilder& f)
{
    f.box(kTorso, {0, 0, 3.45}, {0.63, 0.93, 0.8}, kCellTop);
    for (int side : {1, -1})
        f.box(side > 0 ? kArmL : kArmR, {0, side * 1.2, 3.65}, {0.37, 0.37, 0.45}, kCellSleeve);
}

// One plate over the top of the head and one behind it; the back is at -x because the figure faces
// +x.
void addHair(FigureBuilder& f)
{
    f.box(kHead, {-0.05, 0, 5.5}, {0.68, 0.67, 0.12}, kCellHair);
    f.box(kHead, {-0.6, 0, 5.0}, {0.12, 0.67, 0.55}, kCellHair);
}

// One pose of the humanoid: an angle triple per bone and a root offset.
struct HumanPose
{
    // One zero triple per bone is the rest pose, so a branch of humanPose() sets just the bones it
    // moves.
    std::vector<Vec> bones = std::vector<Vec>(kBones, Vec{0, 0, 0});
    Vec offset{0, 0, 0};

    // Arm swing forward (negative lifts the arm in front) and raise sideways.
    void arm(int side, double swing, double raise) { bones[side > 0 ? kArmL : kArmR] = {side * raise, swing, 0}; }
    // The leg hangs below its pivot, so a negative angle brings it forward and a positive one
    // sends it back, as with the arms.
    void leg(int side, double swing) { bones[side > 0 ? kLegL : kLegR] = {0, swing, 0}; }
};

// The period is in frames and the phase in radians: with a period of 24, frame 6 gives 1 and frame
// 18 gives -1.
double wave(double frame, double period, double phase = 0)
{
    return std::sin(2 * kPi * frame / period + phase);
}

// Rises evenly from 0 to 1 and holds at both ends: ramp(145, 140, 150) is 0.5. from and to must
// differ.
double ramp(double frame, double from, double to)
{
    return std::fmin(1.0, std::fmax(0.0, (frame - from) / (to - from)));
}

// The key frames the characters' animation tables ask for, 0 to 380: idle
// 1-49, walk 50-119 (run 41-75, walk 75-115 for monsters), jump 140-160, fall
// 160-180, tread water 181-195, swim 195-220, death 225-253, punch 255-275
// (hit at 268), hanging 300-335, climbing 335-365, lying dead 366-380.
HumanPose humanPose(int f)
{
    // Frames that no range below claims, 0-49, 120-139 and 276-299, end up in the idle branch.
    HumanPose p;
    if (f >= 50 && f < 120) { // walking, one stride every 24 frames
        const double s = wave(f - 50, 24);
        p.leg(1, 35 * s);
        p.leg(-1, -35 * s);
        p.arm(1, -30 * s, 8);
        p.arm(-1, 30 * s, 8);
        p.bones[kTorso] = {0, 6, 0};
        // The quarter-period phase makes this a cosine, so the body is highest as the legs pass
        // each other and lowest at full stride: 0.15 at frame 50, 0 at frame 56.
        p.offset = {0, 0, 0.15 * std::fabs(wave(f - 50, 24, kPi / 2))};
    } else if (f >= 140 && f <= 160) { // jump: arms up, knees forward
        // Full height is reached at frame 150 and held until 160.
        const double t = ramp(f, 140, 150);
        p.arm(1, -150 * t, 20);
        p.arm(-1, -150 * t, 20);
        p.leg(1, -40 * t);
        p.leg(-1, 15 * t);
        p.bones[kHead] = {0, -15 * t, 0};
    } else if (f > 160 && f <= 180) { // falling: arms flail out
        p.arm(1, -20 + 25 * wave(f, 8), 70);
        p.arm(-1, -20 - 25 * wave(f, 8), 70);
        p.leg(1, 20 * wave(f, 8));
        p.leg(-1, -20 * wave(f, 8));
    } else if (f > 180 && f < 195) { // treading water
        p.arm(1, -30, 50 + 25 * wave(f, 10));
        p.arm(-1, -30, 50 + 25 * wave(f, 10));
        p.leg(1, 25 * wave(f, 10));
        p.leg(-1, -25 * wave(f, 10));
    } else if (f >= 195 && f <= 224) { // swimming: body flat, crawl strokes
        // Turning the root tips the whole figure, head towards +x and face down.
        p.bones[kHips] = {0, 75, 0};
        p.offset = {0, 0, -1.0};
        // One full arm turn every 12 frames, with the right arm half a turn away from the left.
        p.arm(1, -360.0 * (f - 195) / 12, 10);
        p.arm(-1, -360.0 * (f - 195) / 12 - 180, 10);
        p.leg(1, 20 * wave(f, 6));
        p.leg(-1, -20 * wave(f, 6));
        p.bones[kHead] = {0, 0, 30 * wave(f, 12)};
    } else if (f >= 225 && f <= 254) { // dying: falls on its back
        const double t = ramp(f, 225, 246);
        // Squaring t makes the fall start slowly and speed up.
        p.bones[kHips] = {0, -88 * t * t, 0};
        // At t = 1 this is -1.9, which with the hips at -88 degrees matches the lying pose after
        // frame 365. The hip pivot then sits 0.6 above the ground, just more than the torso's half
        // depth.
        p.offset = {0, 0, -2.5 * t * t + 0.6 * t};
        p.arm(1, -60 * t, 60 * t);
        p.arm(-1, -60 * t, 60 * t);
        p.leg(1, -20 * t);
        p.bones[kHead] = {0, -20 * t, 0};
    } else if (f >= 255 && f <= 275) { // punch with the right arm, full reach at 268
        // The arm takes 13 frames to reach out and 7 to come back.
        const double t = f <= 268 ? ramp(f, 255, 268) : 1 - ramp(f, 268, 275);
        p.arm(-1, -95 * t, 0);
        p.arm(1, -45, 15);
        p.bones[kTorso] = {0, 10 * t, -25 * t};
        p.leg(1, -25 * t);
        p.leg(-1, 20 * t);
    } else if (f >= 300 && f < 320) { // hanging on a ledge, moving along it
        p.arm(1, -170 + 12 * wave(f, 10), 0);
        p.arm(-1, -170 - 12 * wave(f, 10), 0);
        p.leg(1, 12 * wave(f, 10));
        p.leg(-1, -12 * wave(f, 10));
    } else if (f >= 320 && f < 335) { // hanging, sideways
        p.arm(1, -170, 15 + 12 * wave(f, 8));
        p.arm(-1, -170, 15 - 12 * wave(f, 8));
        p.bones[kHips] = {8 * wave(f, 8), 0, 0};
    } else if (f >= 335 && f <= 365) { // climbing up
        const double t = ramp(f, 335, 365);
        p.arm(1, -170 + 150 * t, 10);
        p.arm(-1, -170 + 150 * t, 10);
        // The sine is 0 at both ends of the climb and largest at frame 350, so knees and torso
        // bend in between and start and finish straight.
        p.leg(1, -70 * std::sin(kPi * t));
        p.leg(-1, -20 * std::sin(kPi * t));
        p.bones[kTorso] = {0, 35 * std::sin(kPi * t), 0};
        p.offset = {0, 0, 1.5 * t};
    } else if (f > 365) { // lying on its back
        p.bones[kHips] = {0, -88, 0};
        p.offset = {0, 0, -1.9};
        p.arm(1, -60, 60 + 6 * wave(f, 10));
        p.arm(-1, -60, 60 - 6 * wave(f, 10));
        p.leg(1, -20 + 5 * wave(f, 10));
        p.leg(-1, -5 * wave(f, 10));
        p.bones[kHead] = {0, -20, 8 * wave(f, 10)};
    } else { // idle, breathing
        // Frames 1 and 49 are 48 apart, a whole number of both periods, so the idle range closes
        // without a jump.
        p.arm(1, 4 * wave(f, 24), 6);
        p.arm(-1, -4 * wave(f, 24), 6);
        p.bones[kHead] = {0, 0, 12 * wave(f, 48)};
        p.offset = {0, 0, 0.05 * wave(f, 24)};
    }
    return p;
}

// Frames 0 to 380, both included.
constexpr int kHumanFrames = 381;

// Every humanoid gets the full set of frames from the same rig, so a clothing model needs no data
// from the body model to stay on it. parts must not be null; more may be.
Md2Model humanModel(void (*parts)(FigureBuilder&), void (*more)(FigureBuilder&) = nullptr)
{
    FigureBuilder rig = humanRig();
    parts(rig);
    if (more)
        more(rig);
    std::vector<std::vector<Vec>> poses;
    std::vector<Vec> offsets;
    for (int f = 0; f < kHumanFrames; ++f) {
        const HumanPose p = humanPose(f);
        poses.push_back(p.bones);
        offsets.push_back(p.offset);
    }
    return rig.build(poses, offsets, 1.0);
}

void addEverything(FigureBuilder& f)
{
    addBody(f);
    addShorts(f);
    addTop(f);
    addHair(f);
}

// Colours of one humanoid skin.
struct Palette
{
    // Palettes are filled by position, so reordering these fields would silently exchange colours.
    Rgba skin, eyes, torso, top, sleeve, shorts, legs, hair;
    bool ragged;
};

// Paints nine cells of 32 pixels in the order of the Cell values; the other seven stay grey.
Image humanSkin(const Palette& p)
{
    const int c = 32;
    Image image(128, 128, Rgba{128, 128, 128, 255});
    // The part is painted in an image of its own, so the noise stays inside the cell, then copied
    // over. Cell 5 lands at x = 32, y = 32. The result is the cell's top left pixel, for details
    // added later.
    auto cell = [&](int index, Rgba colour, unsigned seed) {
        Image part(c, c, colour);
        noise(part, p.ragged ? 22 : 8, seed, 2);
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x)
                image.set((index % 4) * c + x, (index / 4) * c + y, part.at(x, y));
        return Vec{double((index % 4) * c), double((index / 4) * c), 0};
    };
    cell(kCellHead, p.skin, 1);
    const Vec face = cell(kCellFace, p.skin, 2);
    cell(kCellTorso, p.torso, 3);
    cell(kCellArm, p.skin, 4);
    cell(kCellLeg, p.legs, 5);
    const Vec shorts = cell(kCellShorts, p.shorts, 6);
    const Vec top = cell(kCellTop, p.top, 7);
    cell(kCellSleeve, p.sleeve, 8);
    cell(kCellHair, p.hair, 9);
    // Face: two eyes and a mouth; a belt on the shorts; a collar on the top.
    const int fx = static_cast<int>(face[0]), fy = static_cast<int>(face[1]);
    // These details come after all the cells, since cell() writes every pixel of its square and
    // would cover them.
    image.rect(fx + 7, fy + 10, 6, 6, Rgba{255, 255, 255, 255});
    image.rect(fx + 19, fy + 10, 6, 6, Rgba{255, 255, 255, 255});
    image.rect(fx + 9, fy + 12, 3, 3, p.eyes);
    image.rect(fx + 21, fy + 12, 3, 3, p.eyes);
    image.rect(fx + 10, fy + 22, 12, 2, shade(p.skin, -90));
    image.rect(static_cast<int>(shorts[0]), static_cast<int>(shorts[1]), c, 5, shade(p.shorts, -60));
    image.rect(static_cast<int>(top[0]) + 10, static_cast<int>(top[1]), 12, 6, shade(p.top, 60));
    // These dark specks are spread over the whole sheet rather than cell by cell, so some may fall
    // on grey squares.
    if (p.ragged)
        for (int i = 0; i < 40; ++i)
            image.set(static_cast<int>(hashNoise(i, 1, 5) * 128), static_cast<int>(hashNoise(i, 2, 5) * 128),
                      Rgba{40, 20, 20, 255});
    return image;
}

const Palette kOrvane{{240, 200, 160, 255}, {40, 90, 200, 255}, {240, 240, 230, 255}, {40, 120, 60, 255},
                      {40, 120, 60, 255},   {120, 80, 40, 255}, {240, 200, 160, 255}, {200, 120, 30, 255}, false};

// Skin, eyes, undershirt and legs stay those of kOrvane, and the sleeves follow the top.
Palette heroVariant(Rgba top, Rgba shorts, Rgba hair)
{
    Palette p = kOrvane;
    p.top = p.sleeve = top;
    p.shorts = shorts;
    p.hair = hair;
    return p;
}

// The legs take the skin colour, while torso, top and sleeves share the cloth, so body and clothes
// can be drawn from one palette.
Palette zombie(Rgba skin, Rgba cloth)
{
    return Palette{skin, {220, 20, 20, 255}, cloth, cloth, cloth, shade(cloth, -30), skin, shade(skin, -50), true};
}

// ---- Birds: y up, facing -z, wings on +-x flapping about the body's axis ----

Md2Model birdModel(double size, bool angry)
{
    // A body and two wings hinged at its sides: x = 0.35 is both the pivot and the body's half
    // width. The last number of each box is its skin cell.
    FigureBuilder rig({{-1, {0, 0, 0}}, {0, {0.35, 0, 0}}, {0, {-0.35, 0, 0}}}, 4);
    rig.box(0, {0, 0, 0}, {0.35, 0.3, 0.6}, 0);                       // body
    rig.box(0, {0, 0.25, -0.65}, {0.25, 0.25, 0.25}, 1);              // head
    rig.box(0, {0, 0.2, -1.0}, {0.07, 0.07, 0.15}, 2);                // beak
    rig.box(0, {0, 0.05, 0.75}, {0.25, 0.05, 0.2}, 3);                // tail
    rig.box(1, {0.9, 0, 0}, {0.55, 0.04, 0.3}, 3);                    // left wing
    rig.box(2, {-0.9, 0, 0}, {0.55, 0.04, 0.3}, 3);                   // right wing
    if (angry)
        rig.box(0, {0, 0.5, -0.6}, {0.2, 0.05, 0.05}, 2);             // frown
    std::vector<std::vector<Vec>> poses;
    std::vector<Vec> offsets;
    for (int f = 0; f < 8; ++f) {
        // Dividing by 7 over 8 frames makes the last frame equal the first, so the flap loops.
        // Opposite angles about z lift both wings together.
        const double a = 50 * std::cos(2 * kPi * f / 7);
        poses.push_back({{0, 0, 0}, {0, 0, a}, {0, 0, -a}});
        // In units before scaling: with size 2400 the body bobs by 240.
        offsets.push_back({0, 0.1 * std::sin(2 * kPi * f / 7), 0});
    }
    return rig.build(poses, offsets, size);
}

// The top row holds body, head, beak and feathers as cells 0 to 3. The head box has no front cell,
// so its eyes show on all six faces.
Image birdSkin(Rgba body, Rgba wing)
{
    Image image(128, 128, body);
    noise(image, 10, 3, 2);
    image.rect(32, 0, 32, 32, shade(body, 30));              // head cell
    disc(image, 40, 10, 4, Rgba{255, 255, 255, 255});
    disc(image, 56, 10, 4, Rgba{255, 255, 255, 255});
    disc(image, 40, 11, 2, Rgba{0, 0, 0, 255});
    disc(image, 56, 11, 2, Rgba{0, 0, 0, 255});
    image.rect(64, 0, 32, 32, Rgba{250, 180, 30, 255});      // beak cell
    // Drawn apart and copied to cell 3, which the tail and both wings use.
    Image feathers(32, 32, wing);
    for (int y = 4; y < 32; y += 8)
        feathers.rect(0, y, 32, 2, shade(wing, -50));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.set(96 + x, y, feathers.at(x, y));
    return image;
}

// ---- A banner on a pole: z up, the cloth waving about the pole, frames 0-79 ----

Md2Model flagModel()
{
    // The cloth is a chain of strips, each hung on the one before. Strip i turns at its inner
    // edge, y = 0.25 + 1.3(i - 1), so strip 2 starts at 1.55, where strip 1 ends.
    constexpr int kSegments = 6;
    std::vector<FigureBuilder::Bone> bones = {{-1, {0, 0, 0}}};
    for (int i = 1; i <= kSegments; ++i)
        bones.push_back({i - 1, {0, 0.25 + 1.3 * (i - 1), 9}});
    FigureBuilder rig(bones, 4);
    rig.box(0, {0, 0, 6}, {0.2, 0.2, 6}, 0);
    rig.box(0, {0, 0, 12.2}, {0.35, 0.35, 0.35}, 7);
    // The strip number is also its skin cell, which flagSkin() colours.
    for (int i = 1; i <= kSegments; ++i)
        rig.box(i, {0, 0.25 + 1.3 * (i - 1) + 0.65, 9.9}, {0.05, 0.65, 1.8}, i);
    std::vector<std::vector<Vec>> poses;
    std::vector<Vec> offsets;
    for (int f = 0; f < 80; ++f) {
        std::vector<Vec> pose(bones.size(), Vec{0, 0, 0});
        // Angles add up along the chain, so the free end turns most. The delay of 0.9 radians per
        // strip sends the wave outwards from the pole, and it repeats every 26 frames.
        for (int i = 1; i <= kSegments; ++i)
            pose[i] = {0, 0, 14 * std::sin(2 * kPi * f / 26.0 - i * 0.9)};
        poses.push_back(pose);
        offsets.push_back({0, 0, 0});
    }
    return rig.build(poses, offsets, 1.0);
}

Image flagSkin()
{
    Image image(128, 128, Rgba{120, 90, 60, 255});
    noise(image, 10, 4, 2);
    // Cells 1 to 6 match the six strips in flagModel(). Odd and even ones swap the two colours,
    // and the first fill stays as the pole in cell 0.
    for (int i = 1; i <= 6; ++i) {
        const Rgba c = i % 2 ? Rgba{200, 30, 40, 255} : Rgba{230, 180, 40, 255};
        image.rect((i % 4) * 32, (i / 4) * 32, 32, 32, c);
        disc(image, (i % 4) * 32 + 16, (i / 4) * 32 + 16, 6, i % 2 ? Rgba{230, 180, 40, 255} : Rgba{200, 30, 40, 255});
    }
    // Column 3, row 1 is cell 7, the one given to the knob's box.
    image.rect(96, 32, 32, 32, Rgba{230, 190, 60, 255}); // the knob on top
    return image;
}

// ---- OBJ meshes with their textures ----

std::vector<std::array<double, 2>> outline(int points, double (*radius)(double), double cx, double cz, double size)
{
    // The points run from +x towards +z around the centre. The first is not repeated, because
    // extrusion() joins the ends.
    std::vector<std::array<double, 2>> o;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * kPi * i / points;
        const double r = radius(a) * size;
        o.push_back({cx + r * std::cos(a), cz + r * std::sin(a)});
    }
    return o;
}

double heartRadius(double a)
{
    // Polar heart, point down: deep notch at the top.
    const double t = a - kPi / 2;
    return 0.55 + 0.45 * std::pow(std::fabs(std::cos(t / 2)), 0.5) - 0.35 * std::pow(std::fabs(std::sin(t / 2)), 6);
}

// The cosine peaks every 72 degrees, giving five tips of radius 1 with dips to 0.55; the power
// narrows the tips. With 60 points, a step of 6 degrees lands exactly on each tip.
double starRadius(double a) { return 0.55 + 0.45 * std::pow(std::fabs(std::cos(a * 2.5)), 4); }

Image slimeTexture(Rgba body)
{
    // u around the body (the front, -y, at u = 0.75), v from bottom to top.
    Image image(128, 64, body);
    noise(image, 12, 3, 4);
    // A lighter rim of uneven depth: the cast drops the fraction, so it varies from 8 to 12 rows.
    for (int x = 0; x < 128; ++x)
        image.rect(x, 0, 1, 10 + static_cast<int>(3 * std::sin(x * 0.3)), shade(body, 60));
    // The eyes lie evenly on both sides of u = 0.75, the middle of the front.
    for (double u : {0.70, 0.80}) {
        disc(image, u * 128, 28, 6, Rgba{255, 255, 255, 255});
        disc(image, u * 128, 29, 3, Rgba{0, 0, 0, 255});
    }
    line(image, 0.72 * 128, 42, 0.78 * 128, 42, 2, shade(body, -100));
    return image;
}

Image bandsTexture(Rgba a, Rgba b)
{
    Image image(64, 64, a);
    noise(image, 10, 5, 2);
    for (int y = 0; y < 64; y += 16)
        image.rect(0, y, 64, 4, b);
    return image;
}

// material() writes the MTL under the same name, so the reference in the OBJ resolves beside it.
std::string meshObj(const MeshBuilder& m, const std::string& name) { return m.obj(name + ".mtl"); }

MeshBuilder slimeMesh()
{
    MeshBuilder m;
    // A half height of 0.7 around z = 0.7 sets the bottom on the ground.
    m.ellipsoid({0, 0, 0.7}, {1, 1, 0.7}, 24, 12, {});
    return m;
}

MeshBuilder crownMesh()
{
    // Small in its own units: the king slime draws it 3.3 times its body's
    // scale, on the top of its body.
    constexpr double k = 0.3;
    MeshBuilder m;
    // The band, with the spikes starting on its upper edge. Halfway up, its radius is 0.55k, so
    // the small balls at 0.62k with radius 0.07k touch its outside.
    m.frustum({0, 0, 0}, 0.5 * k, 0.6 * k, 0.4 * k, 20, {0, 0, 1, 0.5});
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * kPi * i / 5;
        m.frustum({0.55 * k * std::cos(a), 0.55 * k * std::sin(a), 0.4 * k}, 0.12 * k, 0, 0.35 * k, 8,
                  {0, 0, 1, 0.5});
        m.ellipsoid({0.62 * k * std::cos(a), 0.62 * k * std::sin(a), 0.2 * k}, {0.07 * k, 0.07 * k, 0.07 * k}, 8, 4,
                    {0, 0.5, 1, 1});
    }
    return m;
}

MeshBuilder gemMesh()
{
    MeshBuilder m;
    // A zero base radius makes a point at the bottom. The second piece starts with the same radius
    // and height, so the two six-sided outlines join.
    m.frustum({0, 0, 0}, 0, 1.4, 2.6, 6, {0, 0, 1, 0.5});
    m.frustum({0, 0, 2.6}, 1.4, 0.6, 1.0, 6, {0, 0.5, 1, 1});
    return m;
}

MeshBuilder dropMesh()
{
    MeshBuilder m;
    m.ellipsoid({0, 0, 3}, {3, 3, 3}, 16, 10, {});
    // At z = 4.6 the ball's radius is about 2.54, so the cone's base of 2.45 lies just inside it
    // and stays hidden. The tip ends at z = 10.
    m.frustum({0, 0, 4.6}, 2.45, 0, 5.4, 16, {});
    return m;
}

MeshBuilder mushroomMesh()
{
    MeshBuilder m;
    // The stem stops at the middle of the cap, inside it. Stem and cap split the texture at v =
    // 0.4.
    m.frustum({0, 0, 0}, 0.45, 0.35, 1.3, 12, {0, 0, 1, 0.4});
    m.ellipsoid({0, 0, 1.3}, {1.15, 1.15, 0.75}, 20, 10, {0, 0.4, 1, 1});
    return m;
}

MeshBuilder rolloMesh()
{
    MeshBuilder m;
    // The ball leaves the lowest quarter of the texture to the cannon, the part rolloGTexture()
    // fills with metal.
    m.ellipsoid({0, 0, 0}, {1.7, 1.7, 1.7}, 24, 12, {0, 0.25, 1, 1});
    // A cannon out of the front (-y).
    m.box({0, -2.0, 0.3}, {0.35, 0.9, 0.35}, {0, 0, 1, 0.25});
    m.box({0, -2.9, 0.3}, {0.45, 0.12, 0.45}, {0, 0, 1, 0.25});
    return m;
}

// One leaf of a gate: hinged at the origin, it reaches 2 along +x, from the
// ground (the game draws it 0.5 up from the gate's base) to the top of the
// gate's 3.5, with a stone post at the hinge. The game draws it twice, the
// second turned half round at the gate's other end, 4 further on: closed,
// the two leaves meet in the middle of the 4-unit gate they block; opening,
// each swings about its post.
MeshBuilder gateMesh()
{
    MeshBuilder m;
    const UvRect stone{0, 0, 0.5, 1}, wood{0.5, 0, 1, 1};
    // Both boxes start at z = -0.5, which cancels the 0.5 the leaf is raised by. The wood begins
    // at x = 0.2, inside the post's edge at 0.25, so no gap opens between them.
    m.box({0, 0, 1.3}, {0.25, 0.25, 1.8}, stone);
    m.box({1.1, 0, 1.25}, {0.9, 0.1, 1.75}, wood);
    return m;
}

MeshBuilder fishMesh()
{
    MeshBuilder m;
    m.ellipsoid({0, 0, 0.5}, {0.35, 1.1, 0.5}, 20, 10, {0, 0.3, 1, 1});
    m.extrusion({{0, 0.5}, {0.7, 1.0}, {0.7, 0.0}}, {0.25, 0.5}, 0.08, {0, 0, 1, 0.3});
    return m;
}

Image gateTexture()
{
    Image image(128, 128);
    Image stone = [] {
        Image s(64, 128);
        bricks(s, Rgba{140, 135, 125, 255}, Rgba{70, 66, 60, 255}, 32, 16);
        return s;
    }();
    // Stone fills the left half and wood the right, as the two rectangles in gateMesh() expect.
    Image wood(64, 128);
    planks(wood, Rgba{150, 100, 55, 255}, 16, true);
    wood.rect(0, 20, 64, 6, Rgba{60, 60, 70, 255});
    wood.rect(0, 100, 64, 6, Rgba{60, 60, 70, 255});
    disc(wood, 48, 64, 5, Rgba{220, 180, 50, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            image.set(x, y, stone.at(x, y));
            image.set(64 + x, y, wood.at(x, y));
        }
    return image;
}

Image fishTexture()
{
    Image image(128, 64, Rgba{240, 130, 30, 255});
    for (int x = 0; x < 128; x += 16)
        image.rect(x, 20, 6, 44, Rgba{255, 255, 255, 255});
    // Drawn over the lower ends of the stripes. These 20 of 64 rows also cover the v range up to
    // 0.3 that the extruded piece of fishMesh() uses.
    image.rect(0, 44, 128, 20, Rgba{250, 200, 120, 255});
    for (double u : {0.22, 0.78})
        disc(image, u * 128, 30, 4, Rgba{0, 0, 0, 255});
    return image;
}

Image rolloGTexture(Rgba base, Rgba metal)
{
    Image image(128, 128, base);
    noise(image, 10, 2, 4);
    for (int y = 30; y < 128; y += 24)
        image.rect(0, y, 128, 4, shade(base, 70));
    // Covers the stripes at rows 102 and 126, so the cannon's quarter is plain metal.
    image.rect(0, 96, 128, 32, metal);
    noise(image, 6, 9);
    return image;
}

// The mesh is built when the stored function runs. It holds copies of name and build, since the
// parameters are gone by then.
GeneratedAsset mesh(const std::string& name, MeshBuilder (*build)())
{
    return {"data/models/" + name + ".obj", [build, name] { return meshObj(build(), name); }};
}

// The texture is named without a directory because both files sit in data/models/.
GeneratedAsset material(const std::string& name, const std::string& texture)
{
    return {"data/models/" + name + ".mtl", [texture] { return MeshBuilder::mtl(texture); }};
}

GeneratedAsset md2(const std::string& name, std::function<Md2Model()> make)
{
    return {"data/models/md2/" + name + ".md2", [make] { return encodeMd2(make()); }};
}

GeneratedAsset pngAt(const std::string& path, std::function<Image()> make)
{
    return {path, [make] { return encodePng(make()); }};
}

GeneratedAsset jpgAt(const std::string& path, std::function<Image()> make)
{
    return {path, [make] { return encodeJpeg(make()); }};
}

} // namespace

// The list is made on the first call and kept for the rest of the program, so every caller gets
// the same object.
const std::vector<GeneratedAsset>& modelAssets()
{
    static const std::vector<GeneratedAsset> assets = [] {
        std::vector<GeneratedAsset> a;
        // OBJ meshes, each with its MTL naming a texture under data/models/.
        const struct {
            // The name gives the OBJ and MTL their file names. The texture is separate because it
            // can differ, as with rolloopti and rolloG.JPG.
            const char* name;
            MeshBuilder (*build)();
            const char* texture;
            std::function<Image()> picture;
        } meshes[] = {
            {"slime", slimeMesh, "slime.png", [] { return slimeTexture({60, 190, 80, 255}); }},
            {"redslime", slimeMesh, "redslime.png", [] { return slimeTexture({210, 50, 50, 255}); }},
            {"crown", crownMesh, "crown.png", [] { return bandsTexture({235, 190, 40, 255}, {250, 230, 120, 255}); }},
            {"rubis", gemMesh, "rubis.png", [] { return bandsTexture({220, 30, 80, 255}, {255, 120, 160, 255}); }},
            {"goutte", dropMesh, "goutte.png", [] { return waterPicture({40, 110, 230, 255}, {150, 200, 255, 255}, 3); }},
            {"champi", mushroomMesh, "champi.png", [] {
                 Image i(64, 64, Rgba{240, 230, 200, 255});
                 // Red covers the upper 40 of 64 rows, everything above v = 0.375, and so the
                 // whole cap, which starts at v = 0.4.
                 i.rect(0, 0, 64, 40, Rgba{210, 30, 30, 255});
                 for (int k = 0; k < 8; ++k)
                     disc(i, 4 + k * 8, 12 + (k % 3) * 9, 3, Rgba{255, 255, 255, 255});
                 return i;
             }},
            {"vie", [] {
                 MeshBuilder m;
                 // The centre (0, 2.5) is given to both calls and must agree, because extrusion()
                 // fans its flat sides out from it.
                 m.extrusion(outline(48, heartRadius, 0, 2.5, 2.6), {0, 2.5}, 1.2, {});
                 return m;
             }, "vie.png", [] { return bandsTexture({230, 30, 50, 255}, {255, 110, 120, 255}); }},
            {"mana", [] {
                 MeshBuilder m;
                 m.extrusion(outline(60, starRadius, 0, 2.5, 2.5), {0, 2.5}, 1.0, {});
                 return m;
             }, "mana.png", [] { return bandsTexture({60, 110, 240, 255}, {150, 200, 255, 255}); }},
            {"rolloopti", rolloMesh, "rolloG.JPG", [] { return rolloGTexture({40, 90, 200, 255}, {90, 90, 100, 255}); }},
            {"gate", gateMesh, "gate.png", gateTexture},
            {"fish", fishMesh, "fish.png", fishTexture},
        };
        for (const auto& m : meshes) {
            a.push_back(mesh(m.name, m.build));
            a.push_back(material(m.name, m.texture));
            const std::string texture = std::string("data/models/") + m.texture;
            // The extension selects the encoder; both spellings are tested since find() is case
            // sensitive.
            const bool jpeg = texture.find(".JPG") != std::string::npos || texture.find(".jpg") != std::string::npos;
            a.push_back(jpeg ? jpgAt(texture, m.picture) : pngAt(texture, m.picture));
        }
        // Armed-ball skins of the player colours, well water and a rock texture.
        const Rgba balls[4] = {{40, 160, 60, 255}, {140, 60, 180, 255}, {220, 110, 20, 255}, {20, 160, 170, 255}};
        for (int i = 0; i < 4; ++i) {
            const Rgba c = balls[i];
            // i + 2 gives the names rolloG2 to rolloG5. The colour is captured by value because c
            // ends with each pass of the loop.
            a.push_back(jpgAt("data/models/rolloG" + std::to_string(i + 2) + ".JPG",
                              [c] { return rolloGTexture(c, {90, 90, 100, 255}); }));
        }
        a.push_back(jpgAt("data/models/goutte.jpg", [] { return waterPicture({30, 90, 200, 255}, {120, 190, 250, 255}, 4); }));
        a.push_back(jpgAt("data/models/rock.jpg", [] { return rockPicture({125, 118, 108, 255}, 2); }));

        // MD2 characters: the hero in parts, the adventurer whole, birds.
        a.push_back(md2("orva-corps", [] { return humanModel(addBody); }));
        a.push_back(md2("orva-short", [] { return humanModel(addShorts); }));
        a.push_back(md2("orva-top", [] { return humanModel(addTop); }));
        a.push_back(md2("orva-hair", [] { return humanModel(addHair); }));
        a.push_back(md2("Adventurer", [] { return humanModel(addEverything); }));
        a.push_back(md2("bird", [] { return birdModel(2400, false); }));
        a.push_back(md2("angrybird", [] { return birdModel(1500, true); }));
        a.push_back(md2("flag", flagModel));

        // Skins, found by name beside each model; other skins the game sets itself.
        const struct {
            const char* name;
            Palette palette;
        } skins[] = {
            {"orva-corps", kOrvane},
            {"orva-short", kOrvane},
            {"orva-top", kOrvane},
            {"orva-hair", kOrvane},
            {"Adventurer", heroVariant({150, 40, 40, 255}, {60, 50, 40, 255}, {60, 40, 20, 255})},
            {"Player2", heroVariant({40, 160, 60, 255}, {40, 80, 40, 255}, {230, 220, 120, 255})},
            {"Player3", heroVariant({140, 60, 180, 255}, {60, 30, 80, 255}, {240, 240, 240, 255})},
            {"Player4", heroVariant({220, 110, 20, 255}, {90, 50, 20, 255}, {30, 30, 30, 255})},
            {"Player5", heroVariant({20, 160, 170, 255}, {20, 60, 80, 255}, {200, 60, 40, 255})},
            {"zombie-corps1", zombie({120, 160, 110, 255}, {90, 80, 70, 255})},
            {"zombie-corps2", zombie({150, 150, 120, 255}, {70, 70, 110, 255})},
            {"zombie-short1", zombie({120, 160, 110, 255}, {60, 50, 40, 255})},
            {"zombie-short2", zombie({150, 150, 120, 255}, {40, 40, 80, 255})},
            {"yeth", Palette{{235, 235, 245, 255}, {40, 160, 240, 255}, {235, 235, 245, 255}, {220, 220, 235, 255},
                             {220, 220, 235, 255}, {200, 200, 215, 255}, {235, 235, 245, 255}, {210, 210, 225, 255},
                             false}},
            {"yeth-top", heroVariant({120, 170, 230, 255}, {80, 110, 160, 255}, {210, 210, 225, 255})},
            {"monstre", zombie({150, 80, 170, 255}, {60, 30, 70, 255})},
        };
        for (const auto& s : skins) {
            // The stored function needs its own palette, as the table is local and gone once the
            // list is built.
            const Palette p = s.palette;
            a.push_back(pngAt(std::string("data/models/md2/") + s.name + ".png", [p] { return humanSkin(p); }));
        }
        a.push_back(pngAt("data/models/md2/bird.png", [] { return birdSkin({70, 120, 210, 255}, {40, 70, 150, 255}); }));
        a.push_back(
            pngAt("data/models/md2/angrybird.png", [] { return birdSkin({210, 40, 40, 255}, {120, 20, 20, 255}); }));
        a.push_back(pngAt("data/models/md2/flag.png", flagSkin));
        return a;
    }();
    return assets;
}

} // namespace assemble

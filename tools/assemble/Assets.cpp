/*
 * Holds the tables that say which generated files, fonts and empty directories belong in the
 * runtime directory. An asset entry pairs a path with a function, and nothing is drawn or encoded
 * until that function is called, as collectPlan does for each entry. pictureAssets joins a literal
 * table with entries appended in loops, and generatedAssets puts the model and sound tables behind
 * it. The tables are function-local statics, built on the first call and then returned by
 * reference. The last functions draw directly on an Image and return encoded bytes.
 */
#include "assemble/Assets.h"

#include "assemble/Image.h"
#include "assemble/Paint.h"
#include "assemble/Pictures.h"

namespace assemble {

// Copies the picture table, then appends the model and sound tables, so entries keep that order.
// Being a local static, the list is built once even when several threads call first, and the
// returned reference stays valid until the program exits.
const std::vector<GeneratedAsset>& generatedAssets()
{
    static const std::vector<GeneratedAsset> all = [] {
        std::vector<GeneratedAsset> assets = pictureAssets();
        for (const auto* part : {&modelAssets(), &soundAssets()})
            assets.insert(assets.end(), part->begin(), part->end());
        return assets;
    }();
    return all;
}

namespace {

// Shorthands for the picture table.
GeneratedAsset jpg(const std::string& path, std::function<Image()> make)
{
    // make is captured by value because the entry outlives this call. Calling the entry draws the
    // picture afresh and compresses it at encodeJpeg's default quality of 92; alpha is lost on the
    // way.
    return {path, [make] { return encodeJpeg(make()); }};
}
GeneratedAsset png(const std::string& path, std::function<Image()> make)
{
    return {path, [make] { return encodePng(make()); }};
}

// Art size of the icons the menu draws beside its counts and lists: at
// 640 x 480 the text starts 16 of the icon's 30 pixels right of its centre,
// that is at column 49 of 64.
constexpr int kMenuIcon = 46;
// Colours at namespace scope can be used in the table's lambdas without a capture. kGrass serves
// both files named herbe.jpg and the ground of herbeterre.jpg, so a change here alters the three
// together.
const Rgba kWood{170, 120, 70, 255};
const Rgba kDarkWood{120, 80, 45, 255};
const Rgba kGrass{70, 140, 50, 255};

// Object type names of the editor's chooser, one icon each.
const char* const kObjectTypes[] = {
    "block",   "heros", "rock",     "eau",       "decor",  "teleporteur", "cylindre", "cone",  "bonus",  "target_move",
    "switch",  "monstre", "npc",    "slime",     "redslime", "statue",    "fish",     "bird",  "angrybird", "zombie",
    "kingslime", "canon", "ambient", "porte",    "well",   "herbe",       "LDC",      "spawner", "objet",
};

} // namespace

const std::vector<GeneratedAsset>& pictureAssets()
{
    static const std::vector<GeneratedAsset> assets = [] {
        // Entries in plain braces give a function that already returns file bytes; those through
        // jpg or png give one that returns an Image. Case matters in the paths: herbe.jpg and
        // herbe.JPG are two pictures in different greens, and they stay apart only on a file
        // system that distinguishes case.
        std::vector<GeneratedAsset> a = {
            {"data/orvane.png", windowIconPng},
            {"data/red.jpg", missingTextureJpeg},
            {"data/textures/red.jpg", missingTextureJpeg},
            {"data/textures/white.jpg", whiteTextureJpeg},
            png("data/logo.png", logoPicture),
            jpg("data/blue.jpg", [] { return solidPicture({40, 90, 220, 255}, 1); }),
            jpg("data/herbe.jpg", [] { return grassPicture(kGrass, 2); }),

            // Plain colours and effects.
            jpg("data/textures/black.jpg", [] { return solidPicture({12, 12, 14, 255}, 3); }),
            jpg("data/textures/blue.jpg", [] { return solidPicture({40, 90, 220, 255}, 4); }),
            jpg("data/textures/green.jpg", [] { return glowPicture({120, 255, 120, 255}, {10, 90, 20, 255}); }),
            jpg("data/textures/fire.jpg", [] { return glowPicture({255, 240, 150, 255}, {200, 40, 0, 255}); }),
            jpg("data/textures/nova.jpg", [] { return glowPicture({240, 250, 255, 255}, {30, 80, 230, 255}); }),
            jpg("data/textures/clouds.jpg", cloudsPicture),
            jpg("data/textures/a1.jpg", [] { return waterPicture({20, 70, 160, 255}, {90, 160, 230, 255}, 1); }),
            jpg("data/textures/a2.jpg", [] { return waterPicture({20, 100, 90, 255}, {90, 190, 160, 255}, 2); }),
            png("data/textures/ombre.png", shadowPicture),

            // Ground with footsteps on dirt.
            jpg("data/textures/herbe.jpg", [] { return grassPicture(kGrass, 5); }),
            jpg("data/textures/herbe.JPG", [] { return grassPicture({90, 150, 45, 255}, 6); }),
            jpg("data/textures/plank.jpg", [] { return woodPicture({190, 150, 95, 255}, 16, false); }),
            jpg("data/textures/herbeterre.jpg", [] {
                // Paints 14 spots over the finished grass. The x and y of a spot differ only in
                // the second noise argument, 1 or 2, and k moves on from spot to spot.
                Image i = grassPicture(kGrass, 7);
                for (int k = 0; k < 14; ++k)
                    disc(i, hashNoise(k, 1, 8) * 64, hashNoise(k, 2, 8) * 64, 6, Rgba{120, 85, 50, 255});
                return i;
            }),
            jpg("data/textures/terrefonce.jpg", [] { return soilPicture({85, 55, 35, 255}, 9); }),
            jpg("data/textures/leaf1.jpg", leavesPicture),
            jpg("data/textures/carpet_red.jpg", carpetPicture),
            jpg("data/textures/snow.jpg", snowPicture),

            // Wood.
            jpg("data/textures/floor.jpg", [] { return woodPicture({200, 140, 80, 255}, 8, true); }),
            jpg("data/textures/ecorce.jpg", [] { return barkPicture({100, 70, 45, 255}, 1); }),
            jpg("data/textures/ecorce2.jpg", [] { return barkPicture({130, 110, 80, 255}, 2); }),
            jpg("data/textures/ecorce3.jpg", [] { return barkPicture({70, 60, 55, 255}, 3); }),
            jpg("data/textures/souche.jpg", stumpPicture),
            jpg("data/textures/caisse.jpg", [] { return cratePicture({185, 140, 80, 255}); }),
            jpg("data/textures/crate.jpg", [] { return cratePicture({150, 105, 60, 255}); }),
            jpg("data/textures/wood.jpg", [] { return woodPicture(kWood, 12, false); }),
            jpg("data/textures/wood2.jpg", [] { return woodPicture(kDarkWood, 10, false); }),
            png("data/textures/wood_plank2.png", [] { return woodPicture({160, 110, 60, 255}, 21, false); }),
            png("data/textures/wood_plank2r.png", [] { return woodPicture({160, 110, 60, 255}, 21, true); }),
            png("data/textures/wood_plank3.png", [] { return woodPicture({110, 75, 50, 255}, 16, false); }),
            png("data/textures/wood_plank3r.png", [] { return woodPicture({110, 75, 50, 255}, 16, true); }),

            // Metal.
            jpg("data/textures/metal.jpg", [] { return metalPicture({160, 165, 170, 255}, false, 1); }),
            jpg("data/textures/metal2.jpg", [] { return metalPicture({110, 130, 160, 255}, true, 2); }),
            {"data/textures/metal2.tga", [] { return encodeTga(metalPicture({110, 130, 160, 255}, true, 3)); }},
            jpg("data/textures/metal3.jpg", diamondPlatePicture),
            jpg("data/textures/metal4.jpg", [] { return metalPicture({70, 75, 85, 255}, true, 4); }),
            jpg("data/textures/black_metal.jpg", [] { return metalPicture({35, 35, 40, 255}, true, 5); }),
            jpg("data/textures/metal_plate.jpg", [] { return metalPicture({140, 140, 130, 255}, true, 6); }),
            png("data/textures/metal_symbol.png", metalSymbolPicture),
            png("data/textures/grille.png", [] { return gridPicture({90, 95, 105, 255}, 16, 4); }),
            jpg("data/textures/danger2.jpg", [] { return stripesPicture({240, 200, 20, 255}, {20, 20, 20, 255}, 8); }),
            jpg("data/textures/danger3.jpg", [] { return stripesPicture({220, 30, 30, 255}, {240, 240, 240, 255}, 8); }),

            // Stone, balls, nets.
            jpg("data/textures/rockwall.jpg", stoneWallPicture),
            jpg("data/textures/rock.jpg", [] { return rockPicture({120, 115, 110, 255}, 1); }),
            jpg("data/textures/rollo.jpg", [] { return ballPicture({40, 90, 200, 255}, {240, 240, 240, 255}); }),
            jpg("data/textures/rollo2.JPG", [] { return ballPicture({40, 160, 60, 255}, {240, 240, 120, 255}); }),
            jpg("data/textures/rollo3.JPG", [] { return ballPicture({140, 60, 180, 255}, {250, 200, 250, 255}); }),
            jpg("data/textures/rollo4.JPG", [] { return ballPicture({220, 110, 20, 255}, {60, 30, 10, 255}); }),
            jpg("data/textures/rollo5.JPG", [] { return ballPicture({20, 160, 170, 255}, {10, 40, 60, 255}); }),
            png("data/textures/grille_rope.PNG", ropeNetPicture),
            png("data/textures/grille_rope.png", ropeNetPicture),
            png("data/textures/grass_sprite.png", grassTuftPicture),

            // The built-in rocket and bullet.
            jpg("data/textures/rocket/3.jpg", [] { return stripesPicture({230, 200, 40, 255}, {200, 160, 20, 255}, 16); }),
            jpg("data/textures/rocket/4.jpg", [] { return metalPicture({180, 180, 190, 255}, true, 7); }),
            jpg("data/textures/rocket/5.jpg", [] { return glowPicture({255, 230, 120, 255}, {60, 30, 20, 255}); }),
            jpg("data/textures/rocket/6.jpg", [] { return stripesPicture({210, 30, 30, 255}, {240, 240, 240, 255}, 16); }),
            png("data/textures/rocket/bullet.png", bulletPicture),

            // Heads-up display.
            png("data/textures/bonus/rubis.png", [] { return towardsLeft(gemIcon({220, 30, 80, 255}), kMenuIcon); }),
            png("data/textures/bonus/goutte.png", [] { return towardsLeft(dropIcon({60, 140, 240, 255}), kMenuIcon); }),
            png("data/textures/bonus/champi.png", [] { return towardsLeft(mushroomIcon(), kMenuIcon); }),
            png("data/textures/bonus/vie.png", [] { return heartIcon({230, 30, 50, 255}, false); }),
            png("data/textures/bonus/mana.png", [] { return manaIcon({60, 120, 250, 255}, false); }),
            png("data/textures/signes/vie_vide.png", [] { return heartIcon({120, 120, 120, 255}, true); }),
            png("data/textures/signes/mana_vide.png", [] { return manaIcon({120, 120, 140, 255}, true); }),
            png("data/textures/signes/dialog.png", dialogBoxPicture),
            png("data/textures/signes/saving.png", [] { return signIcon("saving"); }),
            png("data/textures/signes/bouton_e.png", [] { return signIcon("bouton_e"); }),
            png("data/textures/signes/folder.png", [] { return towardsLeft(signIcon("folder"), kMenuIcon); }),
            png("data/textures/signes/chrono.png", [] { return towardsLeft(signIcon("chrono"), kMenuIcon); }),
            png("data/textures/signes/turn_plus.png", [] { return signIcon("turn_plus"); }),
            png("data/textures/signes/turn_minus.png", [] { return signIcon("turn_minus"); }),

            // Editor choosers.
            png("data/textures/mode/objet.png", [] { return labelIcon("objet", 1); }),
            png("data/textures/mode/terrain.png", [] { return labelIcon("terrain", 3); }),
        };
        // n is captured by value, since the lambda runs after the loop has ended. The files are
        // spells/0.png to spells/5.png, and the number in the name is the one passed to spellIcon.
        for (int n = 0; n < 6; ++n)
            a.push_back(png("data/textures/spells/" + std::to_string(n) + ".png", [n] { return spellIcon(n); }));
        // Numbers the object types in list order: block gets 0, heros 1 and the last, objet, 28.
        // Inserting a type in the middle changes the number passed for the types after it, while
        // appending leaves the others alone. Each lambda holds its own copy, s, because symbol
        // goes on counting.
        int symbol = 0;
        for (const char* type : kObjectTypes) {
            const std::string name = type;
            const int s = symbol++;
            a.push_back(png("data/textures/objs/" + name + ".png", [name, s] { return labelIcon(name, s); }));
        }
        for (const char* shape : {"plat", "pente", "coin", "creu"}) {
            const std::string name = shape;
            a.push_back(png("data/textures/terrain/" + name + ".png", [name] { return terrainShapeIcon(name); }));
        }

        // Sky sets: "blue" is the sky of new maps; night and dusk are fixed.
        for (const char* set : {"blue", "night", "twillight"})
            for (const char* face : {"back", "bottom", "top"}) {
                const std::string s = set, f = face;
                a.push_back(png("data/skybox/" + s + "/" + f + ".png", [s, f] { return skyPicture(s, f); }));
            }
        // This set takes six faces rather than three and is stored as JPEG, so its paths end in
        // .jpg.
        for (const char* face : {"back", "right", "bottom", "top", "front", "left"}) {
            const std::string f = face;
            a.push_back(jpg("data/skybox/Brudslojan/" + f + ".jpg", [f] { return skyPicture("Brudslojan", f); }));
        }

        // Sprite folders for blocks: every ".png" of the folder is a frame.
        for (const auto& [kind, frames] : {std::pair<std::string, int>{"fire", 6}, {"sparkle", 4}})
            for (int i = 0; i < frames; ++i)
                a.push_back(png("data/sprites/" + kind + "/" + std::to_string(i + 1) + ".png",
                                [kind = kind, i, frames = frames] { return spriteFrame(kind, i, frames); }));
        return a;
    }();
    return assets;
}

// collectPlan looks up the second name in the font directory and installs the bytes unchanged
// under the first, so DejaVuSans.ttf ends up as data/fonts/arial.TTF. A font missing there stops
// the whole plan.
const std::vector<CopiedFile>& copiedFonts()
{
    static const std::vector<CopiedFile> fonts = {
        {"data/fonts/arial.TTF", "DejaVuSans.ttf"},
        {"data/fonts/estre.TTF", "DejaVuSerif-Bold.ttf"},
    };
    return fonts;
}

const std::vector<std::string>& runtimeDirectories()
{
    // collectPlan copies this list into the plan's directories, apart from the files, so a
    // directory can be requested without putting a file in it.
    static const std::vector<std::string> dirs = {
        "data/save",
    };
    return dirs;
}

// Draws in layers whose order matters: stone, light and shade, the dark rim, then the gate and
// banner. The rim is worked out from the stone alone, so what is drawn after it gets no rim of its
// own.
std::string windowIconPng()
{
    const Rgba stone{138, 138, 150, 255};
    const Rgba light{172, 172, 184, 255};
    const Rgba shadow{96, 96, 110, 255};
    const Rgba outline{44, 44, 56, 255};
    const Rgba gold{232, 182, 40, 255};
    const Rgba deepGold{196, 136, 20, 255};
    const Rgba red{190, 30, 36, 255};

    Image icon(32, 32);
    // Curtain wall with its merlons, the keep rising in the middle.
    icon.rect(1, 17, 30, 15, stone);
    // The merlons cover columns 1-3, 6-8, 23-25 and 28-30 in rows 14 to 16, right on top of the
    // wall at row 17. They mirror each other: column c pairs with 31 - c.
    for (int x : {1, 6, 23, 28})
        icon.rect(x, 14, 3, 3, stone);
    icon.rect(10, 8, 12, 24, stone);
    // The middle merlon is 4 wide so that 3 + 1 + 4 + 1 + 3 fills the keep's 12 columns evenly,
    // with gaps at columns 13 and 18.
    for (int x : {10, 14, 19})
        icon.rect(x, 5, x == 14 ? 4 : 3, 3, stone);

    // Light from the left, shade on the right, a few mortar courses.
    icon.rect(11, 6, 1, 25, light);
    // Light and shade sit one pixel inside the stone's edge and stop at row 30, because the rim
    // takes the outermost pixels: on the left, column 1 and row 31 become outline, while column 2
    // keeps its light.
    icon.rect(2, 15, 1, 16, light);
    icon.rect(20, 9, 1, 22, shadow);
    icon.rect(29, 15, 1, 16, shadow);
    for (int y : {12, 17, 21})
        icon.rect(12, y, 8, 1, shadow);
    for (int y : {22, 26}) {
        icon.rect(3, y, 6, 1, shadow);
        icon.rect(23, y, 6, 1, shadow);
    }

    // A dark rim on every stone pixel next to the background.
    const Image mask = icon;
    // Image::at returns transparent outside the picture, so the bottom row counts as bordering the
    // background: (5, 31) looks at (5, 32) and turns dark.
    auto open = [&](int x, int y) { return mask.at(x, y).a == 0; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (mask.at(x, y).a != 0 && (open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1)))
                icon.set(x, y, outline);

    // Gold gate with a rounded top, an arrow slit above it.
    icon.rect(13, 23, 6, 8, outline);
    icon.rect(14, 24, 4, 7, gold);
    icon.rect(15, 25, 2, 6, deepGold);
    // Putting stone back on the frame's two top corners is what rounds it.
    icon.set(13, 23, stone);
    icon.set(18, 23, stone);
    icon.rect(15, 13, 2, 3, outline);

    // Banner on a pole above the keep.
    icon.rect(15, 0, 1, 5, outline);
    icon.rect(16, 0, 6, 4, red);
    icon.rect(18, 1, 2, 2, gold);
    return encodePng(icon);
}

// 64 pixels in cells of 8 give 8 x 8 squares, the brighter red first. The checker covers the whole
// picture, so the transparent start colour never shows. The same function serves data/red.jpg and
// data/textures/red.jpg.
std::string missingTextureJpeg()
{
    Image texture(64, 64);
    texture.checker(8, Rgba{220, 24, 24, 255}, Rgba{160, 0, 0, 255});
    return encodeJpeg(texture);
}

std::string whiteTextureJpeg()
{
    // Quality 100 in place of the default 92 leaves quantization the least room to shift the
    // white.
    return encodeJpeg(Image(16, 16, Rgba{255, 255, 255, 255}), 100);
}

} // namespace assemble

#include "assemble/Assets.h"

#include "assemble/Image.h"

namespace assemble {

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

const std::vector<GeneratedAsset>& pictureAssets()
{
    static const std::vector<GeneratedAsset> assets = {
        {"data/orvane.png", windowIconPng},
        {"data/red.jpg", missingTextureJpeg},
        {"data/textures/red.jpg", missingTextureJpeg},
        {"data/textures/white.jpg", whiteTextureJpeg},
    };
    return assets;
}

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
    static const std::vector<std::string> dirs = {
        "data/save",
    };
    return dirs;
}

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
    for (int x : {1, 6, 23, 28})
        icon.rect(x, 14, 3, 3, stone);
    icon.rect(10, 8, 12, 24, stone);
    for (int x : {10, 14, 19})
        icon.rect(x, 5, x == 14 ? 4 : 3, 3, stone);

    // Light from the left, shade on the right, a few mortar courses.
    icon.rect(11, 6, 1, 25, light);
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
    auto open = [&](int x, int y) { return mask.at(x, y).a == 0; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (mask.at(x, y).a != 0 && (open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1)))
                icon.set(x, y, outline);

    // Gold gate with a rounded top, an arrow slit above it.
    icon.rect(13, 23, 6, 8, outline);
    icon.rect(14, 24, 4, 7, gold);
    icon.rect(15, 25, 2, 6, deepGold);
    icon.set(13, 23, stone);
    icon.set(18, 23, stone);
    icon.rect(15, 13, 2, 3, outline);

    // Banner on a pole above the keep.
    icon.rect(15, 0, 1, 5, outline);
    icon.rect(16, 0, 6, 4, red);
    icon.rect(18, 1, 2, 2, gold);
    return encodePng(icon);
}

std::string missingTextureJpeg()
{
    Image texture(64, 64);
    texture.checker(8, Rgba{220, 24, 24, 255}, Rgba{160, 0, 0, 255});
    return encodeJpeg(texture);
}

std::string whiteTextureJpeg()
{
    return encodeJpeg(Image(16, 16, Rgba{255, 255, 255, 255}), 100);
}

} // namespace assemble

#include "assemble/Assets.h"

#include "assemble/Image.h"

namespace assemble {

const std::vector<GeneratedAsset>& generatedAssets()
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
    const Rgba light{170, 170, 182, 255};
    const Rgba shadow{92, 92, 106, 255};
    const Rgba outline{48, 48, 60, 255};
    const Rgba gold{230, 180, 40, 255};
    const Rgba red{190, 30, 36, 255};

    Image icon(32, 32);
    // Outline first, the walls drawn one pixel inside it.
    auto block = [&](int x, int y, int w, int h) {
        icon.rect(x - 1, y - 1, w + 2, h + 2, outline);
    };
    block(3, 17, 26, 15);  // curtain wall
    block(3, 14, 3, 3);    // its merlons
    block(9, 14, 3, 3);
    block(20, 14, 3, 3);
    block(26, 14, 3, 3);
    block(10, 8, 12, 24);  // keep
    block(10, 5, 3, 3);    // keep merlons
    block(14, 5, 4, 3);
    block(19, 5, 3, 3);

    for (int x : {3, 9, 20, 26})
        icon.rect(x, 14, 3, 3, stone);
    icon.rect(3, 17, 26, 14, stone);
    icon.rect(10, 5, 3, 3, stone);
    icon.rect(14, 5, 4, 3, stone);
    icon.rect(19, 5, 3, 3, stone);
    icon.rect(10, 8, 12, 23, stone);
    // Light from the left, shade on the right, a few mortar courses.
    icon.rect(10, 5, 1, 26, light);
    icon.rect(3, 14, 1, 17, light);
    icon.rect(21, 8, 1, 23, shadow);
    icon.rect(28, 14, 1, 17, shadow);
    icon.rect(3, 31, 26, 1, outline);
    for (int y : {12, 17, 21})
        icon.rect(11, y, 10, 1, shadow);
    icon.rect(4, 22, 5, 1, shadow);
    icon.rect(23, 22, 5, 1, shadow);
    icon.rect(4, 26, 5, 1, shadow);
    icon.rect(23, 26, 5, 1, shadow);

    // Gold gate with a rounded top, an arrow slit above it.
    icon.rect(14, 23, 4, 8, gold);
    icon.set(14, 23, stone);
    icon.set(17, 23, stone);
    icon.rect(15, 24, 2, 7, Rgba{200, 140, 20, 255});
    icon.rect(15, 13, 2, 3, outline);

    // Banner on a pole above the keep.
    icon.rect(15, 0, 1, 5, outline);
    icon.rect(16, 0, 5, 3, red);
    icon.rect(16, 1, 4, 1, gold);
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

#ifndef ORVANE_ASSEMBLE_ASSETS_H
#define ORVANE_ASSEMBLE_ASSETS_H

#include <functional>
#include <string>
#include <vector>

namespace assemble {

// A placeholder file we generate: where it goes in the runtime directory and
// the function making its bytes. To add one, add a line to the table in
// the matching table (pictures, models or sounds), e.g.
//     {"data/textures/grass.jpg", [] { return encodeJpeg(grassPicture()); }},
struct GeneratedAsset
{
    std::string path;
    std::function<std::string()> make;
};

// A file copied from a system package, e.g. a font.
struct CopiedFile
{
    std::string path;       // where it goes in the runtime directory
    std::string sourceName; // file name in the source directory
};

// Every generated placeholder, in a fixed order: the three tables below.
const std::vector<GeneratedAsset>& generatedAssets();
const std::vector<GeneratedAsset>& pictureAssets(); // Assets.cpp: textures, skies, sprites, icons
const std::vector<GeneratedAsset>& modelAssets();   // ModelAssets.cpp: OBJ/MTL meshes, MD2 models
const std::vector<GeneratedAsset>& soundAssets();   // SoundAssets.cpp: effects and music

// The fonts, copied from the DejaVu package.
const std::vector<CopiedFile>& copiedFonts();
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kDejaVuPackage = "fonts-dejavu-core";

// Directories the game writes into, created empty.
const std::vector<std::string>& runtimeDirectories();

// The generators behind the table, for reuse.
std::string windowIconPng();       // 32x32 keep silhouette on transparency
std::string missingTextureJpeg();  // 64x64 red with a darker checker
std::string whiteTextureJpeg();    // 16x16 pure white

} // namespace assemble

#endif

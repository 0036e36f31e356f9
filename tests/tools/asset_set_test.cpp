/*
 * Makes the generated pictures and models in memory, then checks that the set is complete and that
 * loaders can read what it holds. The tests share one map from path to file bytes, filled on first
 * use, so the assets are made once however many tests run. Paths are looked up as exact strings,
 * letter case included, and a mesh's material, its texture and a model's skin are all looked up in
 * that same map. Pictures go through SDL_image and models through the engine's own readers; of
 * these files, just the .obj meshes and their materials are written to disk first.
 */
#include "assemble/Assets.h"

#include "engine/CObjLoader.h"
#include "engine/md2_model_t.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/Files.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace assemble;

namespace {

// The map is built by the first caller and kept until the program ends, so references to its bytes
// stay good across tests. The model table is read second: if both tables named one path, its bytes
// would replace the picture's.
const std::map<std::string, std::string>& generated()
{
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> m;
        for (const auto* table : {&pictureAssets(), &modelAssets()})
            for (const GeneratedAsset& a : *table)
                m[a.path] = a.make();
        return m;
    }();
    return files;
}

using testsupport::endsWith;

// Both spellings of .png and .jpg are listed because the generated names use both. A picture of
// another type has to be added here, or PicturesDecodeAndDiffer passes over it.
bool isPicture(const std::string& p)
{
    for (const char* ext : {".png", ".PNG", ".jpg", ".JPG", ".tga"})
        if (endsWith(p, ext))
            return true;
    return false;
}

// Fixed paths the game's screens, objects and characters name.
TEST(AssetSet, HoldsEveryFixedPath)
{
    // Two paths that differ in letter case alone, such as herbe.jpg and herbe.JPG, are separate
    // keys of the map, so both must be listed.
    std::vector<std::string> required = {
        "data/orvane.png", "data/red.jpg", "data/logo.png", "data/textures/red.jpg", "data/textures/white.jpg",
        "data/textures/black.jpg", "data/textures/blue.jpg", "data/textures/green.jpg", "data/textures/fire.jpg",
        "data/textures/nova.jpg", "data/textures/clouds.jpg", "data/textures/a1.jpg", "data/textures/a2.jpg",
        "data/textures/ombre.png", "data/textures/herbe.jpg", "data/textures/herbe.JPG", "data/textures/grille.png",
        "data/textures/grille_rope.PNG", "data/textures/grille_rope.png", "data/textures/grass_sprite.png",
        "data/textures/metal2.tga", "data/textures/crate.jpg", "data/textures/rockwall.jpg", "data/textures/rock.jpg",
        "data/textures/rollo.jpg", "data/textures/rollo5.JPG", "data/textures/rocket/3.jpg",
        "data/textures/rocket/6.jpg", "data/textures/rocket/bullet.png", "data/textures/bonus/vie.png",
        "data/textures/bonus/mana.png", "data/textures/signes/dialog.png", "data/textures/signes/vie_vide.png",
        "data/textures/signes/turn_minus.png", "data/textures/spells/5.png", "data/textures/mode/objet.png",
        "data/textures/mode/terrain.png", "data/textures/terrain/creu.png", "data/textures/objs/block.png",
        "data/textures/objs/LDC.png", "data/textures/objs/target_move.png", "data/skybox/blue/back.png",
        "data/skybox/night/top.png", "data/skybox/twillight/bottom.png", "data/skybox/Brudslojan/left.jpg",
        "data/models/slime.obj", "data/models/slime.mtl", "data/models/redslime.obj", "data/models/crown.obj",
        "data/models/rubis.obj", "data/models/goutte.obj", "data/models/champi.obj", "data/models/vie.obj",
        "data/models/mana.obj", "data/models/rolloopti.obj", "data/models/gate.obj", "data/models/fish.obj",
        "data/models/goutte.jpg", "data/models/rock.jpg", "data/models/rolloG2.JPG", "data/models/rolloG5.JPG",
        "data/models/md2/orva-corps.md2", "data/models/md2/orva-short.md2", "data/models/md2/orva-top.md2",
        "data/models/md2/orva-hair.md2", "data/models/md2/Adventurer.md2", "data/models/md2/bird.md2",
        "data/models/md2/angrybird.md2", "data/models/md2/Player2.png", "data/models/md2/Player5.png",
        "data/models/md2/zombie-corps1.png", "data/models/md2/zombie-corps2.png",
        "data/models/md2/zombie-short1.png", "data/models/md2/zombie-short2.png", "data/models/md2/yeth.png",
        "data/models/md2/yeth-top.png", "data/models/md2/monstre.png",
    };
    // Each bare name becomes a full path before the check: "snow" asks for data/textures/snow.jpg.
    for (const char* ground : {"plank", "herbeterre", "terrefonce", "leaf1", "carpet_red", "snow", "floor", "ecorce",
                               "souche", "caisse", "wood2", "wood", "ecorce2", "ecorce3", "metal", "metal2", "metal3",
                               "metal4", "black_metal", "danger2", "danger3", "metal_plate"})
        required.push_back(std::string("data/textures/") + ground + ".jpg");
    for (const char* png : {"wood_plank2r", "wood_plank2", "wood_plank3r", "wood_plank3", "metal_symbol"})
        required.push_back(std::string("data/textures/") + png + ".png");
    // EXPECT lets the loop go on after a failure, so one run names every missing path.
    for (const std::string& path : required)
        EXPECT_EQ(generated().count(path), 1u) << path;
    // This check runs from the copied fonts to the two accepted paths, so a font added to that
    // list must be added here as well.
    for (const CopiedFile& font : copiedFonts())
        EXPECT_TRUE(font.path == "data/fonts/arial.TTF" || font.path == "data/fonts/estre.TTF") << font.path;
}

TEST(AssetSet, PicturesDecodeAndDiffer)
{
    std::set<std::string> seen;
    int pictures = 0;
    for (const auto& [path, bytes] : generated()) {
        if (!isPicture(path))
            continue;
        ++pictures;
        // SDL_RWFromConstMem does not copy: the stream reads straight from the map's string, which
        // outlives it.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        const std::string ext = path.substr(path.rfind('.') + 1);
        // The extension is passed as the type because a TGA file has no signature to be recognised
        // by; data/textures/metal2.tga gives "tga". The 1 hands the stream over to SDL_image,
        // which closes it even when decoding fails, so it must not be closed here.
        SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, const_cast<char*>(ext.c_str()));
        ASSERT_NE(s, nullptr) << path << ": " << IMG_GetError();
        EXPECT_GE(s->w, 16) << path;
        EXPECT_GE(s->h, 16) << path;
        SDL_FreeSurface(s);
        // The set keeps whole files, so two pictures count as one just when their encoded bytes
        // are equal.
        seen.insert(bytes);
    }
    EXPECT_GT(pictures, 150);
    // Pictures are told apart by their look: only deliberate copies repeat
    // (the two fallback reds, the two rope nets, the hero's one skin beside
    // each of its four parts).
    EXPECT_EQ(seen.size() + 5, static_cast<size_t>(pictures));
}

TEST(AssetSet, MeshesReadWholeWithTheirTextures)
{
    testsupport::TempWorkDir dir("assets");
    int meshes = 0;
    for (const auto& [path, bytes] : generated()) {
        if (!endsWith(path, ".obj"))
            continue;
        ++meshes;
        // The mesh and its material must both be written before loadMesh runs. Cutting the four
        // characters of ".obj" turns data/models/slime.obj into data/models/slime.mtl, and at()
        // throws, failing the test, when no such material was generated.
        dir.write(path, bytes);
        dir.write(path.substr(0, path.size() - 4) + ".mtl", generated().at(path.substr(0, path.size() - 4) + ".mtl"));
        CObjLoader reader;
        std::vector<CFace> faces;
        // Capturing starts before the load and ends after texturePath, so an error reported by
        // either call shows up in the log.
        testsupport::CapturedErrors capture;
        ASSERT_TRUE(reader.loadMesh(path, &faces)) << path;
        const std::string texture = reader.texturePath(path);
        const std::string log = capture.end();
        EXPECT_EQ(log, "") << path;
        EXPECT_GE(faces.size(), 12u) << path;
        for (const CFace& f : faces)
            ASSERT_TRUE(f.isCreated()) << path;
        EXPECT_EQ(generated().count(texture), 1u) << path << " names " << texture;
    }
    // HoldsEveryFixedPath names eleven .obj files, and this floor also fails the test if the loop
    // met no mesh at all.
    EXPECT_GE(meshes, 11);
}

// Every animation range the characters play shows moving key frames.
TEST(AssetSet, CharactersHaveEveryAnimationRange)
{
    struct Range {
        int start, end;
    };
    // The highest end is 380, so a model checked against this whole list needs at least 380
    // frames, numbered 0 to 379.
    const Range human[] = {{1, 49},    {16, 40},   {41, 75},   {50, 119},  {60, 119},  {75, 115},  {140, 160},
                           {160, 175}, {170, 180}, {146, 180}, {181, 200}, {185, 195}, {195, 220}, {200, 220},
                           {225, 251}, {235, 241}, {241, 253}, {255, 275}, {300, 320}, {320, 335}, {335, 365},
                           {328, 380}, {333, 380}, {370, 380}, {10, 49},  {190, 229}, {210, 240}, {230, 250},
                           {240, 260}};
    const struct {
        const char* model;
        std::vector<Range> ranges;
    } cases[] = {
        {"orva-corps", {std::begin(human), std::end(human)}},
        {"orva-short", {std::begin(human), std::end(human)}},
        {"orva-top", {std::begin(human), std::end(human)}},
        {"orva-hair", {{1, 49}, {50, 119}, {140, 160}, {195, 220}, {225, 251}, {335, 365}, {328, 380}}},
        {"Adventurer", {std::begin(human), std::end(human)}},
        {"bird", {{1, 7}}},
        {"angrybird", {{1, 7}}},
        {"flag", {{1, 79}}},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("data/models/md2/") + c.model + ".md2";
        const std::string& bytes = generated().at(path);
        md2_model_t model;
        ASSERT_EQ(model.readFromBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 1) << path;
        EXPECT_EQ(generated().count(std::string("data/models/md2/") + c.model + ".png"), 1u) << "skin of " << path;
        for (const Range& r : c.ranges) {
            // Frames shown: start + 1 .. end - 1 (end never shows).
            ASSERT_LT(r.end - 1, model.frameCount()) << path << " " << r.start << "-" << r.end;
            // Each frame is flattened to its list of vertex positions and the set drops equal
            // lists, so its size is the number of different poses. A frozen range would leave 1.
            std::set<std::vector<float>> shapes;
            for (int f = r.start + 1; f < r.end; ++f) {
                std::vector<float> shape;
                for (const auto& e : model.emit(f, 0))
                    shape.insert(shape.end(), e.position, e.position + 3);
                ASSERT_FALSE(shape.empty()) << path << " frame " << f;
                shapes.insert(shape);
            }
            // A range 3 wide shows two frames and cannot hold three shapes, so it needs 2; a wider
            // one needs 3. For {1, 7}, at least three of the five frames 2 to 6 must differ.
            EXPECT_GE(shapes.size(), r.end - r.start > 3 ? 3u : 2u) << path << " " << r.start << "-" << r.end;
        }
    }
}

TEST(AssetSet, SpriteFoldersHoldSeveralFrames)
{
    std::map<std::string, int> frames;
    // Searching backwards from position 0 can match at the start alone, which makes rfind a prefix
    // test. The key keeps its last slash, so files are counted per folder.
    for (const auto& [path, bytes] : generated())
        if (path.rfind("data/sprites/", 0) == 0 && endsWith(path, ".png"))
            ++frames[path.substr(0, path.rfind('/') + 1)];
    EXPECT_GE(frames.size(), 2u);
    for (const auto& [folder, count] : frames)
        EXPECT_GE(count, 4) << folder;
}

} // namespace

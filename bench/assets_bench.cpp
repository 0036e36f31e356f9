// Loads the whole default asset set of the build's runtime directory, cold,
// through the real caches, and prints how long it took and what it costs in
// memory: one "name: value" line per figure.
#include "engine/Aldisplay.h"
#include "engine/CMesh.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"

#include <SDL.h>
#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The second field of statm is the resident size in pages; with 4096-byte pages each counts as 4
// KB, so 1,000 pages give 4,000. If the file cannot be read the result is 0.
long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Bytes of the texture's levels as uploaded.
long textureBytes(unsigned id)
{
    // Id 0 is GL's default texture, not a loaded one, so it counts as no memory.
    if (id == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, id);
    long total = 0;
    // A level that was never defined reports a width of 0, which ends the walk. Each texel is
    // counted as 4 bytes whatever format GL holds: a full 256 x 256 chain, down to 1 x 1, is
    // 87,381 texels or 349,524 bytes. The texture stays bound afterwards.
    for (int level = 0; level < 16; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w == 0 || h == 0)
            break;
        total += static_cast<long>(w) * h * 4;
    }
    return total;
}

} // namespace

int main()
{
    const fs::path runtime = ORVANE_RUNTIME_DIR;
    // The asset paths below are relative to "data", so the working directory has to move before
    // the folder is scanned.
    if (::chdir(runtime.c_str()) != 0 || !fs::is_directory("data")) {
        std::fprintf(stderr, "assets_bench: no runtime data in %s (build the project first)\n", runtime.c_str());
        return 1;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "assets_bench: needs an X display (DISPLAY)\n");
        return 1;
    }
    // The caches' own load lines would drown the figures.
    std::streambuf* log = std::cerr.rdbuf(nullptr);

    // Frames as fast as they are drawn, not at the display's refresh.
    setenv("ORVANE_VSYNC", "0", 1);
    Aldisplay display;
    // The GL calls further down need a current context, so the window comes before the caches.
    if (!display.initialisation()) {
        std::cerr.rdbuf(log);
        std::fprintf(stderr, "assets_bench: no window\n");
        return 1;
    }
    // Declared before models, which is given its address, so it is destroyed after it.
    Gtexture gtext;
    Gmodel models;
    models.setGtext(&gtext);
    models.initialiser();

    std::vector<std::string> pictures, meshes, md2s, sprites;
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        const std::string path = entry.path().generic_string();
        // The prefix ends in a slash, so data/sprites itself is left out while a folder at any
        // depth below it is taken: data/sprites/fire becomes "data/sprites/fire/".
        if (entry.is_directory()) {
            if (path.rfind("data/sprites/", 0) == 0)
                sprites.push_back(path + "/");
            continue;
        }
        const std::string ext = entry.path().extension().string();
        // The comparison is case-sensitive, hence the spellings listed. Pictures inside sprite
        // folders land here too, besides their folder being listed as a sprite.
        if (ext == ".png" || ext == ".PNG" || ext == ".jpg" || ext == ".JPG" || ext == ".JPEG" || ext == ".tga")
            pictures.push_back(path);
        else if (ext == ".obj")
            meshes.push_back(path);
        else if (ext == ".md2")
            md2s.push_back(path);
    }

    // Measured once the window is up and the lists are built, so the growth printed leaves their
    // memory out.
    const long before = residentKb();
    const auto all = std::chrono::steady_clock::now();
    auto start = std::chrono::steady_clock::now();
    for (const std::string& p : pictures)
        gtext.addTexture(p);
    // GL may return before its work is done; waiting here keeps the uploads inside this phase's
    // time.
    glFinish();
    const double texturesMs = msSince(start);
    start = std::chrono::steady_clock::now();
    for (const std::string& p : meshes)
        models.addMesh(p);
    const double meshesMs = msSince(start);
    start = std::chrono::steady_clock::now();
    for (const std::string& p : md2s)
        models.addMD2(p);
    const double md2Ms = msSince(start);
    start = std::chrono::steady_clock::now();
    for (const std::string& p : sprites)
        models.addSprite(p);
    // Also waits for GL work left pending by the mesh and MD2 phases, which have no wait of their
    // own.
    glFinish();
    const double spritesMs = msSince(start);
    const double totalMs = msSince(all);
    const long after = residentKb();

    long texels = 0;
    int failed = 0;
    // Covers the whole cache rather than the pictures list. Entry 0 is exempt from the failure
    // count; another entry with id 0 adds 1.
    for (unsigned i = 0; i < gtext.size(); ++i) {
        texels += textureBytes(gtext.getTexture(i)->getId());
        failed += gtext.getTexture(i)->getId() == 0 && i > 0;
    }
    long faces = 0;
    for (const std::string& p : meshes)
        faces += static_cast<long>(models.getMesh(p)->faces().size());
    long md2Frames = 0;
    for (const std::string& p : md2s)
        md2Frames += models.getMD2(p)->frameCount();
    for (const std::string& p : sprites) {
        Sprite* s = models.getSprite(p);
        for (int i = 0; i < s->frameCount(); ++i)
            texels += textureBytes(s->getFrame(i)->getId());
    }
    std::cerr.rdbuf(log);

    std::printf("pictures: %zu\n", pictures.size());
    std::printf("pictures_failed: %d\n", failed);
    std::printf("meshes: %zu\n", meshes.size());
    std::printf("mesh_faces: %ld\n", faces);
    std::printf("md2_models: %zu\n", md2s.size());
    std::printf("md2_key_frames: %ld\n", md2Frames);
    std::printf("sprite_folders: %zu\n", sprites.size());
    std::printf("load_textures_ms: %.1f\n", texturesMs);
    std::printf("load_meshes_ms: %.1f\n", meshesMs);
    std::printf("load_md2_ms: %.1f\n", md2Ms);
    std::printf("load_sprites_ms: %.1f\n", spritesMs);
    std::printf("load_total_ms: %.1f\n", totalMs);
    std::printf("resident_growth_kb: %ld\n", after - before);
    // Despite its name, texels holds bytes, so this division gives KB.
    std::printf("texture_levels_kb: %ld\n", texels / 1024);

    // The caches are emptied before SDL shuts down.
    gtext.delAll();
    models.delAll();
    SDL_Quit();
    return 0;
}

// Feeds arbitrary bytes to the OBJ reader as an OBJ file and as its MTL file.
// The target works in a scratch folder of its own: give libFuzzer absolute
// corpus paths.
#include "engine/CMesh.h"
#include "engine/CObjLoader.h"
#include "engine/Gtexture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

// A private working folder, so the reader's "data/..." paths land in it.
bool enterScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-objfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0)
        return false;
    std::filesystem::create_directories("data/models");
    if (!std::getenv("ORVANE_FUZZ_VERBOSE"))
        std::cerr.rdbuf(nullptr); // the reader's diagnostics, not the sanitizers'
    std::atexit([] {
        const std::filesystem::path here = std::filesystem::current_path();
        std::error_code ignored;
        std::filesystem::current_path(here.parent_path(), ignored);
        std::filesystem::remove_all(here, ignored);
    });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = enterScratchFolder();
    if (!ready)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream("data/models/fuzz.obj", std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream("data/models/fuzz.mtl", std::ios::binary | std::ios::trunc) << bytes;

    static Gtexture gtext;
    CObjLoader reader;
    reader.setGtext(&gtext);
    CMesh mesh;
    mesh.loadMesh("data/models/fuzz.obj", &reader);
    // Every filled face holds corners that came from the file's lists.
    size_t filled = 0;
    for (const CFace& face : mesh.faces())
        filled += face.isCreated();
    if (filled > reader.faceCount())
        std::abort();
    if (gtext.size() > 64)
        gtext.delAll();
    return 0;
}

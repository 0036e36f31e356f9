// Feeds arbitrary bytes to the MD2 reader, from memory and from a file, and
// walks the command list of every frame it accepted. The target works in a
// scratch folder of its own: give libFuzzer absolute corpus paths.
#include "engine/Gtexture.h"
#include "engine/md2_model_t.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

bool enterScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-md2fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0)
        return false;
    std::filesystem::create_directories("data/models/md2");
    if (!std::getenv("ORVANE_FUZZ_VERBOSE"))
        std::cerr.rdbuf(nullptr);
    std::atexit([] {
        const std::filesystem::path here = std::filesystem::current_path();
        std::error_code ignored;
        std::filesystem::current_path(here.parent_path(), ignored);
        std::filesystem::remove_all(here, ignored);
    });
    return true;
}

void walk(const md2_model_t& model)
{
    const int frames = model.frameCount();
    for (int f : {-1, 0, 1, frames / 2, frames - 1, frames}) {
        for (const auto& e : model.emit(f, 0.5f))
            if (!(e.normal[0] <= 2 && e.normal[0] >= -2)) // a normal from outside the table
                std::abort();
        model.emit(f, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = enterScratchFolder();
    if (!ready)
        return 0;
    md2_model_t fromMemory;
    fromMemory.readFromBytes("data/models/md2/fuzz.md2", data, size);
    walk(fromMemory);

    std::ofstream("data/models/md2/fuzz.md2", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    static Gtexture gtext;
    md2_model_t fromFile;
    fromFile.setGtext(&gtext);
    fromFile.ReadMD2Model("data/models/md2/fuzz.md2");
    walk(fromFile);
    return 0;
}

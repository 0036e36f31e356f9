// Feeds arbitrary bytes to the MD2 reader, from memory and from a file, and
// walks the command list of every frame it accepted. The target works in a
// scratch folder of its own: give libFuzzer absolute corpus paths.
#include "FuzzSupport.h"
#include "engine/Gtexture.h"
#include "engine/md2_model_t.h"

#include <cstdint>
#include <cstdlib>

namespace {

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
    static const fuzzsupport::ScratchFolder scratch("orvane-md2fuzz", {"data/models/md2"});
    fuzzsupport::QuietErrors quiet;
    md2_model_t fromMemory;
    fromMemory.readFromBytes("data/models/md2/fuzz.md2", data, size);
    walk(fromMemory);

    fuzzsupport::ecrireFichier("data/models/md2/fuzz.md2", data, size);
    static Gtexture gtext;
    md2_model_t fromFile;
    fromFile.setGtext(&gtext);
    fromFile.ReadMD2Model("data/models/md2/fuzz.md2");
    walk(fromFile);
    return 0;
}

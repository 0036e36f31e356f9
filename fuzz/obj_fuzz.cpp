// Feeds arbitrary bytes to the OBJ reader as an OBJ file and as its MTL file.
// The target works in a scratch folder of its own: give libFuzzer absolute
// corpus paths.
#include "FuzzSupport.h"
#include "engine/CMesh.h"
#include "engine/CObjLoader.h"
#include "engine/Gtexture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzzsupport::ScratchFolder scratch("orvane-objfuzz", {"data/models"});
    fuzzsupport::QuietErrors quiet;
    fuzzsupport::ecrireFichier("data/models/fuzz.obj", data, size);
    fuzzsupport::ecrireFichier("data/models/fuzz.mtl", data, size);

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

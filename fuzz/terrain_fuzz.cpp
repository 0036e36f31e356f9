// Terrain lines from any bytes: the reader never crashes, allocates within
// its bounds, and what it read writes back to lines that read back the same.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "world/Case.h"
#include "world/Grille.h"

namespace {

std::string written(const Grille& g)
{
    std::ostringstream out;
    g.writeCases(out);
    return out.str();
}

std::string readAndWrite(const std::string& text, Gtexture* textures, Grille& g)
{
    TokenReader in(text, "terrain");
    g.readCases(in, textures);
    return written(g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Gtexture* textures = new Gtexture();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Grille first, second, third;
    const std::string w1 = readAndWrite(text, textures, first);
    const std::string w2 = readAndWrite(w1, textures, second);
    const std::string w3 = readAndWrite(w2, textures, third);
    // Saved cells always read back with kind 1, so the lines are stable from
    // the first rewrite on.
    if (w2 != w3) {
        std::cerr << "terrain lines changed on a second round trip:\n" << w2 << "---\n" << w3 << std::endl;
        std::abort();
    }
    if (second.getSize() != first.getSize()) {
        std::cerr << "terrain size changed on a round trip" << std::endl;
        std::abort();
    }

    // The buckets and the editing operations take whatever was read.
    first.loadFields();
    if (!first.getIndl().empty()) {
        const coord c = first.getIndl().front();
        const Vector3D at(c.x, c.y, c.z);
        first.transformCase(at, 1);
        first.transformCase(at, -1);
        first.applyTexture(at, Vector3D(2, 2, 1), nullptr);
        Case brush(1);
        brush.pente(c.x % 13 - 1);
        first.addCase(brush, Vector3D(c.x + 1.4, c.y + 0.6, c.z + 0.95));
        first.translateCases(Vector3D(1, -1, 0));
        first.delCase(at);
    }
    written(first);
    first.delAll();
    second.delAll();
    third.delAll();
    textures->delAll();
    return 0;
}

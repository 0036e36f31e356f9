// The composite-object reader on arbitrary bytes, taken both as an LDC file
// and as a composite's own line: the parts are read (nested files included),
// asked what the game asks every frame, written, and dissolved into a map.
// A file may name itself or the helper files beside it; nothing may recurse
// without end, hold more parts than the reader allows, or leak.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/TokenReader.h"
#include "objects/LDC.h"
#include "objects/ObjectTypes.h"
#include "support/ModelCaches.h"

namespace {

using fuzzsupport::QuietErrors;
using Caches = testsupport::ModelCaches;

constexpr const char* kFichier = "data/models/ldc/fuzz.txt";

void preparer()
{
    static fuzzsupport::ScratchFolder dossier("orvane-ldc-fuzz", {"data/models/ldc"});
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    registerObjectTypes();
    const std::string soi = "@ block: x: 1\n@ LDC: ldc: data/models/ldc/fuzz.txt\n@";
    const std::string bloc = "@ block: t: 0.5 text: data/textures/blue.jpg\n@ eau: t: 1\n@";
    fuzzsupport::ecrireFichier("data/models/ldc/soi.txt", reinterpret_cast<const uint8_t*>(soi.data()), soi.size());
    fuzzsupport::ecrireFichier("data/models/ldc/bloc.txt", reinterpret_cast<const uint8_t*>(bloc.data()),
                               bloc.size());
}

// What the game asks a composite and its parts, then the map loader's dissolving.
void exercer(LDC& l)
{
    if (l.getComps().size() > LDC::kMaxComposants)
        std::abort();
    Objet sonde;
    sonde.setType("heros");
    sonde.setPos(l.getPos());
    l.collision(&sonde);
    sonde.collision(&l);
    l.specific(&sonde, 2);
    l.specificBool(3);
    l.updateTime(1);
    for (Objet* c : l.getComps())
        c->ecrireObj();
    l.ecrireObj();
    std::vector<Objet*> carte;
    while (l.specificBool(2) && carte.size() <= LDC::kMaxComposants * 2) {
        Objet* o = l.getCible();
        if (o == nullptr)
            break;
        carte.push_back(o);
        l.specific(nullptr, 1);
    }
    if (l.specificBool(2) && carte.size() > LDC::kMaxComposants * 2)
        std::abort();
    for (Objet* o : carte)
        delete o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietErrors quiet;
    preparer();
    fuzzsupport::ecrireFichier(kFichier, data, size);
    Caches c;
    {
        LDC l;
        l.setGtexture(&c.textures);
        l.setGmodels(&c.models);
        l.setType("LDC");
        l.readLDC(kFichier);
        exercer(l);
    }
    {
        LDC l;
        l.setGtexture(&c.textures);
        l.setGmodels(&c.models);
        l.setType("LDC");
        TokenReader in(std::string(reinterpret_cast<const char*>(data), size), "fuzz-line.txt");
        l.readObj(in);
        exercer(l);
    }
    return 0;
}

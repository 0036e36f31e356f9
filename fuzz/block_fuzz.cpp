// The block record reader on arbitrary bytes: every "@ block:" record is read
// into a block (slope pieces included) and written back; once written, reading
// and writing again must not change the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/TokenReader.h"
#include "objects/Block.h"
#include "support/ModelCaches.h"

namespace {

using fuzzsupport::QuietErrors;

using Caches = testsupport::ModelCaches;

void lire(Block& b, Caches& c, TokenReader& in)
{
    b.setGtexture(&c.textures);
    b.setGmodels(&c.models);
    b.setType("block");
    b.readObj(in);
}

// Reads a written record into a fresh block and writes it again.
std::string relire(const std::string& record)
{
    const std::string tete = "@ block:";
    if (record.compare(0, tete.size(), tete) != 0)
        std::abort();
    TokenReader in(record.substr(tete.size()) + " @", "again.txt");
    Caches c;
    Block b;
    lire(b, c, in);
    return b.ecrireObj();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietErrors quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TokenReader in(text, "fuzz.txt");
    std::string token;
    int records = 0;
    while (in.next(token) && records < 200) {
        if (token != "block:")
            continue;
        ++records;
        Caches c;
        Block b;
        lire(b, c, in);
        if (b.getSlopes().size() > Block::kMaxSlopes)
            std::abort();
        // What the game asks of every block during play.
        Objet probe;
        probe.setType("heros");
        probe.setPos(b.getPos());
        b.specificBool(3, &probe);
        b.specific(&probe, 0);
        fuzzsupport::exigerStable(b.ecrireObj(), relire);
    }
    return 0;
}

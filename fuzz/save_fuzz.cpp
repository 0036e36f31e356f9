// The save file from any bytes: reading never crashes nor keeps an invalid
// spell or a second copy of an object; what was read writes a file that reads
// back with every record, and from then on writes the same text. (Only the
// selected spell may settle on the first rewrite: one that is not owned is not
// written, and the next reading selects spell 0.)
// The readers take a path, so each input goes to a file in a folder of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/GTemps.h"
#include "progress/World.h"

namespace {

using fuzzsupport::QuietErrors;

unsigned horlogeFixe() { return 100000; }

const char* const kFichier = "data/save/save1.txt";

std::string lire()
{
    std::ifstream in(kFichier, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::size_t compter(const std::string& texte, const std::string& cle)
{
    std::size_t n = 0;
    for (std::size_t k = texte.find(cle); k != std::string::npos; k = texte.find(cle, k + 1))
        ++n;
    return n;
}

void ecrire(const std::string& texte) { std::ofstream(kFichier, std::ios::binary | std::ios::trunc) << texte; }

// Reads the file into a fresh record, checks it, writes it back.
std::string relire()
{
    World w;
    w.loadAll();
    for (const Spell& s : w.spells)
        if (!Spell::idValide(s.getID()))
            std::abort();
    if (!Spell::idValide(w.selectedSpell))
        std::abort();
    // One state per object and map.
    for (std::size_t i = 0; i < w.getSlots().size(); ++i)
        for (std::size_t j = i + 1; j < w.getSlots().size(); ++j)
            if (w.getSlots()[i].id == w.getSlots()[j].id && w.getSlots()[i].map == w.getSlots()[j].map)
                std::abort();
    if (!w.save(1))
        std::abort();
    return lire();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzzsupport::ScratchFolder dossier("orvane-save-fuzz", {"data/save"});
    QuietErrors quiet;
    GTemps::setClock(&horlogeFixe);
    ecrire(std::string(reinterpret_cast<const char*>(data), size));
    const std::string premier = relire();
    const std::string second = relire();
    const std::string troisieme = relire();
    for (const char* cle : {"objet:", "map:", "world:", "bonus"})
        if (compter(premier, cle) != compter(second, cle)) {
            std::fprintf(stderr, "\"%s\" records lost on a round trip:\n%s\n---\n%s\n", cle, premier.c_str(),
                         second.c_str());
            std::abort();
        }
    if (second != troisieme) {
        std::fprintf(stderr, "save file changed on a round trip:\n%s\n---\n%s\n", second.c_str(),
                     troisieme.c_str());
        std::abort();
    }
    GTemps::setClock(nullptr);
    return 0;
}

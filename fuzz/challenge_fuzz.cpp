// The challenge file from any bytes: reading (which rewrites the file) never
// crashes, keeps every level it read, and the rewritten file reads back and
// writes the same. The reader takes a fixed path, so each input goes to a
// file in a folder of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "progress/World.h"

namespace {

using fuzzsupport::QuietErrors;

std::string lire()
{
    std::ifstream in(World::kFichierChallenge, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzzsupport::ScratchFolder dossier("orvane-challenge-fuzz", {"data"});
    QuietErrors quiet;
    fuzzsupport::ecrireFichier(World::kFichierChallenge, data, size);
    World premier;
    premier.loadChallenge();
    const std::string texte = lire();
    World second;
    second.loadChallenge();
    if (second.getLevels().size() != premier.getLevels().size()) {
        std::fprintf(stderr, "challenge levels lost on a round trip: %zu then %zu\n", premier.getLevels().size(),
                     second.getLevels().size());
        std::abort();
    }
    if (lire() != texte) {
        std::fprintf(stderr, "challenge file changed on a second round trip:\n%s\n---\n%s\n", texte.c_str(),
                     lire().c_str());
        std::abort();
    }
    return 0;
}

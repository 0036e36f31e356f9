// The challenge file from any bytes: reading (which rewrites the file) never
// crashes, keeps every level it read, and the rewritten file reads back and
// writes the same. The reader takes a fixed path, so each input goes to a
// file in a folder of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "game/World.h"

namespace {

namespace fs = std::filesystem;

struct QuietErrors
{
    std::streambuf* old;
    QuietErrors() : old(std::cerr.rdbuf(nullptr)) {}
    ~QuietErrors() { std::cerr.rdbuf(old); }
};

struct Dossier
{
    fs::path racine;
    Dossier()
    {
        std::string modele = (fs::temp_directory_path() / "orvane-challenge-fuzz-XXXXXX").string();
        if (::mkdtemp(modele.data()) == nullptr)
            std::abort();
        racine = modele;
        fs::create_directories(racine / "data");
        fs::current_path(racine);
    }
    ~Dossier()
    {
        std::error_code ignore;
        fs::current_path(racine.parent_path(), ignore);
        fs::remove_all(racine, ignore);
    }
};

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
    static Dossier dossier;
    QuietErrors quiet;
    std::ofstream(World::kFichierChallenge, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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

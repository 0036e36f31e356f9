// orvane-respell CONTENT_FOLDER
//
// Opens every map (CONTENT_FOLDER/data/maps/**/*.txt) and every composite
// object (CONTENT_FOLDER/data/models/ldc/*.txt) in the editor, without a
// window, and writes it back when the editor's own writing differs from the
// file: same records and values, in the editor's spelling. Prints one line per
// file written and a count; exits with 1 when a file could not be written.
#include "characters/CharacterTypes.h"
#include "editor/Editeur.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> fichiers(const std::string& dossier, bool sousDossiers)
{
    std::vector<std::string> l;
    if (!fs::is_directory(dossier))
        return l;
    auto prendre = [&l](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ".txt")
            l.push_back(e.path().generic_string());
    };
    if (sousDossiers)
        for (const auto& e : fs::recursive_directory_iterator(dossier))
            prendre(e);
    else
        for (const auto& e : fs::directory_iterator(dossier))
            prendre(e);
    std::sort(l.begin(), l.end());
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER (the folder holding data/maps and data/models/ldc)\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    fs::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "can't enter %s: %s\n", argv[1], ec.message().c_str());
        return 2;
    }
    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    Gtexture textures;
    Gmodel models;
    models.setGtext(&textures);
    models.initialiser();

    int ecrits = 0, vus = 0, echecs = 0;
    for (const auto& [dossier, mode] : {std::pair<std::string, std::string>{"data/maps", "map"},
                                        std::pair<std::string, std::string>{"data/models/ldc", "ldc"}}) {
        for (const std::string& f : fichiers(dossier, mode == "map")) {
            ++vus;
            std::ifstream in(f, std::ios::binary);
            const std::string avant{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::string apres = Editeur::texteReecrit(f.substr(0, f.size() - 4), mode, &textures, &models);
            if (apres == avant)
                continue;
            std::ofstream out(f, std::ios::binary | std::ios::trunc);
            out << apres;
            out.flush();
            if (!out) {
                std::fprintf(stderr, "can't write %s\n", f.c_str());
                ++echecs;
                continue;
            }
            std::printf("respelled %s\n", f.c_str());
            ++ecrits;
        }
    }
    std::printf("%d of %d files respelled\n", ecrits, vus);
    models.delAll();
    textures.delAll();
    return echecs == 0 ? 0 : 1;
}

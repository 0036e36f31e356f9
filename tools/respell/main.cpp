// orvane-respell CONTENT_FOLDER [RUNTIME_FOLDER]
//
// Opens every map (CONTENT_FOLDER/data/maps/**/*.txt) and every composite
// object (CONTENT_FOLDER/data/models/ldc/*.txt) in the editor, without a
// window, and writes it back when the editor's own writing differs from the
// file: same records and values, in the editor's spelling. The files are read
// beside the assembled runtime's pictures and models (RUNTIME_FOLDER, by
// default the one this build assembles), as the editor reads them in the game:
// an MD2 part a file gives no texture takes its model's skin found there.
// Prints one line per file written and a count; exits with 1 when a file could
// not be written.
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
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A temporary working folder laid out as the game's: the runtime's data linked,
// but for the maps and composite objects, which are the content folder's own
// (linked too, so that what is written goes there). Empty on failure.
fs::path dossierDuJeu(const fs::path& contenu, const fs::path& runtime)
{
    std::string modele = (fs::temp_directory_path() / "orvane-respell-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr)
        return {};
    const fs::path racine = modele;
    std::error_code ec;
    fs::create_directories(racine / "data/models", ec);
    for (const auto& e : fs::directory_iterator(runtime / "data", ec)) {
        const fs::path nom = e.path().filename();
        if (nom != "maps" && nom != "models" && nom != "save")
            fs::create_symlink(e.path(), racine / "data" / nom, ec);
    }
    for (const auto& e : fs::directory_iterator(runtime / "data/models", ec))
        if (e.path().filename() != "ldc")
            fs::create_symlink(e.path(), racine / "data/models" / e.path().filename(), ec);
    fs::create_directory_symlink(contenu / "data/maps", racine / "data/maps", ec);
    if (!ec && fs::is_directory(contenu / "data/models/ldc"))
        fs::create_directory_symlink(contenu / "data/models/ldc", racine / "data/models/ldc", ec);
    if (ec) {
        fs::remove_all(racine, ec);
        return {};
    }
    return racine;
}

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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr,
                     "usage: %s CONTENT_FOLDER [RUNTIME_FOLDER] (the folder holding data/maps and data/models/ldc, "
                     "and the assembled runtime folder, by default %s)\n",
                     argv[0], ORVANE_RUNTIME_DIR);
        return 2;
    }
    std::error_code ec;
    const fs::path contenu = fs::absolute(argv[1], ec);
    const fs::path runtime = fs::absolute(argc == 3 ? argv[2] : ORVANE_RUNTIME_DIR, ec);
    if (!fs::is_directory(contenu / "data/maps")) {
        std::fprintf(stderr, "%s holds no data/maps\n", argv[1]);
        return 2;
    }
    if (!fs::is_directory(runtime / "data/models/md2")) {
        std::fprintf(stderr, "%s is not an assembled runtime folder (no data/models/md2): build the runtime target\n",
                     runtime.c_str());
        return 2;
    }
    const fs::path travail = dossierDuJeu(contenu, runtime);
    const fs::path retour = fs::current_path(ec);
    if (travail.empty() || (fs::current_path(travail, ec), ec)) {
        std::fprintf(stderr, "can't lay out a working folder beside %s\n", runtime.c_str());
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
    fs::current_path(retour, ec);
    fs::remove_all(travail, ec);
    return echecs == 0 ? 0 : 1;
}

// The shipped maps and composite objects are stored the way the editor
// writes them: opened in the editor and saved unchanged, each one gives back
// the same bytes. A file that does not is written again with
// orvane-respell (see tools/respell).
#include "characters/CharacterTypes.h"
#include "editor/Editeur.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Respelling : public ::testing::Test
{
protected:
    Respelling() : dir("respelling")
    {
        // The shipped texts, read where the editor reads them.
        const fs::path contenu = fs::path(ORVANE_SOURCE_DIR) / "content/data";
        fs::create_directories("data/models");
        fs::copy(contenu / "maps", "data/maps", fs::copy_options::recursive);
        fs::copy(contenu / "models/ldc", "data/models/ldc", fs::copy_options::recursive);
        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
    }
    ~Respelling() override
    {
        for (const std::string& nom : fTypeNames())
            if (nom != "objet")
                registerFType(nom, nullptr);
    }

    static std::vector<std::string> fichiers(const std::string& dossier)
    {
        std::vector<std::string> l;
        for (const auto& e : fs::recursive_directory_iterator(dossier))
            if (e.is_regular_file() && e.path().extension() == ".txt")
                l.push_back(e.path().generic_string());
        std::sort(l.begin(), l.end());
        return l;
    }

    testsupport::TempWorkDir dir;
};

TEST_F(Respelling, EveryShippedMapAndCompositeSavesBackToTheSameBytes)
{
    std::vector<std::pair<std::string, std::string>> tous;
    for (const std::string& f : fichiers("data/maps"))
        tous.emplace_back(f, "map");
    for (const std::string& f : fichiers("data/models/ldc"))
        tous.emplace_back(f, "ldc");
    ASSERT_GT(tous.size(), 20u);
    testsupport::ModelCaches caches;
    for (const auto& [f, mode] : tous) {
        SCOPED_TRACE(f);
        std::ifstream in(f, std::ios::binary);
        const std::string lu{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        testsupport::CapturedErrors capture;
        const std::string ecrit =
            Editeur::texteReecrit(f.substr(0, f.size() - 4), mode, &caches.textures, &caches.models);
        capture.end();
        ASSERT_FALSE(ecrit.empty());
        if (ecrit == lu)
            continue;
        // The first line that differs, to tell what the editor's spelling is.
        std::size_t debut = 0;
        while (debut < lu.size() && debut < ecrit.size() && lu[debut] == ecrit[debut])
            ++debut;
        debut = lu.rfind('\n', debut) == std::string::npos ? 0 : lu.rfind('\n', debut) + 1;
        ADD_FAILURE() << "not in the editor's spelling (run orvane-respell content); first difference:\n  file:   "
                      << lu.substr(debut, lu.find('\n', debut) - debut) << "\n  editor: "
                      << ecrit.substr(debut, ecrit.find('\n', debut) - debut);
    }
}

} // namespace

// The shipped maps and composite objects are stored the way the editor
// writes them: opened in the editor and saved unchanged, each one gives back
// the same bytes. A file that does not is written again with
// orvane-respell (see tools/respell). They are read in a folder laid out as
// the game's, as the editor reads them: what a file leaves out may depend on
// what lies there (an MD2 part without a texture takes its model's skin).
#include "characters/CharacterTypes.h"
#include "content/ContentFiles.h"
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
        // The shipped texts, read where the editor reads them: beside the
        // game's own models, whose skins a part without a texture takes.
        contenttest::editorFolder();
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

    testsupport::TempWorkDir dir;
};

TEST_F(Respelling, EveryShippedMapAndCompositeSavesBackToTheSameBytes)
{
    const std::vector<std::pair<std::string, std::string>> tous = contenttest::shippedEditorFiles();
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

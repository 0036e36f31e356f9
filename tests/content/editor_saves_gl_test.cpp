// Every shipped map and composite object, opened in the editor the way the
// menu's "Open map" and "Open LDC" open it (the editor on the game's window,
// in a folder laid out as the game's) and saved unchanged with "Sauver",
// keeps its bytes.
#include "characters/CharacterTypes.h"
#include "content/ContentFiles.h"
#include "editor/Editeur.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string contenu(const std::string& f)
{
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedFilesInTheEditor : public ::testing::Test
{
protected:
    ShippedFilesInTheEditor() : dir("editor-saves")
    {
        gltest::display();
        contenttest::editorFolder();
        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
    }
    ~ShippedFilesInTheEditor() override
    {
        for (const std::string& nom : fTypeNames())
            if (nom != "objet")
                registerFType(nom, nullptr);
    }

    testsupport::TempWorkDir dir;
};

TEST_F(ShippedFilesInTheEditor, SavedUnchangedWithSauverKeepTheirBytes)
{
    const std::vector<std::pair<std::string, std::string>> tous = contenttest::shippedEditorFiles();
    ASSERT_GT(tous.size(), 20u);
    // The caches live as long as the game's, across every file opened.
    Gtexture textures;
    Gmodel models;
    models.setGtext(&textures);
    models.initialiser();
    for (const auto& [f, mode] : tous) {
        SCOPED_TRACE(f);
        const std::string avant = contenu(f);
        testsupport::CapturedErrors capture;
        // What the command loop does with the menu's choice: the path the
        // browser listed, without ".txt", and the edit mode.
        Editeur ed;
        ed.aldisplay = &gltest::display();
        ed.gtext = &textures;
        ed.models = &models;
        ed.m_mode_edit = mode;
        ed.m_chemin = f.substr(0, f.size() - 4);
        ed.ouvrir();
        std::size_t sauver = ed.interf_editor.size();
        for (std::size_t i = 0; i < ed.interf_editor.size(); ++i)
            if (ed.interf_editor[i].texte == "Sauver")
                sauver = i;
        ASSERT_LT(sauver, ed.interf_editor.size());
        EXPECT_FALSE(ed.modifie());
        ed.actionPanneau(sauver);
        ed.fermer();
        const std::string ecrit = capture.end();
        ASSERT_NE(ecrit.find("map saved: " + f), std::string::npos) << ecrit;
        const std::string apres = contenu(f);
        if (apres == avant)
            continue;
        std::size_t debut = 0;
        while (debut < avant.size() && debut < apres.size() && avant[debut] == apres[debut])
            ++debut;
        debut = avant.rfind('\n', debut) == std::string::npos ? 0 : avant.rfind('\n', debut) + 1;
        ADD_FAILURE() << (apres.size() - avant.size()) << " bytes more after the save; first difference:\n  shipped: "
                      << avant.substr(debut, avant.find('\n', debut) - debut)
                      << "\n  saved:   " << apres.substr(debut, apres.find('\n', debut) - debut);
    }
    models.delAll();
    textures.delAll();
}

} // namespace

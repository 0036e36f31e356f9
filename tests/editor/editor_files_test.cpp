// Files the editor makes: a map built in the editor with one object of every
// kind, each chosen on the side panel as a level maker chooses it, saves back
// to the same bytes once opened again; what a second save would change is a
// key the first save left out.
#include "editor/Editeur.h"

#include "engine/Gtexture.h"
#include "mechanisms/Switch.h"
#include "support/GameClasses.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "world/Objet.h"
#include "support/Files.h"
#include "platform/Arret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::lire;

// The first line where two texts differ, both spellings.
std::string premiereDifference(const std::string& a, const std::string& b)
{
    std::istringstream la(a), lb(b);
    std::string x, y;
    for (int n = 1;; ++n) {
        const bool fa = static_cast<bool>(std::getline(la, x));
        const bool fb = static_cast<bool>(std::getline(lb, y));
        if (!fa && !fb)
            return "";
        if (!fa || !fb || x != y)
            return "line " + std::to_string(n) + ":\n  first save:  " + (fa ? x : "<end>") +
                   "\n  second save: " + (fb ? y : "<end>");
    }
}

const char* kCarteVide = "@ settings: mode: perso jumps: 1\n"
                     "@ heros: id: 1 x: 3 y: 3 z: 1 t: 0.5\n"
                     "@ ter_set: xmax: 40 ymax: 40 zmax: 5\n"
                     "@ case: x: 3 y: 3 z: 0 s: 1 p: -1 text: data/textures/herbe.jpg\n";

class EditeurFichiers : public ::testing::Test
{
protected:
    EditeurFichiers() : dir("editor-files")
    {
        ed.gtext = &caches.textures;
        ed.models = &caches.models;
    }
    ~EditeurFichiers() override
    {
        if (ed.orvane != nullptr)
            ed.fermer();
    }

    // The side panel's button whose text holds quoi.
    std::size_t panneau(const std::string& quoi)
    {
        for (std::size_t i = 0; i < ed.interf_editor.size(); ++i)
            if (ed.interf_editor[i].texte.find(quoi) != std::string::npos)
                return i;
        ADD_FAILURE() << "no panel button holding " << quoi;
        return ed.interf_editor.size();
    }
    // The kind chosen on the panel's kind button, as the file chooser answers.
    void choisir(const std::string& genre)
    {
        ed.choisirFichier = [genre](const std::string&, const std::string&, bool, const std::vector<std::string>&) {
            return genre;
        };
        ed.actionPanneau(panneau(ed.orvane->getType()));
        ASSERT_EQ(ed.orvane->getType(), genre);
    }
    Objet* poser(Vector3D p)
    {
        ed.orvane->setPos(p);
        ed.follow.followMove(ed.pas);
        const std::size_t n = ed.objets.size();
        ed.addObj();
        return ed.objets.size() > n ? ed.objets.back() : nullptr;
    }

    testsupport::ClassesDuJeu classes;
    testsupport::TempWorkDir dir;
    testsupport::ModelCaches caches;
    Editeur ed;
};

TEST_F(EditeurFichiers, AMapMadeInTheEditorWithEveryKindSavesBackToTheSameBytes)
{
    dir.write("data/maps/faite.txt", kCarteVide);
    dir.write("data/models/ldc/petit.txt", "@ block: id: 1 x: 0 y: 0 z: 0 t: 0.5\n"
                                           "@ block: id: 2 x: 1 y: 0 z: 0 t: 0.5\n");
    ed.m_chemin = "data/maps/faite";
    ed.m_mode_edit = "map";
    ed.ouvrir();
    ASSERT_NE(ed.orvane, nullptr);

    // Every kind the factory makes, but the hero (moved, never placed), the
    // plain base and the composite (placed below from its file).
    const std::set<std::string> aPart = {"heros", "objet", "LDC"};
    std::vector<std::string> genres;
    for (const std::string& n : fTypeNames())
        if (aPart.count(n) == 0)
            genres.push_back(n);
    ASSERT_GT(genres.size(), 20u);
    double x = 8;
    for (const std::string& g : genres) {
        SCOPED_TRACE(g);
        choisir(g);
        x += 4;
        EXPECT_NE(poser(Vector3D(x - 30 * std::floor(x / 30), 8 + 6 * std::floor(x / 30), 1)), nullptr);
    }
    // A composite from its file.
    ed.choisirFichier = [](const std::string&, const std::string&, bool, const std::vector<std::string>&) {
        return std::string("data/models/ldc/petit.txt");
    };
    ed.actionPanneau(panneau("LDC"));
    ASSERT_EQ(ed.orvane->getType(), "LDC");
    ASSERT_NE(poser(Vector3D(30, 30, 1)), nullptr);

    // A switch with a script typed as a level maker types it, without a
    // blank at its end.
    Switch* sw = nullptr;
    for (Objet* o : ed.objets)
        if (auto* s = dynamic_cast<Switch*>(o))
            sw = s;
    ASSERT_NE(sw, nullptr);
    sw->setParametres("setpos: 20 18 9");

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ed.save());
    const std::string premiere = lire("data/maps/faite.txt");
    ed.fermer();
    ed.ouvrir();
    ASSERT_TRUE(ed.save());
    const std::string seconde = lire("data/maps/faite.txt");
    ::testing::internal::GetCapturedStderr();
    for (const std::string& g : genres)
        EXPECT_NE(premiere.find("@ " + g + ":"), std::string::npos) << g << " is not in the file:\n" << premiere;
    EXPECT_NE(premiere.find("setpos: 20 18 9"), std::string::npos) << premiere;
    EXPECT_EQ(premiere, seconde) << premiereDifference(premiere, seconde);
}

} // namespace

// A hostile map opened in the editor: thirty records name one composite file
// too large to be read. It is read and refused once for the whole load (each
// record keeps an empty composite), and once again on the next opening.
// SIGTERM during an opening ends it: nothing more is read, and the editor's
// loop then leaves.
TEST_F(EditeurFichiers, AFileRefusedForItsSizeIsReadOncePerOpeningAndSigtermEndsAnOpening)
{
    std::string gros;
    for (int i = 0; i <= 5000; ++i)
        gros += "@ block: x: " + std::to_string(i % 64) + " y: " + std::to_string(i / 64) + "\n";
    dir.write("data/models/ldc/gros.txt", gros);
    std::string carte = kCarteVide;
    for (int i = 0; i < 30; ++i)
        carte += "@ LDC: x: 5 y: 5 z: 1 tx: 0.7 ldc: data/models/ldc/gros.txt\n";
    dir.write("data/maps/hostile.txt", carte);
    ed.m_chemin = "data/maps/hostile";
    ed.m_mode_edit = "map";
    auto compter = [](const std::string& journal, const std::string& quoi) {
        std::size_t n = 0;
        for (std::size_t p = journal.find(quoi); p != std::string::npos; p = journal.find(quoi, p + 1))
            ++n;
        return n;
    };
    for (int ouverture = 0; ouverture < 2; ++ouverture) {
        SCOPED_TRACE("opening " + std::to_string(ouverture + 1));
        ::testing::internal::CaptureStderr();
        ed.loadMap();
        const std::string journal = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(compter(journal, "opening ldc data/models/ldc/gros.txt"), 1u) << journal.substr(0, 2000);
        EXPECT_EQ(compter(journal, "refused"), 1u) << journal.substr(0, 2000);
        std::size_t composites = 0;
        for (Objet* o : ed.objets)
            composites += o->getType() == "LDC" ? 1 : 0;
        EXPECT_EQ(composites, 30u);
    }

    arret::demander();
    ::testing::internal::CaptureStderr();
    ed.loadMap();
    const std::string journal = ::testing::internal::GetCapturedStderr();
    arret::oublier();
    EXPECT_EQ(compter(journal, "opening ldc"), 0u) << "the opening went on after SIGTERM";
    EXPECT_TRUE(ed.objets.empty());
}

#include "editor/Editeur.h"

#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "objects/Block.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/GameClasses.h"
#include "support/GlTestWindow.h"
#include "world/FTypes.h"
#include "world/Objet.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// An editor on the test window, editing a map of the test's working directory.
class EditeurGl : public ::testing::Test
{
public:
    void SetUp() override
    {
        gltest::display();
        models.setGtext(&textures);
        ed.aldisplay = &gltest::display();
        ed.gtext = &textures;
        ed.models = &models;
    }
    void TearDown() override
    {
        if (ed.orvane != nullptr)
            ed.fermer();
        models.delAll();
        textures.delAll();
    }

    // Opens the map text with the template object at cible (the camera looks at it).
    void ouvrir(const std::string& texte, Vector3D cible)
    {
        const fs::path p = fs::path(gltest::workDir()) / "data/maps/pick.txt";
        fs::create_directories(p.parent_path());
        std::ofstream(p) << texte;
        ed.m_chemin = "data/maps/pick";
        ed.m_mode_edit = "map";
        ed.ouvrir();
        ed.orvane->setPos(cible);
        ed.camera.setAlpha(30);
        ed.camera.setBeta(60);
        ed.follow.followMove(ed.pas);
    }

    // A pick on an object opens its property dialog, which runs until a key
    // ends it: the Escape queued here ends it at once.
    static void escapeQueued()
    {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    }

    int centreX() const { return gltest::kWidth / 2; }
    int centreY() const { return gltest::kHeight / 2; }

    testsupport::ClassesDuJeu classes;
    Gtexture textures;
    Gmodel models;
    Editeur ed;
};

TEST_F(EditeurGl, AClickPicksTheObjectUnderItAndSkyPicksNothing)
{
    ouvrir("@ block: id: 1 x: 30 y: 30 z: 1 t: 0.5\n"
           "@ block: id: 2 x: 10 y: 10 z: 0 t: 1\n",
           Vector3D(10, 10, -0.5));
    escapeQueued();
    ed.pick(centreX(), centreY());
    EXPECT_TRUE(ed.objets[1]->getSelect());
    EXPECT_FALSE(ed.objets[0]->getSelect());
    EXPECT_EQ(ed.chosen, 0) << "the dialog ended";

    // The top corner looks at the sky: nothing, and the mark goes.
    ed.pick(1, 1);
    EXPECT_EQ(ed.chosen, 0);
    EXPECT_FALSE(ed.objets[1]->getSelect());
}

TEST_F(EditeurGl, TheNearestObjectWinsWhateverItsPlaceInTheList)
{
    // A big block around a small one: its faces are nearer the camera.
    const std::string petit = "@ block: id: 1 x: 10 y: 10 z: 0.5 t: 0.5\n";
    const std::string grand = "@ block: id: 2 x: 10 y: 10 z: 0 t: 1.5\n";
    ouvrir(petit + grand, Vector3D(10, 10, -0.5));
    escapeQueued();
    ed.pick(centreX(), centreY());
    EXPECT_TRUE(ed.objets[1]->getSelect());
    EXPECT_FALSE(ed.objets[0]->getSelect());
    ed.fermer();

    ouvrir(grand + petit, Vector3D(10, 10, -0.5));
    escapeQueued();
    ed.pick(centreX(), centreY());
    EXPECT_TRUE(ed.objets[0]->getSelect());
    EXPECT_FALSE(ed.objets[1]->getSelect());
}

TEST_F(EditeurGl, FacePickingHidesAndShowsTheFaceUnderTheClick)
{
    ouvrir("@ block: id: 1 x: 30 y: 30 z: 1 t: 0.5\n"
           "@ block: id: 2 x: 10 y: 10 z: 0 t: 1\n",
           Vector3D(10, 10, -0.5));
    ed.toucheRelachee(SDLK_KP0);
    ASSERT_TRUE(ed.pickHideFace);
    auto* b = dynamic_cast<Block*>(ed.objets[1]);
    ASSERT_NE(b, nullptr);
    auto cachees = [&] {
        int n = 0;
        for (int f = 0; f < 6; ++f)
            n += b->getHideFace(f) ? 1 : 0;
        return n;
    };
    testsupport::CapturedErrors capture;
    ed.pick(centreX(), centreY());
    const std::string err = capture.end();
    EXPECT_EQ(cachees(), 1);
    EXPECT_NE(err.find("picked face from block, id: 2"), std::string::npos) << err;
    // The camera looks down on the block: its top face, name 6 x 1 + 4.
    EXPECT_TRUE(b->getHideFace(4));
    EXPECT_NE(err.find("indexpicked: 10"), std::string::npos) << err;
    EXPECT_EQ(ed.chosen, 0);

    ed.pick(centreX(), centreY());
    EXPECT_EQ(cachees(), 0);
}

TEST_F(EditeurGl, AFrameDrawsTheSceneAndTheTemplateAtTheBrush)
{
    ouvrir("@ settings: mode: perso\n"
           "@ block: id: 1 x: 12 y: 10 z: 0 t: 1\n"
           "@ block: id: 2 x: 10 y: 10 z: 0 t: 1\n"
           "@ ter_set: xmax: 30 ymax: 30 zmax: 10\n"
           "@ case: x: 10 y: 10 z: 0 s: 1 p: -1 text: none\n",
           Vector3D(10, 10, -0.5));
    ed.dessinerInterface = false;
    ed.frame();
    // frame() swapped; draw once more into the back buffer to read it.
    ed.draw();
    const std::vector<unsigned char> px = gltest::readPixels();
    int allumes = 0;
    for (int y = 0; y < gltest::kHeight; y += 4)
        for (int x = 0; x < gltest::kWidth; x += 4) {
            const gltest::Rgb c = gltest::pixel(px, x, y);
            allumes += c.r + c.g + c.b > 30 ? 1 : 0;
        }
    EXPECT_GT(allumes, 100);
}

// The editor asks before leaving only when something was changed: frames
// alone, with every shipped map's objects moving and animating as they do in
// the editor, change nothing that would be written.
TEST_F(EditeurGl, FramesAloneLeaveEveryShippedFileUnchanged)
{
    const fs::path contenu = fs::path(ORVANE_SOURCE_DIR) / "content/data";
    std::vector<std::pair<fs::path, std::string>> fichiers;
    for (const auto& e : fs::recursive_directory_iterator(contenu / "maps"))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            fichiers.emplace_back(e.path(), "map");
    for (const auto& e : fs::directory_iterator(contenu / "models/ldc"))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            fichiers.emplace_back(e.path(), "ldc");
    ASSERT_GT(fichiers.size(), 10u);
    ed.dessinerInterface = true;
    for (const auto& [source, mode] : fichiers) {
        SCOPED_TRACE(source.string());
        const std::string chemin = mode == "map" ? "data/maps/frames" : "data/models/ldc/frames";
        const fs::path p = fs::path(gltest::workDir()) / (chemin + ".txt");
        fs::create_directories(p.parent_path());
        fs::copy_file(source, p, fs::copy_options::overwrite_existing);
        ed.m_chemin = chemin;
        ed.m_mode_edit = mode;
        ed.ouvrir();
        const std::string avant = ed.contenuFichier();
        for (int i = 0; i < 4; ++i) {
            ed.frame();
            SDL_Delay(10);
        }
        // The first line that frames changed, if any.
        std::istringstream a(avant), b(ed.contenuFichier());
        std::string la, lb;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) {
        }
        EXPECT_FALSE(ed.modifie()) << la << "\nbecame\n" << lb;
        ed.fermer();
    }
}

// A message of the editor is drawn over the scene, in orange.
TEST_F(EditeurGl, AMessageIsDrawnOverTheScene)
{
    ASSERT_TRUE(ed.m_font.load(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF", 16));
    ouvrir("@ block: id: 1 x: 30 y: 30 z: 1 t: 0.5\n", Vector3D(30, 30, -5));
    ed.dessinerInterface = false;
    auto orange = [] {
        const std::vector<unsigned char> px = gltest::readPixels();
        int n = 0;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = 0; x < gltest::kWidth; ++x) {
                const gltest::Rgb c = gltest::pixel(px, x, y);
                n += c.r > 200 && c.g > 120 && c.g < 200 && c.b < 90 ? 1 : 0;
            }
        return n;
    };
    ed.draw();
    ed.dessinerAvis();
    const int avant = orange();
    ed.avertir("The hero starts here: the block was not placed.");
    ed.draw();
    ed.dessinerAvis();
    EXPECT_GT(orange(), avant + 30);
    EXPECT_FALSE(ed.avis().empty());
}

// A long message, with a path too long for one line, is cut into lines that
// all lie inside the window, at the test window's size and at the game's
// usual sizes, the editor's own longest messages among them.
TEST_F(EditeurGl, ALongMessageStaysInsideTheWindow)
{
    const std::string police = std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF";
    ouvrir("@ block: id: 1 x: 30 y: 30 z: 1 t: 0.5\n", Vector3D(30, 30, -5));
    ed.dessinerInterface = false;
    const std::string messages[] = {
        "Teleporter 12 leads to data/maps/adventure/a_map_with_a_rather_long_name_indeed which is not there.",
        "The hero starts here: the block was not placed, nor the one after it, nor any other block at all.",
        "Switch 4: pick it and give it a target (\"cible: \", the id of the object it acts on) and a script "
        "(\"params: \").",
        "Teleporter 5: pick it and give it a target (\"cible: \", the id of the object it carries to) or a map "
        "(\"destimap: \").",
        "There is no map data/maps/adventure/sanctuaire_of_the_north.txt: type its path without \".txt\", as "
        "data/maps/meadow.",
        "Not saved: data/maps/adventure/a_map_with_a_rather_long_name_indeed.txt could not be written; the editor "
        "stays open.",
    };
    const std::pair<int, int> tailles[] = {{gltest::kWidth, gltest::kHeight}, {640, 480}, {800, 600}, {1024, 768}};
    for (const auto& [w, h] : tailles) {
        gltest::FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok) << w << "x" << h;
        // The window's GL context may be new: the font is made again in it.
        ASSERT_TRUE(ed.m_font.load(police, 16));
        for (const std::string& m : messages) {
            SCOPED_TRACE(m + " at " + std::to_string(w) + "x" + std::to_string(h));
            ed.avertir(m);
            glViewport(0, 0, w, h);
            ed.draw();
            ed.dessinerAvis();
            const std::vector<unsigned char> px = gltest::lirePixels(w, h);
            int gauche = w, droite = -1, n = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
                    if (px[i] > 200 && px[i + 1] > 120 && px[i + 1] < 200 && px[i + 2] < 90) {
                        gauche = std::min(gauche, x);
                        droite = std::max(droite, x);
                        ++n;
                    }
                }
            EXPECT_GT(n, 30) << "no message drawn";
            EXPECT_GT(gauche, 0) << "the message reaches the left edge";
            EXPECT_LT(droite, w - 2) << "the message reaches the right edge";
        }
    }
}

TEST_F(EditeurGl, TheTemplateAndTheCurrentCellTakeTheirPicturesFromTheTextureFolder)
{
    gltest::writePicture("data/textures/blue.jpg", 0x2040ff);
    gltest::writePicture("data/textures/herbe.jpg", 0x20a020);
    ouvrir("@ block: id: 1 x: 4 y: 4 z: 1 t: 0.5\n", Vector3D(4, 4, 0));
    ASSERT_NE(ed.orvane->getTexture(), nullptr);
    EXPECT_EQ(ed.orvane->getTexture()->getChemin(), "data/textures/blue.jpg");
    ASSERT_NE(ed.curcase.getTexture(), nullptr);
    EXPECT_EQ(ed.curcase.getTexture()->getChemin(), "data/textures/herbe.jpg");
    // A placed block and a brush cell carry them on.
    ed.addObj();
    EXPECT_EQ(ed.objets.back()->getTexture(), ed.orvane->getTexture());
    EXPECT_EQ(ed.follow.getCases().front().getTexture(), ed.curcase.getTexture());
}

TEST_F(EditeurGl, MouseButtonsDragClickPlaceAndPanelActions)
{
    ouvrir("@ block: id: 1 x: 30 y: 30 z: 1 t: 0.5\n"
           "@ block: id: 2 x: 10 y: 10 z: 0 t: 1\n",
           Vector3D(10, 10, -0.5));
    const fs::path carte = fs::path(gltest::workDir()) / "data/maps/pick.txt";
    const auto lire = [&] {
        std::ifstream in(carte);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string avant = lire();
    ASSERT_EQ(ed.interf_editor.size(), 12u);
    ASSERT_EQ(ed.interf_editor[11].texte, "Sauver");
    // "Sauver" lies at (0.05, 0.1) of the window from its bottom left.
    const int sx = static_cast<int>(0.05 * gltest::kWidth) + 4;
    // High in its line, above "Quitter" just below it.
    const int sy = gltest::kHeight - static_cast<int>(0.1 * gltest::kHeight) - 14;
    ASSERT_FALSE(ed.interf_editor[10].click(sx, sy, "gauche"));
    ASSERT_TRUE(ed.interf_editor[11].click(sx, sy, "gauche"));

    // A drag that ends on the button runs no action and picks nothing.
    ed.sourisPressee(SDL_BUTTON_LEFT, centreX(), centreY());
    EXPECT_TRUE(ed.justgrab);
    EXPECT_TRUE(ed.interaction.appuye());
    ed.sourisRelachee(SDL_BUTTON_LEFT, sx, sy);
    EXPECT_EQ(lire(), avant);
    EXPECT_TRUE(ed.m_continuer);
    EXPECT_EQ(ed.chosen, 0);

    // A press and release on the button saves; the block placed before is in the file.
    ed.sourisRelachee(SDL_BUTTON_RIGHT, centreX(), centreY());
    ASSERT_EQ(ed.objets.size(), 3u);
    ed.sourisPressee(SDL_BUTTON_LEFT, sx, sy);
    EXPECT_FALSE(ed.justgrab);
    EXPECT_FALSE(ed.interaction.appuye());
    ed.sourisRelachee(SDL_BUTTON_LEFT, sx, sy);
    EXPECT_TRUE(ed.touchebouton);
    EXPECT_NE(lire(), avant);
    EXPECT_NE(lire().find("x: 10 y: 10 z: -1"), std::string::npos) << lire();

    // A short click in the view picks.
    ed.interaction.update();
    escapeQueued();
    ed.sourisPressee(SDL_BUTTON_LEFT, centreX(), centreY());
    ed.sourisRelachee(SDL_BUTTON_LEFT, centreX(), centreY());
    EXPECT_TRUE(ed.objets[1]->getSelect());

    // The wheel zooms on release.
    const double loin = ed.camera.getDistanceMax();
    ed.sourisRelachee(SDL_BUTTON_WHEELDOWN, centreX(), centreY());
    EXPECT_GT(ed.camera.getDistanceMax(), loin);
}

} // namespace

// The editor's entry dialogs and file chooser in a real window, driven by SDL
// events queued before each dialog starts.
#include "editor/Editeur.h"

#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gtexture.h"
#include "objects/ObjectTypes.h"
#include "support/GameClasses.h"
#include "support/GlTestWindow.h"
#include "world/Objet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using gltest::kFont;

void pousser(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }

void touche(SDLKey k)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    pousser(e);
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    pousser(e);
}

// A left click on the first letter of a label placed at (x, y) in window fractions.
void clic(double x, double y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x * gltest::kWidth + 4);
    e.button.y = static_cast<Uint16>(gltest::kHeight - y * gltest::kHeight - 8);
    pousser(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.type = SDL_MOUSEBUTTONUP;
    pousser(e);
}

// The dialogs lay their buttons out for the window: in this small one a
// button of a row stands right of the one before it. Where they stand, from
// a dialog of the same window (the places do not depend on the values).
double xNombre(std::size_t i)
{
    SaisieNombre ombre(0, gltest::kWidth, gltest::kHeight);
    return ombre.boutons()[i].m_x;
}

double xVecteur(std::size_t i)
{
    Vector3D v;
    SaisieVecteur ombre(&v, "", 0.5, gltest::kWidth, gltest::kHeight);
    return ombre.boutons()[i].m_x;
}

void fermer()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    pousser(e);
}

class EditeurDialoguesGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Events of the window itself (exposure, pointer) are left to the dialogs.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        std::filesystem::create_directories("data/maps");
        std::ofstream("data/maps/gl_dialogues.txt") << "@ block: id: 3 x: 2 y: 2 z: 1 t: 0.5\n";
        ASSERT_TRUE(ed.m_font.load(kFont, 16));
        ed.aldisplay = &gltest::display();
        ed.gtext = &gtext;
        ed.m_chemin = "data/maps/gl_dialogues";
        ed.ouvrir();
    }
    void TearDown() override
    {
        ed.fermer();
        ed.m_font.clean();
    }
    testsupport::ClassesDuJeu classes;
    Gtexture gtext;
    Editeur ed;
};

TEST_F(EditeurDialoguesGl, NumberEntryByKeypadBackspaceOkEscapeCancelAndClose)
{
    touche(SDLK_KP1);
    touche(SDLK_KP2);
    touche(SDLK_BACKSPACE);
    touche(SDLK_KP7);
    touche(SDLK_3); // not the keypad: nothing
    const double ok = xNombre(1), annuler = xNombre(2);
    clic(ok, 0.6);
    EXPECT_EQ(ed.entrerNombre(5), 517);

    touche(SDLK_KP9);
    touche(SDLK_ESCAPE);
    EXPECT_EQ(ed.entrerNombre(5), 5);

    touche(SDLK_KP9);
    clic(annuler, 0.6);
    EXPECT_EQ(ed.entrerNombre(5), 5);

    // Ten more digits than an int holds: the value stops below the range.
    for (int i = 0; i < 20; ++i)
        touche(SDLK_KP9);
    clic(ok, 0.6);
    EXPECT_EQ(ed.entrerNombre(0), 999999999);

    EXPECT_TRUE(ed.m_continuer);
    touche(SDLK_KP4);
    fermer();
    EXPECT_EQ(ed.entrerNombre(5), 5);
    EXPECT_FALSE(ed.m_continuer);
}

TEST_F(EditeurDialoguesGl, VectorEntryChangesLiveAndOnlyOkKeepsIt)
{
    Vector3D v(1, 1, 1);
    const double xPlus = xVecteur(3), yMoins = xVecteur(5), zPlus = xVecteur(9), pasPlus = xVecteur(12);
    const double ok = xVecteur(13), annuler = xVecteur(14);
    clic(xPlus, 0.6);    // X +
    clic(pasPlus, 0.45); // step x2
    clic(yMoins, 0.55);  // Y -
    clic(ok, 0.4);
    EXPECT_EQ(ed.modifVector(&v, "taille: ", 0.5), Vector3D(1.5, 0, 1));
    EXPECT_EQ(v, Vector3D(1.5, 0, 1));

    clic(zPlus, 0.5);
    clic(annuler, 0.4);
    EXPECT_EQ(ed.modifVector(&v, "taille: ", 0.5), Vector3D(1.5, 0, 1));

    // The value form: an unchanged or left dialog gives nothing to apply.
    clic(xPlus, 0.6);
    touche(SDLK_ESCAPE);
    EXPECT_FALSE(ed.modifVectorValeur(Vector3D(1, 1, 1), "scale map", 1.0).has_value());
    clic(xPlus, 0.6);
    clic(ok, 0.4);
    EXPECT_EQ(ed.modifVectorValeur(Vector3D(1, 1, 1), "scale map", 1.0), Vector3D(2, 1, 1));

    clic(xPlus, 0.6);
    fermer();
    EXPECT_EQ(ed.modifVector(&v, "taille: ", 0.5), Vector3D(1.5, 0, 1));
    EXPECT_FALSE(ed.m_continuer);
    EXPECT_EQ(ed.para, "quitter");
}

TEST_F(EditeurDialoguesGl, TheQuestionOnLeavingAnswersByItsButtonsAndStaysOnEscapeOrClose)
{
    QuestionSortie ombre(gltest::kWidth, gltest::kHeight);
    const std::vector<Bouton>& b = ombre.boutons();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].texte, "Sauver les changements ?");
    using C = Editeur::ChoixSortie;
    clic(b[2].m_x, b[2].m_y);
    EXPECT_EQ(ed.questionSortie(), C::Jeter) << b[2].texte;
    clic(b[1].m_x, b[1].m_y);
    EXPECT_EQ(ed.questionSortie(), C::Sauver) << b[1].texte;
    clic(b[3].m_x, b[3].m_y);
    EXPECT_EQ(ed.questionSortie(), C::Rester) << b[3].texte;
    // The prompt is no answer; Escape and a close request keep the work open.
    clic(b[0].m_x, b[0].m_y);
    touche(SDLK_ESCAPE);
    EXPECT_EQ(ed.questionSortie(), C::Rester);
    fermer();
    EXPECT_EQ(ed.questionSortie(), C::Rester);
    EXPECT_TRUE(ed.m_continuer);
}

TEST_F(EditeurDialoguesGl, ChooserGivesTheClickedFileOrTheFolder)
{
    gltest::writePicture("data/textures/zz_first.png", 0x3060c0);
    gltest::writePicture("data/textures/zz_second.png", 0xc06030);
    // Files are listed by name; find the rows of ours among whatever else is there.
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator("data/textures"))
        if (e.is_regular_file()) {
            const std::string n = e.path().filename().string();
            if (n.size() > 4 && (n.compare(n.size() - 4, 4, ".png") == 0 || n.compare(n.size() - 4, 4, ".jpg") == 0 ||
                                 n.compare(n.size() - 4, 4, ".JPG") == 0))
                noms.push_back(n);
        }
    std::sort(noms.begin(), noms.end());
    const auto rang = std::find(noms.begin(), noms.end(), "zz_second.png") - noms.begin();
    const double y = 0.8 - static_cast<double>(rang) / 15 + ed.yboutonstexture;
    ASSERT_GT(y, 0.05) << "the test's picture must lie on the screen";
    clic(0.2, y);
    EXPECT_EQ(ed.choisirFichierDialogue("une texture", "data/textures", true, {".jpg", ".JPG", ".png"}),
              "data/textures/zz_second.png");
    EXPECT_NE(gtext.getTexture("data/textures/zz_second.png"), nullptr);

    touche(SDLK_ESCAPE);
    EXPECT_EQ(ed.choisirFichierDialogue("une texture", "data/textures", true, {".jpg", ".JPG", ".png"}),
              "data/textures");
    // Escape waits for the pass: a click queued after it still chooses.
    touche(SDLK_ESCAPE);
    clic(0.2, y);
    EXPECT_EQ(ed.choisirFichierDialogue("une texture", "data/textures", true, {".jpg", ".JPG", ".png"}),
              "data/textures/zz_second.png");

    fermer();
    EXPECT_EQ(ed.choisirFichierDialogue("un son", "data/sounds", true, {".wav", ".WAV", ".mp3"}), "data/sounds");
    EXPECT_FALSE(ed.m_continuer);
    EXPECT_EQ(ed.para, "quitter");
}

TEST_F(EditeurDialoguesGl, PropertyDialogEditsThroughItsButtonsAndClosesOnOk)
{
    ASSERT_EQ(ed.objets.size(), 1u);
    ed.chosen = 0;
    // The dialog lists the block's own buttons; find where "mosaic: " lies.
    std::vector<Bouton> b;
    ed.objets[0]->setButtons(&b, true);
    double mx = 0, my = 0, okx = 0, oky = 0;
    for (const Bouton& x : b) {
        if (x.texte == "mosaic: ") {
            mx = x.m_x;
            my = x.m_y;
        } else if (x.texte == "OK") {
            okx = x.m_x;
            oky = x.m_y;
        }
    }
    ASSERT_GT(my, 0.0);
    clic(mx, my);     // opens the number entry on mosaic
    touche(SDLK_KP4); // typed into the number entry
    clic(0.45, 0.6);  // its Ok
    pousser([] {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.type = SDL_KEYUP;
        e.key.keysym.sym = SDLK_ESCAPE;
        return e;
    }());
    (void)okx;
    (void)oky;
    const std::string avant = ed.objets[0]->ecrireObj();
    ed.menuObj();
    EXPECT_TRUE(ed.boutons.empty());
    EXPECT_EQ(ed.chosen, 0);
    EXPECT_TRUE(ed.objets[0]->getSelect());
    const std::string apres = ed.objets[0]->ecrireObj();
    EXPECT_NE(apres, avant);
    EXPECT_TRUE(ed.m_continuer);
}

} // namespace

namespace {

// The frame a dialog shows: the editor's scene, then its buttons.
std::vector<unsigned char> image(Editeur& ed, std::vector<Bouton>* bout)
{
    ed.draw();
    if (bout != nullptr)
        for (Bouton& b : *bout)
            b.display();
    return gltest::readPixels();
}

// Pixels that differ in the strip of a label placed at (x, y).
int changes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, double x, double y)
{
    int n = 0;
    const int x0 = static_cast<int>(x * gltest::kWidth), y0 = static_cast<int>(y * gltest::kHeight);
    for (int py = y0; py < y0 + 14 && py < gltest::kHeight; ++py)
        for (int px = x0; px < x0 + 40 && px < gltest::kWidth; ++px) {
            const gltest::Rgb p = gltest::pixel(a, px, py), q = gltest::pixel(b, px, py);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

void enregistrer(const std::vector<unsigned char>& px, const std::string& nom)
{
    const char* dossier = std::getenv("ORVANE_SHOTS");
    if (dossier == nullptr)
        return;
    // A plain PPM picture, top row first.
    std::ofstream out(std::string(dossier) + "/" + nom + ".ppm", std::ios::binary);
    out << "P6\n" << gltest::kWidth << " " << gltest::kHeight << "\n255\n";
    for (int y = gltest::kHeight - 1; y >= 0; --y)
        for (int x = 0; x < gltest::kWidth; ++x) {
            const gltest::Rgb c = gltest::pixel(px, x, y);
            out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
        }
}

} // namespace

TEST_F(EditeurDialoguesGl, DialogsDrawTheirLabelsOverTheScene)
{
    const std::vector<unsigned char> scene = image(ed, nullptr);

    SaisieNombre nombre(42, gltest::kWidth, gltest::kHeight);
    ed.policeDialogue(nombre.boutons());
    const std::vector<unsigned char> n = image(ed, &nombre.boutons());
    enregistrer(n, "editor_number");
    EXPECT_GT(changes(scene, n, 0.45, 0.6), 10) << "Ok";
    EXPECT_GT(changes(scene, n, xNombre(2), 0.6), 10) << "Annuler";

    Vector3D v(1, 2, 3);
    SaisieVecteur vecteur(&v, "taille: ", 0.5, gltest::kWidth, gltest::kHeight);
    ed.policeDialogue(vecteur.boutons());
    const std::vector<unsigned char> vv = image(ed, &vecteur.boutons());
    enregistrer(vv, "editor_vector");
    EXPECT_GT(changes(scene, vv, 0.4, 0.55), 10) << "Y: 2";

    ed.boutons.clear();
    ed.objets[0]->setButtons(&ed.boutons, true);
    ed.policeDialogue(ed.boutons);
    const std::vector<unsigned char> p = image(ed, &ed.boutons);
    enregistrer(p, "editor_properties");
    EXPECT_GT(changes(scene, p, 0.1, 0.35), 10) << "mosaic: ";
    ed.boutons.clear();
}

namespace {

// The columns a button lights when it alone is drawn on black: its first
// and its last lit column (-1, -1 when it shows nothing).
std::pair<int, int> colonnes(Bouton& b)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    b.display();
    const std::vector<unsigned char> px = gltest::readPixels();
    std::pair<int, int> r{-1, -1};
    for (int x = 0; x < gltest::kWidth; ++x)
        for (int y = 0; y < gltest::kHeight; ++y) {
            const gltest::Rgb c = gltest::pixel(px, x, y);
            if (c.r + c.g + c.b > 60) {
                if (r.first < 0)
                    r.first = x;
                r.second = x;
                break;
            }
        }
    return r;
}

// Each button of the list lights columns left of the next one's, with at
// least 3 dark columns between, and stays inside the window.
void apart(std::vector<Bouton>& bout, const std::vector<std::size_t>& rangee, const std::string& quoi)
{
    std::pair<int, int> avant{-1, -1};
    for (std::size_t i : rangee) {
        const std::pair<int, int> c = colonnes(bout[i]);
        ASSERT_GE(c.first, 0) << quoi << ": " << bout[i].textefinal << " shows nothing";
        EXPECT_LT(c.second, gltest::kWidth - 1) << quoi << ": " << bout[i].textefinal << " leaves the window";
        if (avant.first >= 0) {
            EXPECT_GE(c.first - avant.second, 4) << quoi << ": " << bout[i].textefinal << " touches the button before";
        }
        avant = c;
    }
}

} // namespace

// In the smallest window the game opens, the dialogs' buttons of one row are
// seen apart: "Ok" and "Annuler", the steps "-" and "+", and the three answers
// of the question asked when leaving with unsaved changes.
TEST_F(EditeurDialoguesGl, ButtonsOfARowStandApartIn320x240)
{
    SaisieNombre nombre(42, gltest::kWidth, gltest::kHeight);
    ed.policeDialogue(nombre.boutons());
    apart(nombre.boutons(), {1, 2}, "number");

    Vector3D v(-2.5, 2, 3);
    SaisieVecteur vecteur(&v, "taille: ", 0.5, gltest::kWidth, gltest::kHeight);
    ed.policeDialogue(vecteur.boutons());
    apart(vecteur.boutons(), {13, 14}, "vector");
    for (std::size_t rangee : {1, 4, 7, 10})
        apart(vecteur.boutons(), {rangee, rangee + 1, rangee + 2}, "vector row " + std::to_string(rangee));

    // The answers of the question stand one under the other, inside the window.
    QuestionSortie q(gltest::kWidth, gltest::kHeight);
    ed.policeDialogue(q.boutons());
    int dessous = gltest::kHeight;
    for (std::size_t i = 0; i < 4; ++i) {
        Bouton& b = q.boutons()[i];
        const std::pair<int, int> c = colonnes(b);
        EXPECT_GT(c.first, 0) << b.texte;
        EXPECT_LT(c.second, gltest::kWidth - 1) << b.texte;
        // Its rows: lit pixels between its columns.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        b.display();
        const std::vector<unsigned char> px = gltest::readPixels();
        int haut = -1, bas = gltest::kHeight;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = c.first; x <= c.second; ++x) {
                const gltest::Rgb p = gltest::pixel(px, x, y);
                if (p.r + p.g + p.b > 60) {
                    haut = std::max(haut, y);
                    bas = std::min(bas, y);
                }
            }
        EXPECT_LE(haut + 3, dessous) << b.texte << " touches the line above";
        dessous = bas;
    }
}

/*
 * Drives the editor's entry dialogs, file chooser and property dialog with no one at the keyboard,
 * and checks what each one keeps or gives back. Small helpers build SDL release events, which the
 * dialogs take one at a time through traiter; the outcome is then read from the returned state,
 * the button captions and resultat. The property dialog runs on a real Editeur over maps written
 * to a temporary directory, with lambdas standing in for the number, text, vector and file
 * prompts. There the order matters: open a map, set chosen, call menuObj to fill boutons, then
 * pass a button's index to actionDialogue.
 */
#include "editor/ChoixFichier.h"
#include "editor/Editeur.h"
#include "editor/EditeurSaisie.h"

#include "characters/CharacterTypes.h"
#include "objects/ObjectTypes.h"
#include "support/GameClasses.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "world/Objet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

using testsupport::TempWorkDir;

namespace {

// The dialogs are built with this same size, so the pixels worked out from a button's fractional
// position land on that button.
constexpr int W = 640, H = 480;

SDL_Event toucheRelachee(SDLKey k)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

// y counts down from the top, as SDL does, while a button's m_y counts up from the bottom. A
// button at m_y 0.8 is thus clicked at 480 - 384 - 8 = 88.
SDL_Event relache(int x, int y, Uint8 bouton = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.type = SDL_MOUSEBUTTONUP;
    e.button.button = bouton;
    // SDL holds these coordinates in 16 bits, so a negative position would wrap to a large one.
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

// A left click on the middle of the first letter of b's label.
SDL_Event sur(const Bouton& b) { return relache(static_cast<int>(b.m_x * W) + 4, H - static_cast<int>(b.m_y * H) - 8); }

SDL_Event fermeture()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

} // namespace

// ---- Number entry -------------------------------------------------------------------------------

TEST(SaisieNombre, DigitsBackspaceAndTheWaysOut)
{
    {
        SaisieNombre s(15, W, H);
        // A keypad digit is appended to the starting value: 15 * 10 + 2 = 152, and the caption
        // follows at once.
        s.traiter(toucheRelachee(SDLK_KP2));
        EXPECT_EQ(s.valeur(), 152);
        EXPECT_EQ(s.boutons()[3].textefinal, "152");
        // Each backspace drops the last digit: 152, then 15, then 1.
        s.traiter(toucheRelachee(SDLK_BACKSPACE));
        s.traiter(toucheRelachee(SDLK_BACKSPACE));
        s.traiter(toucheRelachee(SDLK_2)); // main-keyboard digits do nothing
        EXPECT_EQ(s.valeur(), 1);
        EXPECT_EQ(s.traiter(sur(s.boutons()[1])), FinSaisie::Ok);
        EXPECT_EQ(s.resultat(), 1);
    }
    {
        SaisieNombre s(15, W, H);
        s.traiter(toucheRelachee(SDLK_KP7));
        // Escape throws away the typed 157: resultat falls back to the starting 15.
        EXPECT_EQ(s.traiter(toucheRelachee(SDLK_ESCAPE)), FinSaisie::Annule);
        EXPECT_EQ(s.resultat(), 15);
    }
    {
        SaisieNombre s(-1, W, H);
        s.traiter(toucheRelachee(SDLK_KP5));
        EXPECT_EQ(s.valeur(), -5);
        // -5 loses its only digit and becomes 0, so the minus sign is gone as well. Cancelling
        // still gives back the -1 it started from.
        s.traiter(toucheRelachee(SDLK_BACKSPACE));
        EXPECT_EQ(s.valeur(), 0);
        EXPECT_EQ(s.traiter(sur(s.boutons()[2])), FinSaisie::Annule);
        EXPECT_EQ(s.resultat(), -1);
    }
    {
        SaisieNombre s(4, W, H);
        s.traiter(toucheRelachee(SDLK_KP9));
        EXPECT_EQ(s.traiter(sur(s.boutons()[0])), FinSaisie::EnCours); // the prompt is no button
        // Closing the window is told apart from cancelling, but drops the typed 49 all the same.
        EXPECT_EQ(s.traiter(fermeture()), FinSaisie::Ferme);
        EXPECT_EQ(s.resultat(), 4);
    }
}

// A digit is taken whole or not at all: one that would pass the limit leaves the value as it was,
// with no clamping and no wrapping.
TEST(SaisieNombre, DigitsThatWouldPassTheRangeAreRefused)
{
    struct Cas
    {
        int depart, chiffre, limite, attendu;
    };
    // 214748364 followed by 7 is exactly INT_MAX and passes; followed by 8 it is one too many. On
    // the negative side -2147483640 + 8 fits, but -214748365 * 10 falls below the smallest int.
    // With a limit of 65535, 6553 takes a 5 and refuses a 6.
    const Cas cas[] = {
        {214748364, 7, INT_MAX, INT_MAX}, {214748364, 8, INT_MAX, 214748364}, {INT_MAX, 0, INT_MAX, INT_MAX},
        // On a negative value the digit is added: -1 then 5 gives -5.
        {-214748364, 8, INT_MAX, -2147483632}, {-214748365, 0, INT_MAX, -214748365}, {6553, 5, 65535, 65535},
        {6553, 6, 65535, 6553},
    };
    for (const Cas& c : cas) {
        SaisieNombre s(c.depart, W, H, c.limite);
        // SDL numbers the keypad digits in a row, so adding the digit to SDLK_KP0 gives its key.
        s.traiter(toucheRelachee(static_cast<SDLKey>(SDLK_KP0 + c.chiffre)));
        EXPECT_EQ(s.valeur(), c.attendu) << c.depart << " then " << c.chiffre;
    }
    // Held down, a digit key adds nothing until it is let go.
    SaisieNombre s(0, W, H);
    // Nine nines fit in an int; the tenth would make 9999999999, so it and the remaining ones are
    // refused.
    for (int i = 0; i < 30; ++i)
        s.traiter(toucheRelachee(SDLK_KP9));
    EXPECT_EQ(s.valeur(), 999999999);
}

// ---- Vector entry -------------------------------------------------------------------------------

TEST(SaisieVecteur, StepsActByRowAndOnlyOkKeepsTheChanges)
{
    // One pass per way out, each on a fresh vector, since the dialog writes into it as the clicks
    // come.
    for (int sortie = 0; sortie < 4; ++sortie) {
        Vector3D v(0, 0, 0);
        // The dialog works through this pointer, so v is declared first and outlives it.
        SaisieVecteur s(&v, "scale map", 1.0, W, H);
        std::vector<Bouton>& b = s.boutons();
        EXPECT_EQ(b[0].textefinal, "Vecteur scale map");
        // Two clicks at step 1 bring X to 2, b[12] raises the step to 2, and b[6] then adds 2 to Y
        // in a single click.
        s.traiter(sur(b[3]));
        s.traiter(sur(b[3]));
        s.traiter(sur(b[12]));
        s.traiter(sur(b[6]));
        EXPECT_EQ(v, Vector3D(2, 2, 0)) << "the bound vector follows every click";
        EXPECT_EQ(s.pas(), 2.0);
        EXPECT_EQ(b[1].textefinal, "X: 2");
        EXPECT_EQ(b[10].textefinal, "pas: 2");
        // The minus button of the Z row uses the current step of 2, and the result may go below
        // zero.
        s.traiter(sur(b[8]));
        EXPECT_EQ(v.Z, -2.0);
        s.traiter(sur(b[11]));
        EXPECT_EQ(s.pas(), 1.0);
        // Only the event picked by sortie is delivered. Every way out but OK must put back the
        // starting (0, 0, 0), a window close included.
        const SDL_Event fin[] = {sur(b[13]), sur(b[14]), toucheRelachee(SDLK_ESCAPE), fermeture()};
        const FinSaisie attendu[] = {FinSaisie::Ok, FinSaisie::Annule, FinSaisie::Annule, FinSaisie::Ferme};
        EXPECT_EQ(s.traiter(fin[sortie]), attendu[sortie]);
        if (sortie == 0)
            EXPECT_EQ(v, Vector3D(2, 2, -2));
        else
            EXPECT_EQ(v, Vector3D(0, 0, 0)) << "way out " << sortie;
    }
}

// refusTexte returns the reason for refusing, so an empty string means the text is accepted. In
// the map text a record is one line opening with @ and its values are parted by blanks: an @ or a
// line break would cut any record, while a blank only harms a one-word value.
TEST(SaisieTexte, OneWordValuesRefuseBlanksAndScriptsOnlyAtsAndLineBreaks)
{
    struct Cas
    {
        const char* tape;
        bool unMot;       // kept as a one-word value
        bool plusieurs;   // kept as a switch script or a boss's id list
    };
    const Cas cas[] = {
        {"statue", true, true},
        {"", true, true},
        {"two words", false, true},
        {"setpos: 20 18 9", false, true},
        {"dact: 12 13 break act: 4", false, true},
        {"a  b", false, true},
        {"a@b", false, false},
        {"@", false, false},
        {"tab\there", false, true},
        {"line\nbreak", false, false},
        {"ret\rurn", false, false},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(refusTexte(c.tape, false).empty(), c.unMot) << c.tape;
        EXPECT_EQ(refusTexte(c.tape, true).empty(), c.plusieurs) << c.tape;
    }
}

// ---- File chooser listing -----------------------------------------------------------------------

TEST(ChoixFichier, ListsFilesEndingWithAFilterByNameAndNeverOutsideData)
{
    TempWorkDir dir("chooser");
    // Written out of order, with names that must be left out: a blank or an @ in the name, a
    // folder that itself ends in .png, an ending that only appears midway, and secret.png, which
    // sits above data.
    for (const char* f : {"data/textures/objs/b.PNG", "data/textures/objs/a.png", "data/textures/objs/c.txt",
                          "data/textures/objs/x.png.bak", "data/textures/objs/two words.png",
                          "data/textures/objs/at@.png", "data/textures/objs/sub.png/inner.png",
                          "data/models/ldc/x.txt.bak", "data/models/ldc/tower.txt", "secret.png"})
        dir.write(f, "x");
    struct Cas
    {
        std::string dossier;
        // True labels a file with its whole path; false gives the bare name without the ending
        // that matched.
        bool complet;
        std::vector<std::string> filtres;
        std::vector<std::string> etiquettes;
    };
    // Endings match by exact case, so .png and .PNG are both given. An empty filter matches
    // nothing, though every name ends with an empty string. With .bak only that last ending is
    // cut, leaving x.png. The last rows name a missing folder or one that leads out of data, such
    // as three steps up from data/textures/objs, and must list nothing.
    const std::vector<Cas> cas = {
        {"data/textures/objs", false, {".png", ".PNG", ""}, {"a", "b"}},
        {"data/textures/objs", true, {".png", ".PNG", ""}, {"data/textures/objs/a.png", "data/textures/objs/b.PNG"}},
        {"data/textures/objs", false, {"", "", ""}, {}},
        {"data/textures/objs", false, {".bak"}, {"x.png"}},
        {"data/models/ldc", true, {".txt", "", ""}, {"data/models/ldc/tower.txt"}},
        {"data/models/ldc", false, {".txt", "", ""}, {"tower"}},
        {"data/missing", true, {".png"}, {}},
        {"data/..", true, {".png"}, {}},
        {".", true, {".png"}, {}},
        {"/tmp", true, {".png"}, {}},
        {"data/textures/objs/../../..", true, {".png"}, {}},
    };
    for (const Cas& c : cas) {
        std::vector<std::string> etiquettes;
        for (const FichierListe& f : listerFichiers(c.dossier, c.complet, c.filtres)) {
            etiquettes.push_back(f.etiquette);
            // rfind from position 0 is a starts-with test: the path keeps its folder even when the
            // label is bare.
            EXPECT_EQ(f.chemin.rfind(c.dossier + "/", 0), 0u) << f.chemin;
        }
        // Vectors compare in order, so this also checks the sorting by name.
        EXPECT_EQ(etiquettes, c.etiquettes) << c.dossier << (c.complet ? " full" : " bare");
    }
}

TEST(ChoixFichier, ButtonsClicksAndScroll)
{
    const std::vector<FichierListe> fichiers = {{"data/textures/objs/a.png", "a"}, {"data/textures/objs/b.PNG", "b"}};
    {
        ChoixFichier c("un objet", "data/textures/objs", fichiers, 0.0, W, H);
        std::vector<Bouton>& b = c.boutons();
        // The title comes first, then one button per file, then Retour.
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(b[0].textefinal, "Choisir un objet: ");
        // File rows start at 0.8 and go down by 1/15 each; Retour takes the row after the last
        // file.
        EXPECT_DOUBLE_EQ(b[2].m_y, 0.8 - 1.0 / 15);
        EXPECT_DOUBLE_EQ(b[3].m_y, 0.8 - 2.0 / 15);
        EXPECT_EQ(b[3].texte, "Retour");
        c.traiter(sur(b[0]));
        EXPECT_FALSE(c.fini());
        c.traiter(sur(b[2]));
        EXPECT_TRUE(c.fini());
        // The answer is the label, not the path: b, and not data/textures/objs/b.PNG.
        EXPECT_EQ(c.resultat(), "b");
    }
    {
        ChoixFichier c("un objet", "data/textures/objs", fichiers, 0.0, W, H);
        c.traiter(sur(c.boutons()[3]));
        EXPECT_TRUE(c.fini());
        // Leaving without a choice answers with the folder itself, which the caller must tell
        // apart from a file.
        EXPECT_EQ(c.resultat(), "data/textures/objs");
    }
    {
        // Escape and a close wait for the pass's other events: a click still chooses.
        ChoixFichier c("une texture", "data/textures", fichiers, -0.2, W, H);
        // The starting scroll is added to every row, so the first file sits at 0.6 instead of 0.8.
        EXPECT_DOUBLE_EQ(c.boutons()[1].m_y, 0.8 - 0.2);
        c.traiter(relache(1, 1, SDL_BUTTON_WHEELUP));
        c.traiter(relache(1, 1, SDL_BUTTON_WHEELUP));
        EXPECT_DOUBLE_EQ(c.defilement(), -0.2);
        c.traiter(toucheRelachee(SDLK_ESCAPE));
        // finDePasse reports the end asked for by Escape while fini is still false, which leaves
        // room for the click below.
        EXPECT_TRUE(c.finDePasse());
        EXPECT_FALSE(c.fini());
        EXPECT_EQ(c.resultat(), "data/textures");
        c.traiter(sur(c.boutons()[1]));
        EXPECT_EQ(c.resultat(), "a");
    }
    {
        ChoixFichier c("un son", "data/sounds", {}, 0.0, W, H);
        c.traiter(fermeture());
        EXPECT_TRUE(c.fermeture());
        EXPECT_EQ(c.resultat(), "data/sounds");
    }
}

// ---- Property dialog ----------------------------------------------------------------------------

class DialogueTest : public ::testing::Test
{
protected:
    DialogueTest() : dir("dialog") {}
    // A set orvane is taken as the sign of an open map. This runs before the members are
    // destroyed, so the editor closes while its classes and directory still exist.
    ~DialogueTest() override
    {
        if (ed.orvane != nullptr)
            ed.fermer();
    }
    // m_chemin carries no .txt, though the file on disk does. The path and mode must be set before
    // ed.ouvrir reads them.
    void ouvrir(const std::string& contenu)
    {
        dir.write("data/maps/essai.txt", contenu);
        ed.m_chemin = "data/maps/essai";
        ed.m_mode_edit = "map";
        ed.ouvrir();
    }
    // Goes back through the disk, so what is seen afterwards comes from the saved file and not
    // from memory.
    void rouvrir()
    {
        ed.fermer();
        ed.ouvrir();
    }
    // Members are destroyed in reverse order: ed goes first, before the directory and the game
    // classes it relies on.
    testsupport::ClassesDuJeu classes;
    TempWorkDir dir;
    Editeur ed;
};

// For each kind, edits every bound button, saves, and looks for the object's new line in the file.
// A button tied to the wrong field, or a field left out of the line, shows up here.
TEST_F(DialogueTest, EveryBoundValueOfEveryKindReachesTheSavedLine)
{
    for (const std::string& type : fTypeNames()) {
        SCOPED_TRACE(type);
        ouvrir("@ " + type + ": id: 7 x: 3 y: 4 z: 1 t: 0.5\n");
        ASSERT_EQ(ed.objets.size(), 1u);
        ed.chosen = 0;
        ed.menuObj();
        ASSERT_FALSE(ed.boutons.empty());
        EXPECT_TRUE(ed.objets[0]->getSelect());
        EXPECT_EQ(ed.boutons.back().texte, "OK");
        const std::string avant = ed.objets[0]->ecrireObj();

        int n = 0;
        // The answer grows by one more at each call, so two numbers with the same start end up
        // different.
        ed.demanderNombre = [&n](int depart) { return depart + 3 + n++; };
        ed.demanderTexte = [](const std::string&) { return std::string("statue"); };
        ed.demanderVecteur = [](Vector3D v, const std::string&) -> std::optional<Vector3D> {
            return v + Vector3D(1, 2, 0.5);
        };
        int edits = 0;
        for (std::size_t i = 0; i < ed.boutons.size(); ++i) {
            // A copy, so that its caption and pointers stay readable whatever the action does to
            // the list of buttons.
            const Bouton b = ed.boutons[i];
            // Buttons without a needwhat, such as OK, edit no value.
            if (b.needwhat.empty())
                continue;
            ++edits;
            // The old values are read before the action, which overwrites them in place.
            const int entier = b.int_change != nullptr ? *b.int_change : 0;
            const Vector3D vecteur = b.vec_change != nullptr ? *b.vec_change : Vector3D();
            const std::string texte = b.str_change != nullptr ? *b.str_change : std::string();
            EXPECT_FALSE(ed.actionDialogue(i)) << b.texte;
            if (b.needwhat == "int") {
                // n has already moved on during the call, hence n - 1.
                EXPECT_EQ(*b.int_change, entier + 3 + (n - 1)) << b.texte;
                EXPECT_EQ(ed.boutons[i].textefinal, b.texte + std::to_string(*b.int_change));
            } else if (b.needwhat == "string" && type == "bonus") {
                // A pick-up's kind is not typed: its button steps to the next kind.
                EXPECT_NE(*b.str_change, texte) << b.texte;
            } else if (b.needwhat == "string") {
                EXPECT_EQ(*b.str_change, "statue") << b.texte;
            } else if (b.needwhat == "vector") {
                EXPECT_EQ(*b.vec_change, vecteur + Vector3D(1, 2, 0.5)) << b.texte;
            }
        }
        // Without this, a kind with no bound button would pass having checked nothing.
        EXPECT_GT(edits, 0);
        const std::string apres = ed.objets[0]->ecrireObj();
        EXPECT_NE(apres, avant);
        ASSERT_TRUE(ed.save());
        std::ifstream f("data/maps/essai.txt");
        std::string ligne;
        bool trouve = false;
        while (std::getline(f, ligne))
            trouve = trouve || ligne == apres;
        EXPECT_TRUE(trouve) << apres;
        rouvrir();
        ASSERT_EQ(ed.objets.size(), 1u);
        // The position from the record, (3, 4, 1), plus the (1, 2, 0.5) added by the vector
        // answer.
        EXPECT_EQ(ed.objets[0]->getPos(), Vector3D(4, 6, 1.5));
        // The number lambda holds a reference to n, which dies with this pass, so the callbacks
        // are cleared before the next kind.
        ed.demanderNombre = nullptr;
        ed.demanderTexte = nullptr;
        ed.demanderVecteur = nullptr;
        ed.fermer();
    }
}

TEST_F(DialogueTest, OkEndsTheDialogAndTheChoosersSetTextureAndCaption)
{
    dir.write("data/textures/stone.png", "not really a picture");
    ouvrir("@ block: id: 7 x: 3 y: 4 z: 1 t: 0.5\n");
    ed.chosen = 0;
    ed.menuObj();
    // The size stands for "not found", and the assertion after the loop stops the test before it
    // is used as an index.
    std::size_t tex = ed.boutons.size();
    for (std::size_t i = 0; i < ed.boutons.size(); ++i)
        if (ed.boutons[i].texte == "texture: ")
            tex = i;
    ASSERT_LT(tex, ed.boutons.size());
    // Left without a choice: the caption tells there is none.
    ed.choisirFichier = [](const std::string&, const std::string& dossier, bool,
                           const std::vector<std::string>&) { return dossier; };
    ed.actionDialogue(tex);
    EXPECT_EQ(ed.boutons[tex].textefinal, "texture: N/A");
    // A typed value with a blank never reaches the object.
    for (std::size_t i = 0; i < ed.boutons.size(); ++i)
        if (ed.boutons[i].needwhat == "string") {
            ed.demanderTexte = [](const std::string&) { return std::string("two words"); };
            const std::string avant = *ed.boutons[i].str_change;
            ed.actionDialogue(i);
            EXPECT_EQ(*ed.boutons[i].str_change, avant);
        }
    // True tells the caller that the dialog is over; the value buttons return false.
    EXPECT_TRUE(ed.actionDialogue(ed.boutons.size() - 1));
}

// Decimals are edited as whole tenths, which loses digits on the way in. An answer equal to the
// starting number must therefore leave the value alone rather than write back the cut one.
TEST_F(DialogueTest, TenthsConfirmedUnchangedKeepEveryDigit)
{
    ouvrir("@ block: id: 7 x: 3 y: 4 z: 1 t: 0.5\n");
    ed.chosen = 0;
    ed.menuObj();
    struct Cas
    {
        double depart;
        int reponse;
        double attendu;
    };
    // The entry starts at the value in tenths, cut: 1.75 starts at 17.
    const Cas cas[] = {{1.75, 17, 1.75}, {1.75, 23, 2.3}, {-0.05, 0, -0.05}, {0.3, 5, 0.5}};
    for (const Cas& c : cas) {
        double valeur = c.depart;
        Bouton b;
        b.texte = "vitesse: ";
        b.needwhat = "double";
        b.dou_change = &valeur;
        ed.boutons.push_back(b);
        // No case starts here, so the check on vu fails if the number is never asked for.
        int vu = -999;
        ed.demanderNombre = [&](int depart) {
            vu = depart;
            return c.reponse;
        };
        ed.actionDialogue(ed.boutons.size() - 1);
        EXPECT_EQ(vu, static_cast<int>(c.depart * 10));
        EXPECT_DOUBLE_EQ(valeur, c.attendu) << c.depart << " answered " << c.reponse;
        // The button points at valeur, which ends with this pass, so it must leave the list first.
        ed.boutons.pop_back();
    }
}

TEST_F(DialogueTest, APickOnNothingUnmarksAndOpensNothingAndCopyTakesTheLook)
{
    ouvrir("@ block: id: 7 x: 3 y: 4 z: 1 t: 0.5\n@ block: id: 8 x: 6 y: 4 z: 1 t: 0.5\n");
    ed.objets[1]->select(true);
    // -1 stands for a click that hit no object. menuObj must clear the old mark, build no buttons,
    // and bring chosen back to 0.
    ed.chosen = -1;
    ed.menuObj();
    EXPECT_FALSE(ed.objets[1]->getSelect());
    EXPECT_TRUE(ed.boutons.empty());
    EXPECT_EQ(ed.chosen, 0);

    // Three different sizes, so that swapped axes would show in the copy.
    ed.objets[1]->setTaille(Vector3D(2, 3, 4));
    ed.objets[1]->setPhysik(true);
    ed.copierVersModele(ed.objets[1]);
    EXPECT_EQ(ed.orvane->getType(), "block");
    EXPECT_EQ(ed.orvane->getTaille(), Vector3D(2, 3, 4));
    EXPECT_TRUE(ed.orvane->getPhysik());
}

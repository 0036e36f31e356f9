// The editor as a level maker uses it, without a window: every side-panel
// button at its place, leaving with unsaved work, typed scripts and one-word
// values, the bounds on objects and on the brush, and the hero's start kept
// clear.
#include "editor/ChoixFichier.h"
#include "editor/Editeur.h"

#include "engine/Aldisplay.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "menu/Menu.h"
#include "platform/Arret.h"
#include "support/CapturedErrors.h"
#include "support/GameClasses.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"
#include "world/MapFile.h"
#include "world/Objet.h"
#include "support/Files.h"
#include "support/FakeClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using testsupport::TempWorkDir;

namespace {

// A window size in pixels. The panel test repeats its clicks at each of several sizes because the
// buttons are placed by fractions of the window.
struct Taille
{
    int w, h;
};

using testsupport::lire;

// Several tests count on the order and numbers here: after loading, objets[0] is the hero at (3,
// 3, 1), objets[1] the block with id 2 and objets[2] the bonus. The single bonus1 is what the
// panel test expects as the "1" on button 7. Saves that must fail are checked by comparing the
// file with this text byte for byte, so it is also the reference for an untouched map.
const char* kCarte = "@ settings: mode: perso jumps: 1\n"
                     "@ heros: id: 1 x: 3 y: 3 z: 1 t: 0.5\n"
                     "@ block: id: 2 x: 6 y: 3 z: 1 t: 0.5\n"
                     "@ bonus: id: 3 x: 8 y: 3 z: 1 t: 0.5 bonus_type: bonus1\n"
                     "@ ter_set: xmax: 20 ymax: 20 zmax: 5\n"
                     "@ case: x: 3 y: 3 z: 0 s: 1 p: -1 text: data/textures/herbe.jpg\n";

class EditeurTravail : public ::testing::Test
{
protected:
    // The editor borrows both caches by pointer. They are set here, before any test can call
    // ouvrir().
    EditeurTravail() : dir("editor-work")
    {
        ed.gtext = &caches.textures;
        ed.models = &caches.models;
    }
    // A test may have closed the editor itself or not have opened it at all, so fermer() runs only
    // while orvane exists. This body runs before the members are destroyed, so the caches and the
    // work folder are still there when the scene is closed.
    ~EditeurTravail() override
    {
        if (ed.orvane != nullptr)
            ed.fermer();
    }

    // Rewrites the map file on each call, so a loop that saved over it in one case starts the next
    // from contenu again. The path is given without ".txt", as m_chemin holds it, and path and
    // mode must both be set before ed.ouvrir() reads them.
    void ouvrir(const std::string& contenu, const std::string& chemin = "data/maps/travail")
    {
        dir.write(chemin + ".txt", contenu);
        ed.m_chemin = chemin;
        ed.m_mode_edit = "map";
        ed.ouvrir();
    }
    // Places an object of the kind at p, the brush at step 1.
    Objet* poser(const std::string& type, Vector3D p)
    {
        // The kind is set only when it differs, so whatever a test gave orvane beforehand, such as
        // a size or the state left by the panel's chooser, is not disturbed by a second setType().
        if (ed.orvane->getType() != type)
            ed.orvane->setType(type);
        ed.orvane->setPos(p);
        ed.follow.followMove(ed.pas);
        // addObj() may refuse, and the list's length is how that shows: if it has not grown, the
        // result is null. Callers therefore check the pointer before use, and the refusal tests
        // expect the null.
        const std::size_t n = ed.objets.size();
        ed.addObj();
        return ed.objets.size() > n ? ed.objets.back() : nullptr;
    }
    // The property dialog of o; the index of its button labelled texte.
    std::size_t bouton(Objet* o, const std::string& texte)
    {
        for (std::size_t i = 0; i < ed.objets.size(); ++i)
            if (ed.objets[i] == o)
                ed.chosen = static_cast<int>(i);
        // menuObj() builds the buttons for the object at ed.chosen, which is why the index is
        // looked up first. The index returned stands for this dialog only: a call for another
        // object builds another set, so tests ask again after switching objects.
        ed.menuObj();
        for (std::size_t i = 0; i < ed.boutons.size(); ++i)
            if (ed.boutons[i].texte == texte)
                return i;
        // Records the failure without stopping the test, and 0 is returned merely to have an
        // index. The message names the label that was looked for.
        ADD_FAILURE() << "no button " << texte << " in the dialog of " << o->getType();
        return 0;
    }

    // Members are destroyed in reverse order, so ed goes first and the caches it points to, the
    // work folder and the classes outlive it. Moving ed above caches would break that.
    testsupport::ClassesDuJeu classes;
    TempWorkDir dir;
    testsupport::ModelCaches caches;
    Editeur ed;
};

// ---- The side panel ---------------------------------------------------------------------------

TEST_F(EditeurTravail, EveryPanelButtonAnswersAClickAtItsPlaceWithItsOwnAction)
{
    // What each chooser gives: the file a level maker would pick.
    std::vector<std::string> demandes;
    // Stands in for the file dialog and notes each request as "legend in folder", the form the
    // table's chooser column uses. Legends are tested before folders, and a folder with no answer
    // of its own is returned as it came. The kind list, the mode list and the shape list are told
    // apart by folder.
    ed.choisirFichier = [&demandes](const std::string& legende, const std::string& dossier, bool,
                                    const std::vector<std::string>&) -> std::string {
        demandes.push_back(legende + " in " + dossier);
        if (legende == "une texture")
            return "data/textures/rock.jpg";
        if (legende == "un mesh")
            return "data/models/slime.obj";
        if (legende == "un ldc")
            return "data/models/ldc/crate.txt";
        if (dossier == "data/textures/objs")
            return "slime";
        if (dossier == "data/textures/mode")
            return "terrain";
        if (dossier == "data/textures/terrain")
            return "pente";
        return dossier;
    };
    // One click to try: the button's index in interf_editor, the label and place it must have,
    // where on it to click, the chooser request expected (null for none) and a check of the
    // result, run after the release and before the scene is closed.
    struct Cas
    {
        std::size_t i;
        const char* label;
        double x, y;
        bool icone;              // clicked on its picture rather than its text
        const char* chooser;     // the chooser it opens, or none
        std::function<bool(Editeur&)> fait;
    };
    const Cas cas[] = {
        {0, "Texture", 0.2, 0.9, false, "une texture in data/textures",
         [](Editeur& e) { return e.orvane->getTexture() != nullptr &&
                                 e.orvane->getTexture()->getChemin() == "data/textures/rock.jpg"; }},
        {0, "Texture", 0.2, 0.9, true, "une texture in data/textures",
         [](Editeur& e) { return e.interf_editor[0].m_texture == e.orvane->getTexture(); }},
        {1, "block", 0.2, 0.8, false, "un objet in data/textures/objs",
         [](Editeur& e) { return e.orvane->getType() == "slime" && e.interf_editor[1].texte == "slime"; }},
        {1, "block", 0.2, 0.8, true, "un objet in data/textures/objs",
         [](Editeur& e) { return e.orvane->getType() == "slime"; }},
        {2, "objet", 0.2, 0.7, false, "le mode in data/textures/mode",
         [](Editeur& e) { return e.follow.getType() == "case" && e.interf_editor[2].texte == "terrain" &&
                                 e.interf_editor[1].texte == "plat"; }},
        {2, "objet", 0.2, 0.7, true, "le mode in data/textures/mode",
         [](Editeur& e) { return e.follow.getType() == "case"; }},
        {3, "Mesh", 0.2, 0.6, false, "un mesh in data/models",
         [](Editeur& e) { return e.orvane->getMesh() != nullptr && e.orvane->getType() == "decor"; }},
        {4, "LDC", 0.1, 0.6, false, "un ldc in data/models/ldc",
         [](Editeur& e) { return e.orvane->destimap == "data/models/ldc/crate.txt" && e.orvane->getType() == "LDC"; }},
        // The gem, drop and mushroom counts show the file's numbers and do nothing.
        {7, "1", 0.9, 0.2, false, nullptr, [](Editeur& e) { return e.orvane->getType() == "block"; }},
        {8, "0", 0.9, 0.1, false, nullptr, [](Editeur& e) { return e.orvane->getType() == "block"; }},
        {9, "0", 0.9, 0.15, false, nullptr, [](Editeur& e) { return e.orvane->getType() == "block"; }},
        {10, "Quitter", 0.05, 0.05, false, nullptr, [](Editeur& e) { return !e.m_continuer; }},
        {11, "Sauver", 0.05, 0.1, false, nullptr,
         [](Editeur&) { return lire("data/maps/travail.txt").find(" x: 10 y: 10 z: 1") != std::string::npos; }},
    };
    // The chooser loads what it lists; here the picked picture is given to the cache.
    caches.textures.addTexture("data/textures/rock.jpg");
    // At 320x240 the three counts, at heights 0.2, 0.15 and 0.1, are just 12 pixels apart, so this
    // size shows whether neighbouring buttons overlap.
    for (const Taille& taille : {Taille{640, 480}, Taille{800, 600}, Taille{320, 240}}) {
        Aldisplay ecran;
        ecran.largeur = taille.w;
        ecran.hauteur = taille.h;
        // ecran lives for one turn of this loop, so the pointer is taken back at the end of the
        // turn, before ecran is destroyed.
        ed.aldisplay = &ecran;
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(c.label) + (c.icone ? " (picture)" : " (text)") + " at " +
                         std::to_string(taille.w) + "x" + std::to_string(taille.h));
            // Each case gets a fresh file and scene, since a click may change the brush, the mode
            // or the saved map, and the labels in the table are those of a newly opened editor.
            ouvrir(kCarte);
            ed.orvane->setPos(Vector3D(10, 10, 1));
            ed.follow.followMove(1);
            ed.addObj();  // a change for "Sauver" to write
            ASSERT_EQ(ed.interf_editor.size(), 12u);
            const Bouton& b = ed.interf_editor[c.i];
            EXPECT_EQ(b.texte, c.label);
            EXPECT_DOUBLE_EQ(b.m_x, c.x);
            EXPECT_DOUBLE_EQ(b.m_y, c.y);
            // Button places are fractions counted from the bottom left, while the mouse counts y
            // down from the top, hence the subtraction from the height. The picture sits 0.1 of
            // the width left of the text. For "Texture" at 640x480 the text is clicked at x = 128
            // + 4 = 132, y = 480 - 432 - 8 = 40, and the picture at x = 64, y = 48. The 4 and 8
            // pixels move the point inside the letters rather than on their corner.
            const int x = static_cast<int>((c.icone ? c.x - 0.1 : c.x) * taille.w) + (c.icone ? 0 : 4);
            const int y = taille.h - static_cast<int>(c.y * taille.h) - (c.icone ? 0 : 8);
            // That point lies on this button and on no other.
            for (std::size_t k = 0; k < ed.interf_editor.size(); ++k)
                EXPECT_EQ(ed.interf_editor[k].click(x, y, "gauche"), k == c.i) << "button " << k;
            demandes.clear();
            // The block just placed is unsaved work, so if a click leads to the question about
            // leaving, this answers it without a dialog.
            ed.demanderSortie = [] { return Editeur::ChoixSortie::Jeter; };
            ed.sourisPressee(SDL_BUTTON_LEFT, x, y);
            EXPECT_FALSE(ed.justgrab) << "a press on a button starts no camera drag";
            ed.sourisRelachee(SDL_BUTTON_LEFT, x, y);
            EXPECT_TRUE(ed.touchebouton);
            if (c.chooser != nullptr)
                EXPECT_EQ(demandes, std::vector<std::string>{c.chooser});
            else
                EXPECT_TRUE(demandes.empty());
            EXPECT_TRUE(c.fait(ed));
            ed.fermer();
        }

        // "+" and "-" are their pictures: a quarter turn of the current cell's
        // shape one way, then back.
        ouvrir(kCarte);
        // A ramp is set first so that a quarter turn changes something that can be read back.
        // depart is kept as the value button 6 has to return to.
        ed.curcase.setPenteType("pente");
        const int depart = ed.curcase.getPente();
        // The order matters: "-" is checked against depart, which holds only if "+" turned the
        // shape once just before.
        for (std::size_t i : {5u, 6u}) {
            const Bouton& b = ed.interf_editor[i];
            EXPECT_FALSE(b.afficheTexte);
            EXPECT_DOUBLE_EQ(b.m_y, 0.5);
            // These two have no text beside them, so the click goes to the button's own place,
            // with neither the 0.1 shift nor the pixel offsets used above.
            const int x = static_cast<int>(b.m_x * taille.w);
            const int y = taille.h - static_cast<int>(0.5 * taille.h);
            for (std::size_t k = 0; k < ed.interf_editor.size(); ++k)
                EXPECT_EQ(ed.interf_editor[k].click(x, y, "gauche"), k == i) << b.texte << " / button " << k;
            ed.sourisPressee(SDL_BUTTON_LEFT, x, y);
            ed.sourisRelachee(SDL_BUTTON_LEFT, x, y);
            if (i == 5) {
                EXPECT_NE(ed.curcase.getPente(), depart) << "+ turns the shape";
                EXPECT_GE(ed.curcase.getPente(), 0);
                EXPECT_LE(ed.curcase.getPente(), 3) << "a ramp stays a ramp";
            } else {
                EXPECT_EQ(ed.curcase.getPente(), depart) << "- turns it back";
            }
        }
        ed.fermer();
        ed.aldisplay = nullptr;
    }
}

TEST_F(EditeurTravail, AKindChosenAfterAHiddenOneIsDrawnInPlay)
{
    ouvrir(kCarte);
    std::string kind;
    // kind is captured by reference, so the one chooser set here gives whatever choisir() stored
    // last.
    ed.choisirFichier = [&kind](const std::string&, const std::string& dossier, bool,
                                const std::vector<std::string>&) {
        return dossier == "data/textures/objs" ? kind : dossier;
    };
    // Goes through panel button 1, the kind chooser, rather than orvane->setType(), because what
    // the chooser leaves on the brush is what is being tested. poser() then finds the kind already
    // set and leaves the brush alone.
    auto choisir = [&](const std::string& k) {
        kind = k;
        ed.actionPanneau(1);
    };
    choisir("teleporteur");
    Objet* t = poser("teleporteur", Vector3D(10, 10, 1));
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->getDessin()) << "a teleporter is hidden in play";
    for (const char* k : {"eau", "monstre", "bonus", "switch", "block"}) {
        // The hidden kind is chosen again before each visible one, so every kind in the list is
        // tried straight after it and not after another visible kind.
        choisir("target_move");
        choisir(k);
        // y grows with the number of objects, so no two share a spot: with the map's three and the
        // teleporter there are 4, giving y = 18, then 20, 22 and so on.
        Objet* o = poser(k, Vector3D(12, 10 + ed.objets.size() * 2.0, 1));
        ASSERT_NE(o, nullptr) << k;
        EXPECT_TRUE(o->getDessin()) << k;
    }
}

// ---- Leaving with unsaved work ------------------------------------------------------------------

TEST_F(EditeurTravail, LeavingWithUnsavedChangesAsksAndDoesWhatTheAnswerSays)
{
    using C = Editeur::ChoixSortie;
    // One way of leaving and one answer, with what must follow: part is whether the editor closes,
    // ecrit whether the block reached the file, and para the value left for the caller. Staying
    // after a window close must also undo "quitter", which is why that row ends in "ras".
    struct Cas
    {
        C reponse;
        bool fenetre;     // left by closing the window, else by Escape
        bool part;
        bool ecrit;
        const char* para;
    };
    const Cas cas[] = {
        {C::Sauver, false, true, true, "ras"},   {C::Jeter, false, true, false, "ras"},
        {C::Rester, false, false, false, "ras"}, {C::Sauver, true, true, true, "quitter"},
        {C::Jeter, true, true, false, "quitter"}, {C::Rester, true, false, false, "ras"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.reponse)) + (c.fenetre ? " window" : " escape"));
        // The same editor serves all the cases, and the one before may have left "quitter" here.
        ed.para = "ras";
        ouvrir(kCarte);
        int questions = 0;
        ed.demanderSortie = [&questions, &c] {
            ++questions;
            return c.reponse;
        };
        // Unchanged: nothing to ask.
        ed.toucheRelachee(SDLK_ESCAPE);
        EXPECT_TRUE(ed.confirmerSortie());
        EXPECT_EQ(questions, 0);
        // Leaving was granted with nothing to save, so the flag is raised again by hand for the
        // second half of the case.
        ed.m_continuer = true;

        ASSERT_NE(poser("block", Vector3D(12, 12, 1)), nullptr);
        EXPECT_TRUE(ed.modifie());
        if (c.fenetre) {
            // Closing the window is imitated by its two effects, the word for the caller and the
            // lowered flag. Escape goes through the real key handler and leaves para as it was.
            ed.para = "quitter";
            ed.m_continuer = false;
        } else {
            ed.toucheRelachee(SDLK_ESCAPE);
        }
        EXPECT_FALSE(ed.m_continuer);
        // The flag is already down at this point; confirmerSortie() decides whether it stays down.
        // On "Rester" it returns false and raises the flag again, so the editor's loop can go on.
        EXPECT_EQ(ed.confirmerSortie(), c.part);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(ed.m_continuer, !c.part);
        EXPECT_EQ(ed.para, c.para);
        EXPECT_EQ(lire("data/maps/travail.txt").find("x: 12 y: 12") != std::string::npos, c.ecrit);
        // Only the written answer clears the unsaved state. After "Jeter" the scene still differs
        // from the file, even though leaving was allowed.
        EXPECT_EQ(ed.modifie(), !c.ecrit);
        ed.fermer();
    }
}

TEST_F(EditeurTravail, AFailedSaveOnLeavingKeepsTheEditorOpen)
{
    ouvrir(kCarte);
    ASSERT_NE(poser("block", Vector3D(12, 12, 1)), nullptr);
    // A folder under the temporary file's name keeps the save from creating that file. The map
    // itself must then still hold its old text, as checked at the end.
    std::filesystem::create_directories("data/maps/travail.txt.tmp");
    ed.demanderSortie = [] { return Editeur::ChoixSortie::Sauver; };
    ed.toucheRelachee(SDLK_ESCAPE);
    EXPECT_FALSE(ed.confirmerSortie());
    EXPECT_TRUE(ed.m_continuer);
    EXPECT_NE(ed.avis().find("could not be written"), std::string::npos);
    EXPECT_EQ(lire("data/maps/travail.txt"), kCarte);
}

// "Sauver" where the file can't be written (a map or composite object whose
// folder is a plain file, a map whose temporary file can't be made) says so on
// the editor's screen, and the work stays unsaved.
TEST_F(EditeurTravail, AFailedSauverIsSaidOnScreen)
{
    struct Cas
    {
        const char* mode;
        const char* chemin;   // what the editor edits, without ".txt"
        const char* bloque;   // made a plain file (or, ending in ".tmp", a folder) before the save
    };
    const Cas cas[] = {
        {"map", "data/maps/plein/carte", "data/maps/plein"},
        {"ldc", "data/models/ldc/plein/hxro", "data/models/ldc/plein"},
        {"map", "data/maps/travail", "data/maps/travail.txt.tmp"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.chemin);
        const std::string bloque = c.bloque;
        // The ending picks the obstacle. For ".tmp" the map is written first and a folder takes
        // the temporary file's name; otherwise a plain file stands where the map's folder would
        // have to be, so the editor opens on a path with no file.
        if (bloque.size() > 4 && bloque.compare(bloque.size() - 4, 4, ".tmp") == 0) {
            dir.write(std::string(c.chemin) + ".txt", kCarte);
            std::filesystem::create_directories(bloque);
        } else {
            dir.write(bloque, "a plain file\n");
        }
        testsupport::CapturedErrors capture;
        ed.m_chemin = c.chemin;
        ed.m_mode_edit = c.mode;
        ed.ouvrir();
        ASSERT_NE(poser("block", Vector3D(12, 12, 1)), nullptr);
        // Starts one past the last index, so if no button is labelled "Sauver" the assertion below
        // stops the test before actionPanneau() gets a wrong index.
        std::size_t sauver = ed.interf_editor.size();
        for (std::size_t i = 0; i < ed.interf_editor.size(); ++i)
            if (ed.interf_editor[i].texte == "Sauver")
                sauver = i;
        ASSERT_LT(sauver, ed.interf_editor.size());
        ed.actionPanneau(sauver);
        capture.end();
        const std::string avis = ed.avis();
        EXPECT_NE(avis.find("Not saved"), std::string::npos) << avis;
        EXPECT_NE(avis.find(std::string(c.chemin) + ".txt"), std::string::npos) << avis;
        EXPECT_TRUE(ed.modifie()) << "the failed save is not taken for a save";
        EXPECT_TRUE(ed.m_continuer);
        ed.fermer();
    }
    EXPECT_EQ(lire("data/maps/travail.txt"), kCarte);
}

TEST_F(EditeurTravail, SavingMakesTheSceneUnchangedAgain)
{
    ouvrir(kCarte);
    EXPECT_FALSE(ed.modifie());
    ASSERT_NE(poser("block", Vector3D(12, 12, 1)), nullptr);
    EXPECT_TRUE(ed.modifie());
    ASSERT_TRUE(ed.save());
    EXPECT_FALSE(ed.modifie());
    // Scaling the whole map counts as a change too, not just placing an object.
    ed.scaleMap(Vector3D(2, 2, 2));
    EXPECT_TRUE(ed.modifie());
}

// ---- Typed texts --------------------------------------------------------------------------------

TEST_F(EditeurTravail, ScriptsAndBossIdsKeepTheirBlanksThroughSaveAndLoad)
{
    ouvrir(kCarte);
    Objet* cible = ed.objets[1];
    Objet* sw = poser("switch", Vector3D(12, 12, 1));
    Objet* roi = poser("kingslime", Vector3D(30, 30, 1));
    ASSERT_NE(sw, nullptr);
    ASSERT_NE(roi, nullptr);
    // ecrit shows how the two kinds differ in the file: the switch's script follows its target
    // with no key of its own, while the boss's ids come after "params: ". The 2 in "cible: 2" is
    // the id of objets[1], typed through the dialog just below.
    struct Cas
    {
        Objet* o;
        std::string tape;
        std::string ecrit;   // what the saved line holds after its keys
    };
    const Cas cas[] = {
        {sw, "setpos: 20 18 9", "cible: 2 setpos: 20 18 9"},
        {roi, "2 3", "params: 2 3"},
    };
    const std::size_t ib = bouton(sw, "cible: ");
    ed.demanderNombre = [&](int) { return static_cast<int>(cible->getId()); };
    ed.actionDialogue(ib);
    for (const Cas& c : cas) {
        // The dialog is opened anew for each object, because the index and the text behind
        // str_change belong to the object shown.
        const std::size_t i = bouton(c.o, "params: ");
        ed.demanderTexte = [&c](const std::string&) { return c.tape; };
        ed.actionDialogue(i);
        EXPECT_EQ(*ed.boutons[i].str_change, c.tape);
        EXPECT_EQ(ed.boutons[i].textefinal, "params: " + c.tape);
        EXPECT_EQ(ed.avis().find("was not changed"), std::string::npos) << ed.avis();
    }
    ed.boutons.clear();
    ASSERT_TRUE(ed.save());
    const std::string carte = lire("data/maps/travail.txt");
    for (const Cas& c : cas)
        EXPECT_NE(carte.find(c.ecrit), std::string::npos) << c.ecrit << "\n" << carte;

    // Read back, every word is there in its order.
    ed.fermer();
    ed.ouvrir();
    for (const char* type : {"switch", "kingslime"}) {
        Objet* o = nullptr;
        // sw and roi belong to the scene that was closed, so the objects are looked up again. The
        // boss is also recognised by the start of its written line, in case its type after loading
        // is not the word in the file.
        for (Objet* x : ed.objets)
            if (x->getType() == type || (std::string(type) == "kingslime" && x->ecrireObj().find("@ kingslime:") == 0))
                o = x;
        ASSERT_NE(o, nullptr) << type;
        const std::size_t i = bouton(o, "params: ");
        // The text is split into words and joined with single blanks, so the words and their order
        // are compared while extra blanks around them do not matter.
        std::istringstream mots(*ed.boutons[i].str_change);
        std::string mot, lus;
        while (mots >> mot)
            lus += (lus.empty() ? "" : " ") + mot;
        EXPECT_EQ(lus, std::string(type) == "switch" ? "setpos: 20 18 9" : "2 3");
    }
}

TEST_F(EditeurTravail, TextsThatCantBeKeptAreRefusedWithAMessage)
{
    ouvrir(kCarte);
    Objet* sw = poser("switch", Vector3D(12, 12, 1));
    Objet* tp = poser("teleporteur", Vector3D(14, 12, 1));
    Objet* bl = poser("block", Vector3D(16, 12, 1));
    ASSERT_NE(sw, nullptr);
    ASSERT_NE(tp, nullptr);
    ASSERT_NE(bl, nullptr);
    // garde tells whether the typed text is kept. A script may hold blanks but no line break and
    // no "@", since "@" opens a record in the map file: the second row would read back as a
    // further block with id 9. The one-word values refuse blanks as well, because the next word
    // would be taken for something else.
    struct Cas
    {
        Objet* o;
        const char* label;
        const char* tape;
        bool garde;
    };
    const Cas cas[] = {
        {sw, "params: ", "vit: 0.2 stm: 4 4 1", true},
        {sw, "params: ", "setpos: 1 1 1 @ block: id: 9", false},
        {sw, "params: ", "setpos: 1 1 1\nunique", false},
        {tp, "destimap: ", "data/maps/ailleurs", true},
        {tp, "destimap: ", "data/maps/deux mots", false},
        {tp, "color: ", "white@", false},
        {bl, "sculpture: ", "canon", true},
        {bl, "sculpture: ", "big canon", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.label) + c.tape);
        const std::size_t i = bouton(c.o, c.label);
        // Read before the action, since a refusal must leave the earlier value in place and not an
        // empty one.
        const std::string avant = *ed.boutons[i].str_change;
        ed.demanderTexte = [&c](const std::string&) { return std::string(c.tape); };
        ed.actionDialogue(i);
        EXPECT_EQ(*ed.boutons[i].str_change, c.garde ? std::string(c.tape) : avant);
        if (!c.garde) {
            EXPECT_NE(ed.avis().find("was not changed"), std::string::npos) << ed.avis();
        }
        ed.boutons.clear();
    }
}

TEST_F(EditeurTravail, ATeleportersMapTypedAsANameIsFoundAndAMissingOneIsTold)
{
    // This file is what makes "ailleurs" a known map: the typed name then becomes its full path.
    // "nulle_part" has no file, so it is kept as typed and a message tells of it.
    dir.write("data/maps/ailleurs.txt", "@ settings: mode: perso\n");
    ouvrir(kCarte);
    Objet* tp = poser("teleporteur", Vector3D(14, 12, 1));
    ASSERT_NE(tp, nullptr);
    EXPECT_NE(ed.avis().find("target"), std::string::npos) << "a new teleporter tells what it needs";
    const std::size_t i = bouton(tp, "destimap: ");
    ed.demanderTexte = [](const std::string&) { return std::string("ailleurs"); };
    ed.actionDialogue(i);
    EXPECT_EQ(tp->destimap, "data/maps/ailleurs");
    ed.demanderTexte = [](const std::string&) { return std::string("nulle_part"); };
    ed.actionDialogue(i);
    EXPECT_EQ(tp->destimap, "nulle_part");
    EXPECT_NE(ed.avis().find("no map nulle_part.txt"), std::string::npos) << ed.avis();

    // Its target is typed in its own dialog; an id no object has is told.
    const std::size_t c = bouton(tp, "cible: ");
    // An unknown id is kept, with a message, rather than refused, so a target can be typed before
    // the object exists.
    ed.demanderNombre = [](int) { return 77; };
    ed.actionDialogue(c);
    EXPECT_EQ(tp->getIdc(), 77u);
    EXPECT_NE(ed.avis().find("No object has the id 77"), std::string::npos);
    ed.demanderNombre = [](int) { return 2; };
    ed.actionDialogue(c);
    // With the destination map emptied, the target alone has to satisfy the check made on saving.
    // Setting the target to 0 further down removes that too, and the save then still succeeds but
    // warns.
    tp->destimap.clear();
    ASSERT_TRUE(ed.save());
    const std::string id = std::to_string(tp->getId());
    EXPECT_NE(lire("data/maps/travail.txt").find("@ teleporteur: id: " + id + " x: 14 y: 12 z: 1"), std::string::npos);
    EXPECT_NE(lire("data/maps/travail.txt").find("cible: 2"), std::string::npos);
    EXPECT_EQ(ed.avis().find("Teleporter"), std::string::npos) << "it has its target";

    ed.demanderNombre = [](int) { return 0; };
    ed.actionDialogue(c);
    ed.boutons.clear();
    ASSERT_TRUE(ed.save());
    EXPECT_NE(ed.avis().find("Teleporter " + id + " has neither a target"), std::string::npos) << ed.avis();
}

// ---- Ended by the system -----------------------------------------------------------------------

// SIGTERM as the handler gives it, taken back at the end of the test whatever happens.
struct ArretSimule
{
    ArretSimule() { arret::demander(); }
    ~ArretSimule() { arret::oublier(); }
};

TEST_F(EditeurTravail, EndedByTheSystemUnsavedWorkGoesToARecoveryFileThatNoListTakesForAFile)
{
    ouvrir(kCarte);
    const std::string carte = lire("data/maps/travail.txt");
    // Nothing changed: nothing to keep.
    EXPECT_TRUE(ed.sauverSecours());
    EXPECT_FALSE(std::filesystem::exists("data/maps/travail.txt.recovery"));

    ASSERT_NE(poser("block", Vector3D(12, 12, 1)), nullptr);
    std::string log;
    {
        ArretSimule arret;
        EXPECT_TRUE(ed.arretDemande());
        EXPECT_EQ(ed.para, "quitter");
        EXPECT_FALSE(ed.m_continuer);
        testsupport::CapturedErrors erreurs;
        EXPECT_TRUE(ed.sauverSecours());
        log = erreurs.log();
    }
    // (the program has ended: what follows is a later run's)
    EXPECT_EQ(ed.cheminSecours(), "data/maps/travail.txt.recovery");
    EXPECT_NE(log.find("editeur: unsaved changes written to data/maps/travail.txt.recovery\n"), std::string::npos)
        << log;
    // The map as it was; the recovery file is the map with the change, whole.
    EXPECT_EQ(lire("data/maps/travail.txt"), carte);
    const std::string secours = lire("data/maps/travail.txt.recovery");
    EXPECT_EQ(secours, ed.contenuFichier());
    EXPECT_NE(secours.find(" x: 12 y: 12 z: 1 "), std::string::npos) << secours;
    // Named as a map, it opens as the work was.
    dir.write("data/maps/repris.txt", secours);
    // Loads the copied text and writes it out again; getting the same text back shows that nothing
    // is lost or reordered on the way.
    EXPECT_EQ(Editeur::texteReecrit("data/maps/repris", "map", &caches.textures, &caches.models), secours);

    // Neither the menu's map lists nor the editor's choosers take it for a file.
    const Menu::Entries cartes = Menu::listEntries("data/maps/");
    // The recovery name contains ".txt" but does not end with it, so a list that merely searched
    // for ".txt" in the names would show it. Entries come without their extension.
    EXPECT_EQ(cartes.files, (std::vector<std::string>{"data/maps/repris", "data/maps/travail"}));
    for (const FichierListe& f : listerFichiers("data/maps", true, {".txt", "", ""}))
        EXPECT_EQ(f.chemin.find(".recovery"), std::string::npos) << f.chemin;
}

TEST_F(EditeurTravail, SigtermWhileTheLeaveQuestionIsUpEndsTheEditorInsteadOfStaying)
{
    ouvrir(kCarte);
    ASSERT_NE(poser("block", Vector3D(12, 12, 1)), nullptr);
    // Optional so that the request can be raised from inside the question below and still last
    // until the end of the test.
    std::optional<ArretSimule> arret;
    // The question is up when the signal comes; it ends as a window close ends it.
    ed.demanderSortie = [&arret] {
        arret.emplace();
        return Editeur::ChoixSortie::Rester;
    };
    ed.m_continuer = false;
    // The answer given was "Rester", yet leaving is granted: the request that came during the
    // question outweighs it, and para becomes "quitter" without the test having set it.
    EXPECT_TRUE(ed.confirmerSortie());
    EXPECT_FALSE(ed.m_continuer) << "the editor stayed open";
    EXPECT_TRUE(ed.arretDemande());
    EXPECT_EQ(ed.para, "quitter");
}

// ---- Messages -----------------------------------------------------------------------------------

using testsupport::fakeClock;
using testsupport::g_now;

// Puts the fake clock in place for one test and gives the usual one back on leaving. g_now is a
// global, so it is set to a known value here rather than left as an earlier test had it.
struct HorlogeFactice
{
    HorlogeFactice()
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
    }
    ~HorlogeFactice() { GTemps::setClock(nullptr); }
};

TEST_F(EditeurTravail, AMessageStaysItsSecondsFromTheFirstFrameThatShowsIt)
{
    HorlogeFactice temps;
    ouvrir(kCarte);
    const std::string texte = "The file holds more objects than the game plays.";
    ed.avertir(texte);
    // A large file still loading: no frame yet, however long it takes.
    g_now += 60000;
    EXPECT_EQ(ed.avis(), texte);
    ed.frame();
    // The time runs from the first frame() after avertir(). One millisecond short of kAvisMs the
    // message still shows, and at exactly kAvisMs it is gone. No frame is drawn before that last
    // check, so avis() itself looks at the clock.
    g_now += Editeur::kAvisMs - 1;
    ed.frame();
    EXPECT_EQ(ed.avis(), texte);
    g_now += 1;
    EXPECT_EQ(ed.avis(), "");
    // The next one counts from its own first frame again.
    ed.avertir(texte);
    g_now += Editeur::kAvisMs;
    EXPECT_EQ(ed.avis(), texte);
    ed.frame();
    g_now += Editeur::kAvisMs;
    EXPECT_EQ(ed.avis(), "");
}

// ---- Bounds -------------------------------------------------------------------------------------

TEST_F(EditeurTravail, AFileWithMoreObjectsThanTheGamePlaysLoadsAndSavesTheCap)
{
    const std::size_t cap = MapFile::kMaxObjets;
    std::string carte = "@ heros: id: 1 x: 3 y: 3 z: 1 t: 0.5\n";
    // Three blocks too many, laid out in rows of 100 starting at y = 10, clear of the hero at y =
    // 3. Block i = 205, for instance, has id 207 and stands at x = 5, y = 12.
    for (std::size_t i = 0; i < cap + 3; ++i)
        carte += "@ block: id: " + std::to_string(i + 2) + " x: " + std::to_string(i % 100) + " y: " +
                 std::to_string(10 + i / 100) + " z: 1 t: 0.5\n";
    ouvrir(carte);
    // The cap does not count the hero, hence cap + 1 objects. The last one loaded is block i = cap
    // - 1, whose id is cap + 1, which shows that the file's first blocks are kept and its last
    // three dropped.
    ASSERT_EQ(ed.objets.size(), cap + 1);
    EXPECT_EQ(ed.objets.back()->getId(), cap + 1);
    EXPECT_NE(ed.avis().find("holds " + std::to_string(cap + 3) + " objects"), std::string::npos) << ed.avis();
    EXPECT_NE(ed.avis().find("The last 3 were not loaded"), std::string::npos) << ed.avis();

    // Nothing more is placed, and the hero still moves.
    EXPECT_EQ(poser("block", Vector3D(50, 50, 1)), nullptr);
    EXPECT_EQ(ed.objets.size(), cap + 1);
    EXPECT_NE(ed.avis().find("nothing more is placed"), std::string::npos) << ed.avis();
    // Done step by step instead of through poser(), which reports success by a longer list:
    // placing "heros" here moves the existing one, objets[0], and adds nothing.
    ed.orvane->setType("heros");
    ed.orvane->setPos(Vector3D(40, 2, 1));
    ed.follow.followMove(1);
    ed.addObj();
    EXPECT_EQ(ed.objets[0]->getPos(), Vector3D(40, 2, 1));

    ASSERT_TRUE(ed.save());
    const std::string ecrit = lire("data/maps/travail.txt");
    std::size_t blocs = 0;
    for (std::size_t p = ecrit.find("@ block:"); p != std::string::npos; p = ecrit.find("@ block:", p + 1))
        ++blocs;
    EXPECT_EQ(blocs, cap);
}

TEST_F(EditeurTravail, TheBrushStopsAtItsLargestSizeAndSaysSo)
{
    ouvrir(kCarte);
    // More presses than there are sizes. The side in cells is 2 * curcote - 1, so the largest, 16,
    // gives 31 and a square of 31 * 31 = 961 cells.
    for (int i = 0; i < 40; ++i)
        ed.toucheRelachee(SDLK_n);
    EXPECT_EQ(ed.curcote, Editeur::kCoteMax);
    EXPECT_EQ(ed.follow.getCoteCase(), 2 * static_cast<int>(Editeur::kCoteMax) - 1);
    EXPECT_EQ(ed.follow.getCases().size(), 31u * 31u);
    EXPECT_NE(ed.avis().find("largest size"), std::string::npos);
    // One step down takes effect at once, so the presses made at the limit were not counted up
    // beyond it.
    ed.toucheRelachee(SDLK_b);
    EXPECT_EQ(ed.curcote, Editeur::kCoteMax - 1);
}

TEST_F(EditeurTravail, NothingIsPlacedWhereItWouldEncloseTheHerosStart)
{
    ouvrir(kCarte);  // the hero stands at (3, 3, 1), half-size 0.5
    struct Cas
    {
        const char* type;
        Vector3D taille;
        Vector3D ici;
        bool pose;
    };
    // Sizes are half-sizes and boxes that merely touch are allowed. The hero covers 2.5 to 3.5 in
    // x and y, with his feet at z = 0.5. A block at x = 4 starts at 3.5 and so passes, and the
    // floor block at z = 0 ends at 0.5. The large box at (5, 5, 0) covers 3 to 7 in x and y and -2
    // to 2 in z, so it cuts into him although its centre is well away.
    const Cas cas[] = {
        {"block", {0.5, 0.5, 0.5}, {3, 3, 1}, false},   // on him
        {"block", {0.5, 0.5, 0.5}, {3, 3, 0}, true},    // the floor under his feet
        {"block", {0.5, 0.5, 0.5}, {4, 3, 1}, true},    // beside him
        {"block", {0.5, 0.5, 0.5}, {3, 3, 3}, true},    // above his head (he stands 1.6 tall)
        {"block", {2, 2, 2}, {5, 5, 0}, false},         // a large box around him
        {"eau", {0.5, 0.5, 0.5}, {3, 3, 1}, false},
        {"bonus", {0.5, 0.5, 0.5}, {3, 4, 1}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.ici.X) + " " + std::to_string(c.ici.Y) + " " +
                     std::to_string(c.ici.Z));
        ed.orvane->setType(c.type);
        // Set after the kind and before poser(), which skips setType() when the kind already
        // matches, so this size is the one placed.
        ed.orvane->setTaille(c.taille);
        // Counted anew for each case, since accepted objects stay in the scene.
        const std::size_t n = ed.objets.size();
        Objet* o = poser(c.type, c.ici);
        EXPECT_EQ(o != nullptr, c.pose);
        EXPECT_EQ(ed.objets.size(), n + (c.pose ? 1 : 0));
        if (!c.pose) {
            EXPECT_NE(ed.avis().find("The hero starts here"), std::string::npos) << ed.avis();
        }
    }
}

} // namespace

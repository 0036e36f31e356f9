// The object property dialog: the picked object's own buttons (its
// setButtons), the values they are bound to edited through the number, text
// and vector entries and the file chooser.
#include "editor/Editeur.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cmath>
#include <fstream>
#include <iostream>

#include "engine/CMesh.h"
#include "engine/DataPath.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "online/Chat.h"
#include "world/MapFile.h"
#include "world/Objet.h"

namespace {

// Runs the dialog that edits one placed object. menuObj selects the object at index chosen, lets
// it fill boutons with buttons bound to its own values, and loops on events until the dialog ends.
// A left click goes to actionDialogue, which picks the right entry from the button's needwhat or
// its caption, writes the result back and returns true only for OK. Values come from the demander
// hooks where these are set, otherwise from the editor's own entries. boutons and chosen are
// shared by both methods, so chosen must stay valid while the dialog is open.
bool contient(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }

// Tests by opening for reading, so a file that exists but cannot be read counts as missing.
bool fichierExiste(const std::string& chemin)
{
    std::ifstream f(chemin);
    return f.good();
}

} // namespace

int Editeur::nombre(int depart)
{
    return demanderNombre ? demanderNombre(depart) : entrerNombre(depart);
}

// Gives back either an accepted text or the starting one, so the caller can apply the result
// without checking it. refusTexte answers with an empty string when the text is fine, otherwise
// with the reason shown to the user.
std::string Editeur::texte(const std::string& depart, bool plusieursMots)
{
    std::string s = depart;
    if (demanderTexte)
        s = demanderTexte(depart);
    else
        entrerString(&s);
    const std::string refus = refusTexte(s, plusieursMots);
    if (refus.empty())
        return s;
    avertir(refus + " The value was not changed.");
    return depart;
}

bool Editeur::actionDialogue(std::size_t i)
{
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= objets.size() || i >= boutons.size())
        return false;
    Objet* o = objets[static_cast<std::size_t>(chosen)];
    o->checkClicks(&boutons, static_cast<unsigned>(i));
    // checkClicks receives the list itself and may shorten it, so the index is tested again before
    // a reference into the list is taken.
    if (i >= boutons.size())
        return false;
    Bouton& b = boutons[i];
    bool fin = false;
    if (b.needwhat == "int" && b.int_change != nullptr) {
        b.applyChangesVariable(nombre(*b.int_change));
        if (o->getType() == "porte")
            o->specific(nullptr, 2);
        // Only a warning: the number stays as typed. Zero is left out because it means that the
        // object has no target.
        if (b.texte == "cible: " && *b.int_change > 0 &&
            repertoire.getObj(static_cast<unsigned>(*b.int_change)) == nullptr)
            avertir("No object has the id " + std::to_string(*b.int_change) +
                    ": the id of an object is at the top of its own dialog.");
    } else if (b.needwhat == "double" && b.dou_change != nullptr) {
        // Edited in tenths; a value confirmed unchanged keeps its other digits.
        const int depart = static_cast<int>(*b.dou_change * 10);
        // A value of 0.57 is offered as 5. Confirming 5 leaves 0.57 alone, while entering 7 stores
        // 0.7.
        const int r = nombre(depart);
        if (r != depart)
            b.applyChangesVariable(r / 10.0);
    } else if (b.needwhat == "string" && b.str_change != nullptr) {
        // The switch's script and the boss's id list keep their blanks.
        const std::string avant = *b.str_change;
        if (o->getType() != "bonus")
            b.applyChangesVariable(texte(*b.str_change, b.texte == "params: "));
        if (b.texte == "destimap: " && *b.str_change != avant)
            verifierCarte(b);
    } else if (b.needwhat == "vector" && b.vec_change != nullptr) {
        if (demanderVecteur) {
            // An empty answer from the hook leaves the vector as it was.
            const std::optional<Vector3D> r = demanderVecteur(*b.vec_change, b.texte);
            if (r)
                b.applyChangesVariable(*r);
        } else {
            b.applyChangesVariable(modifVector(b.vec_change, b.texte, 0.5));
        }
    } else if (contient(b.texte, "texture: ")) {
        // choseFile hands back the starting folder when nothing was picked, hence the comparison
        // with that folder here and in the mesh and sound branches.
        const std::string r = choseFile("une texture", "data/textures", true, {".jpg", ".JPG", ".png"});
        if (r != "data/textures" && gtext != nullptr)
            o->setTexture(gtext->getTexture(r));
        // The caption is read back from the object, so it shows what the object really holds even
        // when the choice was dropped.
        b.addAuTexte(o->getTexture() != nullptr ? o->getTexture()->getChemin() : std::string("N/A"), true);
    } else if (contient(b.texte, "mesh: ")) {
        const std::string r = choseFile("un mesh", "data/models", true, {".obj"});
        if (r != "data/models" && models != nullptr) {
            models->addMesh(r);
            o->setMesh(models->getMesh(r), 1.0);
        }
        b.addAuTexte(o->getMesh() != nullptr ? o->getMesh()->getRepertoire() : std::string("N/A"), true);
    } else if (contient(b.texte, "son: ")) {
        const std::string r = choseFile("un son", "data/sounds", true, {".wav", ".WAV", ".mp3"});
        if (r != "data/sounds") {
            o->specific(r, 1);
            b.addAuTexte(r, true);
        }
    } else if (b.texte == "OK") {
        fin = true;
    }
    // The action may have changed captions or the list itself, so the lettering is prepared again
    // before the next image.
    policeDialogue(boutons);
    return fin;
}

// Checks the map name just typed, first as a path, then as a name inside the maps folder. If
// "meadow.txt" is not found but the maps folder holds it, the value becomes that folder followed
// by "meadow". An empty name is accepted as no map, and a name found nowhere is kept with a
// warning. str_change must not be null.
void Editeur::verifierCarte(Bouton& b)
{
    std::string& carte = *b.str_change;
    if (carte.empty() || fichierExiste(carte + ".txt"))
        return;
    // A bare name is taken for a map of the maps folder.
    const std::string complet = MapFile::kMapsDir + carte;
    if (isSafeDataPath(complet + ".txt", MapFile::kMapsDir) && fichierExiste(complet + ".txt")) {
        b.applyChangesVariable(complet);
        return;
    }
    avertir("There is no map " + carte + ".txt: type its path without \".txt\", as data/maps/meadow.");
}

// Makes orvane, the model for new objects, look and behave like the given object. Its position and
// number are not touched.
void Editeur::copierVersModele(const Objet* o)
{
    if (orvane == nullptr || o == nullptr)
        return;
    orvane->setTexture(o->getTexture());
    orvane->setType(o->getType());
    orvane->setPhysik(o->getPhysik());
    orvane->setDessin(o->getDessin());
    orvane->setMov(o->getMov());
    orvane->setTaille(o->getTaille());
    if (o->getMesh() != nullptr)
        orvane->setMesh(o->getMesh(), o->getScaleMesh());
}

void Editeur::menuObj()
{
    // Clears every mark first, so that at most the chosen object stays selected.
    for (Objet* o : objets)
        o->select(false);
    if (chosen < 0 || chosen >= static_cast<int>(objets.size())) {
        boutons.clear();
        chosen = 0;
        return;
    }
    Objet* o = objets[static_cast<std::size_t>(chosen)];
    o->select(true);
    std::cerr << "editeur: properties of " << o->getType() << " " << o->getId() << std::endl;
    boutons.clear();
    o->setButtons(&boutons, true);
    policeDialogue(boutons);
    // Without a window no event could ever end the dialog: the buttons stay
    // for the caller (tests) to click through actionDialogue.
    if (!m_gl)
        return;

    unsigned reference = SDL_GetTicks();
    bool fin = false;
    while (!fin && para != "quitter" && !arretDemande()) {
        SDL_Event e;
        while (!fin && SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_MOUSEMOTION:
                sourisX = e.motion.x;
                sourisY = e.motion.y;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_UP)
                    for (Bouton& b : boutons)
                        b.bouger(0, -0.05);
                else if (e.key.keysym.sym == SDLK_DOWN)
                    for (Bouton& b : boutons)
                        b.bouger(0, 0.05);
                break;
            case SDL_KEYUP:
                // The release of the Return that confirmed a text often comes
                // after the text box closed, here: unreported, it would cost
                // the next text its first Return.
                if (e.key.keysym.sym == SDLK_RETURN && chat != nullptr)
                    chat->enterUp();
                if (e.key.keysym.sym == SDLK_c) {
                    copierVersModele(o);
                    fin = true;
                } else if (e.key.keysym.sym == SDLK_DELETE) {
                    // The buttons are bound to values of the object, so they are dropped before it
                    // is removed. Setting fin then ends the loop before anything uses it again.
                    boutons.clear();
                    retirerObjet(static_cast<std::size_t>(chosen));
                    o = nullptr;
                    fin = true;
                } else if (e.key.keysym.sym == SDLK_ESCAPE) {
                    fin = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                sourisX = e.button.x;
                sourisY = e.button.y;
                if (e.button.button == SDL_BUTTON_WHEELUP) {
                    for (Bouton& b : boutons)
                        b.bouger(0, -0.05);
                } else if (e.button.button == SDL_BUTTON_WHEELDOWN) {
                    for (Bouton& b : boutons)
                        b.bouger(0, 0.05);
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    fin = true;
                } else if (e.button.button == SDL_BUTTON_LEFT) {
                    // The size is read again at each turn because actionDialogue can change the
                    // list, and fin stops the scan once a button has closed the dialog.
                    for (std::size_t i = 0; i < boutons.size() && !fin; ++i)
                        if (boutons[i].click(e.button.x, e.button.y, "gauche"))
                            fin = actionDialogue(i);
                }
                break;
            case SDL_QUIT:
                fin = true;
                // Ends more than the dialog: para and m_continuer carry the request to quit on to
                // the editor.
                para = "quitter";
                m_continuer = false;
                break;
            default:
                break;
            }
        }
        // Leaves before the hover test and the redraw, since the object may be gone by now.
        if (fin || para == "quitter")
            break;
        for (Bouton& b : boutons)
            b.selec = b.click(sourisX, sourisY, "gauche");
        imageDialogue(boutons, reference);
    }
    std::cerr << "editeur: properties closed" << std::endl;
    boutons.clear();
    chosen = 0;
}

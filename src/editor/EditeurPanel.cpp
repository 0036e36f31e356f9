// The editor's side panel: its buttons and what a click on each does. A
// chooser given from outside (choisirFichier) replaces the editor's own.
#include "editor/Editeur.h"

#include <algorithm>
#include <iostream>

#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "world/Objet.h"

namespace {

// Lays out the editor's side panel and carries out its clicks. iniInterf rebuilds interf_editor
// from the current state, and actionPanneau finds the action by the caption of the clicked button,
// not by its index. Captions change with the choices made, so the order of its tests matters, and
// an empty search text is never a match, or an empty kind would catch every button. Choices are
// written to orvane, follow, curcase and pentetype, and the button is then laid out again. The
// object or slope kind must remain the second button, because it is updated by index.
bool contient(const std::string& t, const std::string& s) { return !s.empty() && t.find(s) != std::string::npos; }

} // namespace

void Editeur::iniInterf()
{
    interf_editor.clear();
    // Without a window the panel is laid out all the same, without letters.
    if (m_gl && !m_font.loaded())
        m_font.load("data/fonts/estre.TTF", 16);
    // Without a display the panel is laid out for 640 by 480.
    const int larg = aldisplay != nullptr ? aldisplay->largeur : 640;
    const int haut = aldisplay != nullptr ? aldisplay->hauteur : 480;
    auto texture = [this](const std::string& chemin) -> Texture* {
        return gtext != nullptr ? gtext->getTexture(chemin) : nullptr;
    };
    // The bonus icons lie outside the folders the cache loads on entry.
    auto icone = [this](const std::string& chemin) -> Texture* {
        if (gtext == nullptr)
            return nullptr;
        // The icon has to be added to the cache before it can be looked up by path.
        gtext->addTexture(chemin);
        return gtext->getTexture(chemin);
    };
    auto ajouter = [&](const std::string& texte, double x, double y, Texture* icone) -> Bouton& {
        interf_editor.emplace_back();
        Bouton& b = interf_editor.back();
        b.texte = texte;
        b.textefinal = texte;
        b.m_x = x;
        b.m_y = y;
        b.m_texture = icone;
        return b;
    };
    // Where a button has an icon, a click on the icon counts too; "+" and "-"
    // are their icons only.
    // The icons stand a tenth of the window apart: in a small window their
    // squares would overlap and one click would run two buttons, so the part
    // that counts shrinks there.
    const int demiIcone = std::max(4, std::min({30, larg / 20 - 1, haut / 20 - 1}));
    auto iconeCliquable = [demiIcone](Bouton& b) -> Bouton& {
        b.colImage = true;
        b.m_demiIcone = demiIcone;
        return b;
    };
    const std::string type = orvane != nullptr ? orvane->getType() : std::string("block");
    iconeCliquable(ajouter("Texture", 0.2, 0.9, orvane != nullptr ? orvane->getTexture() : nullptr));
    iconeCliquable(ajouter(type, 0.2, 0.8, texture("data/textures/objs/" + type + ".png")));
    Bouton& mode = iconeCliquable(ajouter("objet", 0.2, 0.7, texture("data/textures/mode/objet.png")));
    // The mode button switches between objects and terrain, and a composite file has no terrain to
    // edit, so it is dead there.
    mode.clicable = m_mode_edit != "ldc";
    ajouter("Mesh", 0.2, 0.6, nullptr);
    ajouter("LDC", 0.1, 0.6, nullptr);
    iconeCliquable(ajouter("+", 0.2, 0.5, texture("data/textures/signes/turn_plus.png"))).afficheTexte = false;
    iconeCliquable(ajouter("-", 0.1, 0.5, texture("data/textures/signes/turn_minus.png"))).afficheTexte = false;
    // The three totals are counted afresh from objets at each layout, so they are right as of the
    // last iniInterf and not after each placement. Bonuses of another sort are left out.
    rubis = champis = gouttes = 0;
    for (Objet* o : objets) {
        if (o->getType() != "bonus")
            continue;
        const std::string sorte = o->specificString(0, nullptr);
        if (sorte == "bonus1")
            ++rubis;
        else if (sorte == "bonus2")
            ++gouttes;
        else if (sorte == "bonus3")
            ++champis;
    }
    ajouter(std::to_string(rubis), 0.9, 0.2, icone("data/textures/bonus/rubis.png"));
    ajouter(std::to_string(gouttes), 0.9, 0.1, icone("data/textures/bonus/goutte.png"));
    ajouter(std::to_string(champis), 0.9, 0.15, icone("data/textures/bonus/champi.png"));
    ajouter("Quitter", 0.05, 0.05, nullptr);
    ajouter("Sauver", 0.05, 0.1, nullptr);
    for (Bouton& b : interf_editor)
        if (m_gl)
            b.ini(larg, haut, &m_font);
        else
            b.ini(larg, haut);
}

// The one way to a file chooser for both the panel and the property dialog. Callers compare the
// answer with the folder they passed: equal means that nothing was chosen.
std::string Editeur::choseFile(const std::string& legende, const std::string& dossier, bool complet,
                               const std::vector<std::string>& filtres)
{
    return choisirFichier ? choisirFichier(legende, dossier, complet, filtres)
                          : choisirFichierDialogue(legende, dossier, complet, filtres);
}

void Editeur::actionPanneau(std::size_t i)
{
    // The branches below use orvane without testing it, so without it no button acts, not even
    // Sauver or Quitter.
    if (i >= interf_editor.size() || orvane == nullptr)
        return;
    const int larg = aldisplay != nullptr ? aldisplay->largeur : 640;
    const int haut = aldisplay != nullptr ? aldisplay->hauteur : 480;
    auto texture = [this](const std::string& chemin) -> Texture* {
        return gtext != nullptr ? gtext->getTexture(chemin) : nullptr;
    };
    auto relayout = [&](Bouton& b) {
        if (m_gl)
            b.ini(larg, haut, &m_font);
        else
            b.ini(larg, haut);
    };
    // Shows a new object kind on the second button, both its caption and its picture. The caption
    // must follow orvane's type, because a later click is recognised by comparing the two.
    auto objetKind = [&](const std::string& t) {
        if (interf_editor.size() < 2)
            return;
        Bouton& b = interf_editor[1];
        b.texte = b.textefinal = t;
        b.m_texture = texture("data/textures/objs/" + t + ".png");
        relayout(b);
    };
    // A copy, since the branches below rewrite the captions.
    const std::string t = interf_editor[i].texte;

    if (t == "Sauver") {
        save();
    } else if (t == "Quitter") {
        m_continuer = false;
    } else if (contient(t, "Texture")) {
        const std::string r = choseFile("une texture", "data/textures", true, {".jpg", ".JPG", ".png"});
        if (r != "data/textures") {
            Texture* tx = texture(r);
            orvane->setTexture(tx);
            // follow gets the same texture as orvane, so what is shown under the pointer matches
            // what will be placed.
            follow.setTexture(tx);
        }
        interf_editor[i].m_texture = orvane->getTexture();
        relayout(interf_editor[i]);
    } else if (contient(t, orvane->getType())) {
        // Unlike textures and meshes, kinds are asked for without their path: the answer "herbe"
        // serves both as the type and to build "data/textures/objs/herbe.png".
        const std::string r = choseFile("un objet", "data/textures/objs", false, {".png", ".PNG", ""});
        if (r != "data/textures/objs") {
            // Drawn unless the kind itself hides: a teleporter or a path point
            // chosen before must not leave every later kind invisible in play.
            orvane->setDessin(true);
            orvane->setType(r);
            orvane->setPhysik(false);
            if (r == "bonus") {
                if (models != nullptr)
                    models->addMesh("data/models/rubis.obj");
                orvane->setMesh(models != nullptr ? models->getMesh("data/models/rubis.obj") : nullptr, 0.2);
            } else if (r == "herbe") {
                if (gtext != nullptr)
                    gtext->addTexture("data/textures/grass_sprite.png");
                orvane->setTexture(texture("data/textures/grass_sprite.png"));
            } else {
                // Drops the mesh of the kind chosen before. A decor passes here too and receives
                // its gate just below, so that step has to come after this one.
                orvane->setMesh(nullptr, 1.0);
            }
            objetKind(r);
            if (r == "decor") {
                if (models != nullptr)
                    models->addMesh("data/models/gate.obj");
                orvane->setMesh(models != nullptr ? models->getMesh("data/models/gate.obj") : nullptr, 1.0);
            }
            std::cerr << "objet " << r << " chosen" << std::endl;
        }
    } else if (contient(t, pentetype)) {
        const std::string r = choseFile("un objet", "data/textures/terrain", false, {".png", ".PNG", ""});
        if (r != "data/textures/terrain") {
            // pentetype and the caption change together, since this branch is found again by
            // comparing them; follow is told the same kind.
            pentetype = r;
            Bouton& b = interf_editor[i];
            b.texte = b.textefinal = r;
            b.m_texture = texture("data/textures/terrain/" + r + ".png");
            relayout(b);
            follow.setPenteType(r);
        }
    } else if (contient(t, "objet") || contient(t, "terrain")) {
        const std::string r = choseFile("le mode", "data/textures/mode", false, {".png", ".PNG", ""});
        if (r != "data/textures/mode") {
            if (r == "terrain") {
                // Entering terrain mode starts from a known state: the slope is reset, and curcote
                // and the side held by follow are both 1.
                follow.setType("case");
                curcase.pente(-1);
                curcote = 1;
                follow.setCoteCase(1);
                // The second button now reads "plat" like pentetype, so its next click opens the
                // terrain chooser instead of the object one.
                pentetype = "plat";
                if (interf_editor.size() > 1) {
                    Bouton& b = interf_editor[1];
                    b.texte = b.textefinal = "plat";
                    b.m_texture = texture("data/textures/terrain/plat.png");
                    relayout(b);
                }
            } else if (r == "objet") {
                follow.setType("objet");
                // Coming back to objects starts again from a plain block that is drawn, has no
                // mesh and neither moves nor has physics, whatever was set up before.
                orvane->setType("block");
                orvane->setPhysik(false);
                orvane->setMov(false);
                orvane->setDessin(true);
                orvane->setMesh(nullptr, 1.0);
                objetKind(orvane->getType());
            }
            Bouton& b = interf_editor[i];
            b.texte = b.textefinal = r;
            b.m_texture = texture("data/textures/mode/" + r + ".png");
            relayout(b);
        }
    } else if (contient(t, "Mesh")) {
        const std::string r = choseFile("un mesh", "data/models", true, {".obj", "", ""});
        if (r != "data/models") {
            if (models != nullptr)
                models->addMesh(r);
            orvane->setMesh(models != nullptr ? models->getMesh(r) : nullptr, 1.0);
            // A chosen mesh turns the model into a decor, except for a bonus, which keeps its kind
            // and only changes its look.
            if (orvane->getType() != "bonus") {
                orvane->setType("decor");
                objetKind("decor");
            }
        }
    } else if (contient(t, "LDC")) {
        const std::string r = choseFile("un ldc", "data/models/ldc", true, {".txt", "", ""});
        if (r != "data/models/ldc") {
            // For a composite, destimap carries the path of the chosen file.
            orvane->destimap = r;
            orvane->setType("LDC");
        }
    } else if (t == "+") {
        curcase.tourner(1);
    } else if (t == "-") {
        curcase.tourner(-1);
    }
}

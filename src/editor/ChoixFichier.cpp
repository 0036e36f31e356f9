/*
 * Lets the user pick a data file from a scrolling list of buttons. listerFichiers turns a folder
 * into sorted, filtered entries, ChoixFichier lays them out and turns SDL events into a result,
 * and the editor's dialogue method runs the event and drawing loop around them. The button order
 * is shared by all of this: the title is button 0, file i is button i + 1, and "Retour" is last.
 * The folder itself is the result that means no file was chosen.
 */
#include "editor/ChoixFichier.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "editor/Editeur.h"
#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gtexture.h"

namespace fs = std::filesystem;

namespace {

bool finitPar(const std::string& s, const std::string& fin)
{
    // The size test must come before the subtraction, which is unsigned and would wrap for a name
    // shorter than the suffix. An empty suffix matches nothing.
    return !fin.empty() && s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
}

bool estImage(const std::string& nom)
{
    for (const char* e : {".png", ".PNG", ".jpg", ".JPG", ".jpeg", ".bmp"})
        if (finitPar(nom, e))
            return true;
    return false;
}

} // namespace

std::vector<FichierListe> listerFichiers(const std::string& dossier, bool complet,
                                         const std::vector<std::string>& filtres)
{
    std::vector<FichierListe> liste;
    // A refused path gives an empty list, as does a folder that cannot be opened, so the chooser
    // then shows only its title and "Retour".
    if (!checkDataPath(dossier + "/", "data/", "file chooser"))
        return liste;
    std::error_code ec;
    fs::directory_iterator it(dossier, ec);
    if (ec)
        return liste;
    std::vector<std::string> noms;
    for (const fs::directory_entry& e : it) {
        std::error_code ec2;
        if (!e.is_regular_file(ec2))
            continue;
        noms.push_back(e.path().filename().string());
    }
    // A directory iterator gives no particular order, so sorting keeps the list the same from one
    // opening to the next.
    std::sort(noms.begin(), noms.end());
    for (const std::string& nom : noms) {
        // The first filter that matches also sets how much is cut from the label: with ".png",
        // "mur.png" is shown as "mur" unless complet asks for the whole path. With no filters,
        // nothing is listed.
        const auto filtre =
            std::find_if(filtres.begin(), filtres.end(), [&nom](const std::string& f) { return finitPar(nom, f); });
        if (filtre == filtres.end())
            continue;
        if (nom.find_first_of(" \t@") != std::string::npos || printable(nom) != nom) {
            std::cerr << "editeur: \"" << printable(nom) << "\" in " << dossier
                      << " holds a blank or '@' and cannot be written in a map; not listed" << std::endl;
            continue;
        }
        const std::string chemin = dossier + "/" + nom;
        liste.push_back({chemin, complet ? chemin : nom.substr(0, nom.size() - filtre->size())});
    }
    return liste;
}

ChoixFichier::ChoixFichier(const std::string& quoi, const std::string& dossier,
                           const std::vector<FichierListe>& fichiers, double decalage, int largeur, int hauteur)
    : m_resultat(dossier)
{
    auto ajouter = [this](const std::string& texte, double x, double y) -> Bouton& {
        m_boutons.emplace_back();
        Bouton& b = m_boutons.back();
        b.texte = b.textefinal = texte;
        b.m_x = x;
        b.m_y = y;
        return b;
    };
    ajouter("Choisir " + quoi + ": ", -0.5, 0.9).clicable = false;
    for (std::size_t i = 0; i < fichiers.size(); ++i)
        ajouter(fichiers[i].etiquette, 0.2, 0.8 - static_cast<double>(i) / 15).colImage = true;
    // "Retour" takes the row after the last file. With 2 files, these stand at 0.8 and about
    // 0.733, and "Retour" at about 0.667.
    ajouter("Retour", -0.5, 0.8 - static_cast<double>(fichiers.size()) / 15);
    for (Bouton& b : m_boutons) {
        b.ini(largeur, hauteur);
        b.bouger(0, decalage);
    }
}

void ChoixFichier::traiter(const SDL_Event& e)
{
    if (m_fini)
        return;
    auto bouger = [this](double dy) {
        for (Bouton& b : m_boutons)
            b.bouger(0, dy);
    };
    if (e.type == SDL_MOUSEMOTION) {
        m_sx = e.motion.x;
        m_sy = e.motion.y;
    } else if (e.type == SDL_KEYDOWN) {
        if (e.key.keysym.sym == SDLK_UP)
            bouger(-0.05);
        else if (e.key.keysym.sym == SDLK_DOWN)
            bouger(0.05);
    } else if (e.type == SDL_KEYUP) {
        if (e.key.keysym.sym == SDLK_ESCAPE)
            m_echap = true;
    } else if (e.type == SDL_MOUSEBUTTONUP) {
        m_sx = e.button.x;
        m_sy = e.button.y;
        // SDL 1.2 reports the wheel as mouse buttons, so each notch arrives here as a button
        // release. Its moves are summed in m_defilement for the caller to keep.
        if (e.button.button == SDL_BUTTON_WHEELUP) {
            bouger(-0.1);
            m_defilement -= 0.1;
        } else if (e.button.button == SDL_BUTTON_WHEELDOWN) {
            bouger(0.1);
            m_defilement += 0.1;
        } else if (e.button.button == SDL_BUTTON_LEFT) {
            // Starts at 1 because the title is not a choice; the first button hit ends the search.
            for (std::size_t i = 1; i < m_boutons.size(); ++i) {
                if (!m_boutons[i].click(e.button.x, e.button.y, "gauche"))
                    continue;
                // The last button, "Retour", leaves the folder as the result. With 2 files there
                // are 4 buttons, so i = 3 is "Retour". For a file the result is its label, so
                // without complet it has neither folder nor suffix.
                if (i + 1 != m_boutons.size())
                    m_resultat = m_boutons[i].texte;
                m_fini = true;
                break;
            }
        }
    } else if (e.type == SDL_QUIT) {
        m_quitter = true;
    }
}

void ChoixFichier::surligner()
{
    // Uses the last known mouse position on every pass, so the highlight stays right when the list
    // scrolls under a mouse that does not move.
    for (std::size_t i = 1; i < m_boutons.size(); ++i)
        m_boutons[i].selec = m_boutons[i].click(m_sx, m_sy, "gauche");
}

std::string Editeur::choisirFichierDialogue(const std::string& quoi, const std::string& dossier, bool complet,
                                            const std::vector<std::string>& filtres)
{
    // Without a window no event could ever end the chooser.
    if (!m_gl)
        return dossier;
    const std::vector<FichierListe> fichiers = listerFichiers(dossier, complet, filtres);
    std::cerr << "editeur: choosing " << quoi << " in " << dossier << ", " << fichiers.size() << " files" << std::endl;
    const bool texture = quoi == "une texture";
    const int larg = aldisplay != nullptr ? aldisplay->largeur : 640;
    const int haut = aldisplay != nullptr ? aldisplay->hauteur : 480;
    // Only the texture chooser opens at the scroll offset kept from earlier; the others start at
    // the top.
    ChoixFichier choix(quoi, dossier, fichiers, texture ? yboutonstexture : 0.0, larg, haut);
    policeDialogue(choix.boutons());
    // Only pictures go to the texture cache; other files get no icon.
    for (std::size_t i = 0; i < fichiers.size(); ++i)
        if (gtext != nullptr && estImage(fichiers[i].chemin)) {
            gtext->addTexture(fichiers[i].chemin);
            // The + 1 skips the title button.
            choix.boutons()[i + 1].m_texture = gtext->getTexture(fichiers[i].chemin);
        }
    unsigned reference = SDL_GetTicks();
    bool montre = false;
    for (;;) {
        if (arretDemande())
            return dossier;  // left without a choice
        SDL_Event e;
        // fini is tested before polling, so events that follow the deciding click stay in the
        // queue instead of being taken and lost.
        while (!choix.fini() && SDL_PollEvent(&e))
            choix.traiter(e);
        if (choix.finDePasse())
            break;
        choix.surligner();
        imageDialogue(choix.boutons(), reference);
        // Its buttons stand where they are drawn from the first frame on.
        if (!montre)
            std::cerr << "editeur: file chooser shown" << std::endl;
        montre = true;
    }
    // Reached only through the break above; a stop request returns earlier and leaves the kept
    // offset as it was.
    if (texture)
        yboutonstexture += choix.defilement();
    if (choix.fermeture()) {
        // Closing the window here ends the whole editor, not just the chooser.
        m_continuer = false;
        para = "quitter";
    }
    return choix.resultat();
}

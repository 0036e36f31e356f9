#ifndef ORVANE_EDITOR_CHOIXFICHIER_H
#define ORVANE_EDITOR_CHOIXFICHIER_H

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Bouton.h"

// One file the chooser offers: its path (folder + "/" + name) and the label
// shown and handed back (the path, or the bare name without its extension).
struct FichierListe
{
    std::string chemin;
    std::string etiquette;
};

// The files of dossier (a folder under "data/", no final "/") whose names end
// with one of the non-empty filters, by name. Folders are never listed; a
// name holding a blank or "@" is passed over with one line on standard error,
// since it would not read back as one word of a map line. A folder outside
// "data/" or that cannot be opened gives an empty list.
std::vector<FichierListe> listerFichiers(const std::string& dossier, bool complet,
                                         const std::vector<std::string>& filtres);

// The chooser's buttons and its handling of events: the caption, one button
// per file, "Retour".
class ChoixFichier
{
public:
    ChoixFichier(const std::string& quoi, const std::string& dossier, const std::vector<FichierListe>& fichiers,
                 double decalage, int largeur, int hauteur);
    // Handles one event; true once the chooser has an answer.
    void traiter(const SDL_Event& e);
    bool fini() const { return m_fini; }
    // Escape and a window close end the chooser once the pass's events are handled.
    bool finDePasse() const { return m_fini || m_quitter || m_echap; }
    bool fermeture() const { return m_quitter; }
    // The chosen label, or the folder when none was chosen.
    const std::string& resultat() const { return m_resultat; }
    // The wheel's scroll made during this opening.
    double defilement() const { return m_defilement; }
    void surligner();
    std::vector<Bouton>& boutons() { return m_boutons; }

private:
    std::vector<Bouton> m_boutons;
    std::string m_resultat;
    double m_defilement = 0;
    int m_sx = -1, m_sy = -1;
    bool m_fini = false, m_quitter = false, m_echap = false;
};

#endif

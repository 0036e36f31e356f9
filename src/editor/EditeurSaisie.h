#ifndef ORVANE_EDITOR_EDITEURSAISIE_H
#define ORVANE_EDITOR_EDITEURSAISIE_H

#include <SDL.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/Bouton.h"
#include "engine/Vector3D.h"

// The editor's entry dialogs as state machines: each takes the SDL events of
// its modal loop one by one and says when it has ended and how. The loops in
// Editeur (entrerNombre, modifVector) feed them, draw the editor behind their
// buttons and pace the frames; tests feed them events directly.

// *a = *a * 10 + d, unless that would pass limit (or leave the int range):
// then *a is kept and the answer is false. On a negative value the digit is
// added too: -1 then 5 gives -5.
bool addDigit(int* a, int d, int limit = INT_MAX);
// *a = *a / 10, truncating towards zero.
void delDigit(int* a);

enum class FinSaisie { EnCours, Ok, Annule, Ferme };

// Room kept between the buttons of one row. Letters are drawn in proportion
// to the window (a wide one takes about a 40th of its width) and a label
// counts for clicks a 50th of the width per letter: a button starts after
// the letters of the one before it and a gap.
constexpr double kLargeurLettre = 0.025;
constexpr double kEcartBoutons = 0.0125;
// Where the button after b may start (window fraction), b taking at least
// lettres letters.
double placeApres(const Bouton& b, std::size_t lettres = 0);

// The number dialog: "Entrer un nombre: ", "Ok", "Annuler" and the value.
// Keypad digits, Backspace and Escape act on key release.
class SaisieNombre
{
public:
    SaisieNombre(int depart, int largeur, int hauteur, int limite = INT_MAX);
    // Handles one event; the state after it.
    FinSaisie traiter(const SDL_Event& e);
    FinSaisie fin() const { return m_fin; }
    int valeur() const { return m_valeur; }
    // What the caller gets: the value after "Ok", the start value otherwise.
    int resultat() const { return m_fin == FinSaisie::Ok ? m_valeur : m_depart; }
    // Every button but the prompt marked while the latest pointer lies on it.
    void surligner();
    std::vector<Bouton>& boutons() { return m_boutons; }

private:
    void montrer();
    int m_depart, m_valeur, m_limite;
    int m_largeur, m_hauteur;
    int m_sx = -1, m_sy = -1;
    FinSaisie m_fin = FinSaisie::EnCours;
    std::vector<Bouton> m_boutons;
};

// The vector dialog: "+" and "-" beside X, Y, Z and the step, "Ok",
// "Annuler". Changes go straight into *v; "Annuler", Escape and a window
// close put the start value back.
class SaisieVecteur
{
public:
    SaisieVecteur(Vector3D* v, const std::string& nom, double pas, int largeur, int hauteur);
    FinSaisie traiter(const SDL_Event& e);
    FinSaisie fin() const { return m_fin; }
    double pas() const { return m_pas; }
    void surligner();
    std::vector<Bouton>& boutons() { return m_boutons; }

private:
    void cliquer(std::size_t i);
    Vector3D* m_v;
    Vector3D m_ini;
    double m_pas;
    int m_largeur, m_hauteur;
    int m_sx = -1, m_sy = -1;
    FinSaisie m_fin = FinSaisie::EnCours;
    std::vector<Bouton> m_boutons;
};

// The question asked when the editor is left with unsaved changes:
// "Sauver", "Ne pas sauver" or "Rester". Escape and a window close request
// mean "Rester": nothing is dropped without a click on "Ne pas sauver".
class QuestionSortie
{
public:
    enum class Reponse { Aucune, Sauver, Jeter, Rester };
    QuestionSortie(int largeur, int hauteur);
    Reponse traiter(const SDL_Event& e);
    Reponse reponse() const { return m_reponse; }
    void surligner();
    std::vector<Bouton>& boutons() { return m_boutons; }

private:
    int m_largeur, m_hauteur;
    int m_sx = -1, m_sy = -1;
    Reponse m_reponse = Reponse::Aucune;
    std::vector<Bouton> m_boutons;
};

// Why a typed text can't be kept, empty when it can. Most values are saved as
// one token of a map line: no blank and no "@". A switch script and a boss's
// id list (plusieursMots) are words separated by blanks up to the end of
// their line: no "@" and no line break.
std::string refusTexte(const std::string& tape, bool plusieursMots);

#endif

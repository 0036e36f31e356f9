/*
 * Runs the editor's entry prompts for numbers, vectors and text, and the question asked before
 * leaving with unsaved changes. Three of them are small state machines that take one SDL event at
 * a time, test clicks against their list of buttons and keep their end state once it is reached;
 * text entry is left to the chat box instead. The Editeur methods lower down drive them in
 * blocking loops: poll events, mark the button under the pointer, draw a frame, wait. After a
 * change of text the buttons must be laid out again with the dialog font before they are drawn.
 * Without an OpenGL window these loops return at once, with the start value or with the answer to
 * stay.
 */
#include "editor/EditeurSaisie.h"

#include <GL/gl.h>

#include <algorithm>
#include <iostream>

#include "editor/Editeur.h"
#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "online/Chat.h"

bool addDigit(int* a, int d, int limit)
{
    // Computed in 64 bits so the product can't overflow before it is tested. From 214748364, the
    // digit 7 gives INT_MAX and is accepted; 8 gives 2147483648 and is refused.
    const long long r = static_cast<long long>(*a) * 10 + d;
    if (r > limit || r > INT_MAX || r < INT_MIN)
        return false;
    *a = static_cast<int>(r);
    return true;
}

void delDigit(int* a) { *a /= 10; }

namespace {

// Only fills in the label and place: ini still has to be called with the window size. texte is
// what the click handlers compare to recognise a button.
Bouton bouton(const std::string& texte, double x, double y, bool clicable = true)
{
    Bouton b;
    b.texte = texte;
    b.textefinal = texte;
    b.m_x = x;
    b.m_y = y;
    b.clicable = clicable;
    return b;
}

// Other events leave x and y alone, so the last known pointer place stays valid between mouse
// events.
void pointeur(const SDL_Event& e, int& x, int& y)
{
    if (e.type == SDL_MOUSEMOTION) {
        x = e.motion.x;
        y = e.motion.y;
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        x = e.button.x;
        y = e.button.y;
    }
}

// Starts at 1 because button 0 is the title in each dialog here. click serves as a plain hit test
// on the last pointer place.
void marquer(std::vector<Bouton>& bout, int x, int y)
{
    for (std::size_t i = 1; i < bout.size(); ++i)
        bout[i].selec = bout[i].click(x, y, "gauche");
}

} // namespace

double placeApres(const Bouton& b, std::size_t lettres)
{
    // For "Ok" at 0.45 this gives 0.45 + 2 * 0.025 + 0.0125 = 0.5125, so an "Annuler" meant for
    // 0.5 moves a little to the right.
    return b.m_x + static_cast<double>(std::max(lettres, b.textefinal.size())) * kLargeurLettre + kEcartBoutons;
}

// ---- Number --------------------------------------------------------------------------------------

SaisieNombre::SaisieNombre(int depart, int largeur, int hauteur, int limite)
    : m_depart(depart), m_valeur(depart), m_limite(limite), m_largeur(largeur), m_hauteur(hauteur)
{
    m_boutons = {bouton("Entrer un nombre: ", -0.5, 0.7, false), bouton("Ok", 0.45, 0.6),
                 bouton("Annuler", 0.5, 0.6), bouton("", -0.5, 0.65, false)};
    // Button 3 shows the value; montrer relies on that index.
    m_boutons[3].addAuTexte(m_valeur, true);
    for (Bouton& b : m_boutons)
        b.ini(largeur, hauteur);
    // "Annuler" would stand on the letters of "Ok".
    m_boutons[2].m_x = std::max(m_boutons[2].m_x, placeApres(m_boutons[1]));
    // The place changed after the first layout, so this button is laid out again.
    m_boutons[2].ini(largeur, hauteur);
}

void SaisieNombre::montrer()
{
    Bouton& b = m_boutons[3];
    b.addAuTexte(m_valeur, true);
    b.m_x = -0.5;
    b.ini(m_largeur, m_hauteur);
}

FinSaisie SaisieNombre::traiter(const SDL_Event& e)
{
    // Once ended, the dialog ignores further events, so its result can't change.
    if (m_fin != FinSaisie::EnCours)
        return m_fin;
    pointeur(e, m_sx, m_sy);
    if (e.type == SDL_KEYUP) {
        const SDLKey k = e.key.keysym.sym;
        if (k == SDLK_BACKSPACE) {
            delDigit(&m_valeur);
        } else if (k == SDLK_ESCAPE) {
            m_fin = FinSaisie::Annule;
        } else if (k >= SDLK_KP0 && k <= SDLK_KP9) {
            // The keypad key codes follow one another, so the difference is the digit itself. A
            // refused digit leaves the value as it was.
            if (!addDigit(&m_valeur, k - SDLK_KP0, m_limite))
                std::cerr << "editeur: the number would pass " << m_limite << "; digit refused" << std::endl;
        }
        montrer();
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        for (Bouton& b : m_boutons) {
            // The prompt and the value may be hit too, but match neither label below, so they do
            // nothing.
            if (!b.click(e.button.x, e.button.y, "gauche"))
                continue;
            if (b.texte == "Annuler") {
                m_fin = FinSaisie::Annule;
                break;
            }
            if (b.texte == "Ok") {
                m_fin = FinSaisie::Ok;
                break;
            }
        }
    } else if (e.type == SDL_QUIT) {
        m_fin = FinSaisie::Ferme;
    }
    return m_fin;
}

void SaisieNombre::surligner() { marquer(m_boutons, m_sx, m_sy); }

// ---- Vector --------------------------------------------------------------------------------------

SaisieVecteur::SaisieVecteur(Vector3D* v, const std::string& nom, double pas, int largeur, int hauteur)
    : m_v(v), m_ini(*v), m_pas(pas), m_largeur(largeur), m_hauteur(hauteur)
{
    // Positions in this list matter: the values are at 1, 4, 7 and 10, each followed by its "-"
    // and "+", then "Ok" at 13 and "Annuler" at 14. cliquer also recognises a row by the heights
    // given here, so both places must change together.
    m_boutons = {bouton("Vecteur " + nom, -0.5, 0.7, false),
                 bouton("X: ", 0.4, 0.6),
                 bouton("-", 0.5, 0.6),
                 bouton("+", 0.52, 0.6),
                 bouton("Y: ", 0.4, 0.55),
                 bouton("-", 0.5, 0.55),
                 bouton("+", 0.52, 0.55),
                 bouton("Z: ", 0.4, 0.5),
                 bouton("-", 0.5, 0.5),
                 bouton("+", 0.52, 0.5),
                 bouton("pas: ", 0.4, 0.45),
                 bouton("-", 0.53, 0.45),
                 bouton("+", 0.55, 0.45),
                 bouton("Ok", 0.45, 0.4),
                 bouton("Annuler", 0.5, 0.4)};
    m_boutons[1].addAuTexte(v->X, true);
    m_boutons[4].addAuTexte(v->Y, true);
    m_boutons[7].addAuTexte(v->Z, true);
    m_boutons[10].addAuTexte(m_pas, true);
    for (Bouton& b : m_boutons)
        b.ini(largeur, hauteur);
    // Each button of a row stands right of the one before it. A value keeps
    // room for 7 letters ("X: -2.5"), the step for 9 ("pas: 0.25"), so the
    // places do not change as they are edited.
    auto apres = [&](std::size_t i, std::size_t avant, std::size_t lettres) {
        m_boutons[i].m_x = std::max(m_boutons[i].m_x, placeApres(m_boutons[avant], lettres));
        m_boutons[i].ini(largeur, hauteur);
    };
    // Done from left to right, since "+" is placed from where "-" ended up. In the X row "-" moves
    // to 0.4 + 7 * 0.025 + 0.0125 = 0.5875 and "+" to 0.625; in the step row "-" goes to 0.6375.
    for (std::size_t rangee : {1, 4, 7, 10}) {
        apres(rangee + 1, rangee, rangee == 10 ? 9 : 7);
        apres(rangee + 2, rangee + 1, 1);
    }
    apres(14, 13, 2);
}

// Applies a click on button i straight to the caller's vector or to the step, then refreshes that
// row's text. Since the loop redraws the editor behind the dialog, the vector's new value is
// already in place for the next frame.
void SaisieVecteur::cliquer(std::size_t i)
{
    Bouton& b = m_boutons[i];
    if (b.texte != "+" && b.texte != "-")
        return;
    const double signe = b.texte == "+" ? 1.0 : -1.0;
    // The row is told by the button's height.
    auto rangee = [&b](double y) { return b.m_y > y - 0.001 && b.m_y < y + 0.001; };
    if (rangee(0.6)) {
        m_v->X += signe * m_pas;
        m_boutons[1].addAuTexte(m_v->X, true);
        m_boutons[1].ini(m_largeur, m_hauteur);
    } else if (rangee(0.55)) {
        m_v->Y += signe * m_pas;
        m_boutons[4].addAuTexte(m_v->Y, true);
        m_boutons[4].ini(m_largeur, m_hauteur);
    } else if (rangee(0.5)) {
        m_v->Z += signe * m_pas;
        m_boutons[7].addAuTexte(m_v->Z, true);
        m_boutons[7].ini(m_largeur, m_hauteur);
    } else if (rangee(0.45)) {
        // The step is scaled, not shifted: from 0.25 it goes to 0.5 or 0.125, and halving doesn't
        // turn it negative.
        m_pas = signe > 0 ? m_pas * 2 : m_pas / 2;
        m_boutons[10].addAuTexte(m_pas, true);
        m_boutons[10].ini(m_largeur, m_hauteur);
    }
}

FinSaisie SaisieVecteur::traiter(const SDL_Event& e)
{
    if (m_fin != FinSaisie::EnCours)
        return m_fin;
    pointeur(e, m_sx, m_sy);
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        for (std::size_t i = 0; i < m_boutons.size() && m_fin == FinSaisie::EnCours; ++i) {
            if (!m_boutons[i].click(e.button.x, e.button.y, "gauche"))
                continue;
            if (m_boutons[i].texte == "Annuler")
                m_fin = FinSaisie::Annule;
            else if (m_boutons[i].texte == "Ok")
                m_fin = FinSaisie::Ok;
            else
                cliquer(i);
        }
    } else if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE) {
        m_fin = FinSaisie::Annule;
    } else if (e.type == SDL_QUIT) {
        m_fin = FinSaisie::Ferme;
    }
    // Changes were written into *m_v as they were made, so giving up means copying the start value
    // back; "Ok" has nothing left to do.
    if (m_fin == FinSaisie::Annule || m_fin == FinSaisie::Ferme)
        *m_v = m_ini;
    return m_fin;
}

void SaisieVecteur::surligner() { marquer(m_boutons, m_sx, m_sy); }

// ---- Leaving with unsaved changes ---------------------------------------------------------------

QuestionSortie::QuestionSortie(int largeur, int hauteur)
{
    // One answer a line, a tenth of the window apart: in any window the
    // answers stand clear of each other and each is centred.
    m_boutons = {bouton("Sauver les changements ?", -0.5, 0.65, false), bouton("Sauver", -0.5, 0.52),
                 bouton("Ne pas sauver", -0.5, 0.42), bouton("Rester", -0.5, 0.32)};
    for (Bouton& b : m_boutons)
        b.ini(largeur, hauteur);
}

QuestionSortie::Reponse QuestionSortie::traiter(const SDL_Event& e)
{
    if (m_reponse != Reponse::Aucune)
        return m_reponse;
    pointeur(e, m_sx, m_sy);
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        // Indexed like m_boutons, title included: the answers must stay in the order of the
        // buttons.
        const Reponse parBouton[] = {Reponse::Aucune, Reponse::Sauver, Reponse::Jeter, Reponse::Rester};
        for (std::size_t i = 1; i < m_boutons.size() && m_reponse == Reponse::Aucune; ++i)
            if (m_boutons[i].click(e.button.x, e.button.y, "gauche"))
                m_reponse = parBouton[i];
    } else if ((e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE) || e.type == SDL_QUIT) {
        m_reponse = Reponse::Rester;
    }
    return m_reponse;
}

void QuestionSortie::surligner() { marquer(m_boutons, m_sx, m_sy); }

// ---- Text ----------------------------------------------------------------------------------------

std::string refusTexte(const std::string& tape, bool plusieursMots)
{
    // Blanks and tabs pass in this case, and an empty text passes in both.
    if (plusieursMots) {
        if (tape.find_first_of("@\r\n") != std::string::npos)
            return "A script can't hold \"@\" or a line break: \"@\" starts the next line of the map.";
        return std::string();
    }
    if (tape.find_first_of(" \t\r\n@") != std::string::npos)
        return "This value is one word: no blank and no \"@\".";
    return std::string();
}

// ---- The editor's modal loops --------------------------------------------------------------------

namespace {

// 640 x 480 stands in when there is no display object, so buttons can still be laid out.
int largeurDe(const Aldisplay* a) { return a != nullptr ? a->largeur : 640; }
int hauteurDe(const Aldisplay* a) { return a != nullptr ? a->hauteur : 480; }

} // namespace

// Draws one frame with the buttons and the notice over the editor, then keeps frames about 30 ms
// apart. With reference at 1000 and t at 1010 it sleeps 20 ms and leaves reference alone; a later
// frame at 1031 makes 1031 the new reference. The unsigned difference stays right when the tick
// counter wraps.
void Editeur::imageDialogue(std::vector<Bouton>& bout, unsigned& reference)
{
    if (!m_gl)
        return;
    draw();
    for (Bouton& b : bout)
        b.display();
    dessinerAvis();
    glFlush();
    SDL_GL_SwapBuffers();
    const Uint32 t = SDL_GetTicks();
    if (t - reference > 30)
        reference = t;
    else
        SDL_Delay(reference + 30 - t);
}

// Lays the buttons out with the dialog font, loaded on first use, or without a font when there is
// no window.
void Editeur::policeDialogue(std::vector<Bouton>& bout)
{
    if (!m_gl) {
        for (Bouton& b : bout)
            b.ini(largeurDe(aldisplay), hauteurDe(aldisplay));
        return;
    }
    if (!m_font.loaded())
        m_font.load("data/fonts/estre.TTF", 16);
    for (Bouton& b : bout)
        b.ini(largeurDe(aldisplay), hauteurDe(aldisplay), &m_font);
}

int Editeur::entrerNombre(int erg, int limite)
{
    // Without a window no event could ever end the dialog.
    if (!m_gl)
        return erg;
    std::cerr << "editeur: number entry from " << erg << std::endl;
    SaisieNombre s(erg, largeurDe(aldisplay), hauteurDe(aldisplay), limite);
    policeDialogue(s.boutons());
    unsigned reference = SDL_GetTicks();
    while (s.fin() == FinSaisie::EnCours) {
        if (arretDemande())
            return erg;
        SDL_Event e;
        // Stops polling as soon as the dialog ends, so later events stay queued for whoever polls
        // next.
        while (s.fin() == FinSaisie::EnCours && SDL_PollEvent(&e)) {
            // A key release makes the dialog lay out its value again without the font, so the font
            // layout has to be redone after it.
            const bool touche = e.type == SDL_KEYUP;
            s.traiter(e);
            if (touche)
                policeDialogue(s.boutons());
        }
        if (s.fin() != FinSaisie::EnCours)
            break;
        s.surligner();
        imageDialogue(s.boutons(), reference);
    }
    // Closing the window ends the editor's main run too, while the number returned is still the
    // start value.
    if (s.fin() == FinSaisie::Ferme)
        m_continuer = false;
    return s.resultat();
}

// Edits *s through the chat's text box and returns the result. *s is written only after the box
// has closed by itself; a stop request leaves it untouched.
std::string Editeur::entrerString(std::string* s)
{
    if (s == nullptr)
        return std::string();
    if (chat == nullptr || !m_gl)
        return *s;
    std::cerr << "editeur: text entry from \"" << printable(*s) << "\"" << std::endl;
    chat->openNeedString(*s, 0.001);
    std::vector<Bouton> prompt;
    prompt.push_back(Bouton());
    prompt[0].texte = prompt[0].textefinal = "Enter a string and press ENTER: ";
    prompt[0].m_x = -0.5;
    prompt[0].m_y = 0.6;
    prompt[0].clicable = false;
    policeDialogue(prompt);
    unsigned reference = SDL_GetTicks();
    while (chat->boxOpened()) {
        if (arretDemande()) {
            chat->closeTextBox();
            return *s;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e))
            chat->handleEvent(e);
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        updateTimes();
        draw();
        prompt[0].display();
        chat->draw();
        glFlush();
        SDL_GL_SwapBuffers();
        const Uint32 t = SDL_GetTicks();
        if (t - reference > 30)
            reference = t;
        else
            SDL_Delay(reference + 30 - t);
    }
    *s = chat->entry();
    // Comes after the entry has been read into *s.
    chat->closeTextBox();
    return *s;
}

// Edits *v in place and returns its final value. Because the dialog holds the pointer, v must stay
// valid until the loop ends.
Vector3D Editeur::modifVector(Vector3D* v, const std::string& nom, double pas)
{
    if (v == nullptr)
        return Vector3D();
    if (!m_gl)
        return *v;
    SaisieVecteur s(v, nom, pas, largeurDe(aldisplay), hauteurDe(aldisplay));
    policeDialogue(s.boutons());
    unsigned reference = SDL_GetTicks();
    while (s.fin() == FinSaisie::EnCours) {
        if (arretDemande()) {
            // As a window close: the start value is put back.
            SDL_Event fermeture{};
            fermeture.type = SDL_QUIT;
            // Passing a made-up close event through the dialog restores *v and sets the same end
            // state as a real close, so the code after the loop handles both.
            s.traiter(fermeture);
            break;
        }
        SDL_Event e;
        while (s.fin() == FinSaisie::EnCours && SDL_PollEvent(&e)) {
            s.traiter(e);
            // A click may have changed a value's text, which cliquer lays out without the font, so
            // the layout is redone after each event.
            policeDialogue(s.boutons());
        }
        if (s.fin() != FinSaisie::EnCours)
            break;
        s.surligner();
        imageDialogue(s.boutons(), reference);
    }
    if (s.fin() == FinSaisie::Ferme) {
        m_continuer = false;
        para = "quitter";
    }
    return *v;
}

// Works on a copy, so the caller's vector is untouched while the dialog is open. The result is
// empty when nothing changed: after a cancel, without a window, or when "+" then "-" led back to
// exactly the same numbers.
std::optional<Vector3D> Editeur::modifVectorValeur(Vector3D v, const std::string& nom, double pas)
{
    Vector3D copie = v;
    const Vector3D r = modifVector(&copie, nom, pas);
    if (r.X == v.X && r.Y == v.Y && r.Z == v.Z)
        return std::nullopt;
    return r;
}

Editeur::ChoixSortie Editeur::questionSortie()
{
    // Without a window no one could answer: the work stays open.
    if (!m_gl)
        return ChoixSortie::Rester;
    QuestionSortie q(largeurDe(aldisplay), hauteurDe(aldisplay));
    policeDialogue(q.boutons());
    unsigned reference = SDL_GetTicks();
    while (q.reponse() == QuestionSortie::Reponse::Aucune) {
        // A stop request is not taken as an answer to drop the changes.
        if (arretDemande())
            return ChoixSortie::Rester;
        SDL_Event e;
        while (q.reponse() == QuestionSortie::Reponse::Aucune && SDL_PollEvent(&e))
            q.traiter(e);
        if (q.reponse() != QuestionSortie::Reponse::Aucune)
            break;
        q.surligner();
        imageDialogue(q.boutons(), reference);
    }
    // The loop ends only with an answer, so the default case stands for "Rester".
    switch (q.reponse()) {
    case QuestionSortie::Reponse::Sauver: return ChoixSortie::Sauver;
    case QuestionSortie::Reponse::Jeter: return ChoixSortie::Jeter;
    default: return ChoixSortie::Rester;
    }
}

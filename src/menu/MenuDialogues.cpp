// The menu's entry dialogs: a number, a text and a yes-or-no question, each drawn
// over the last picture of the menu until the player answers.

#include "menu/Menu.h"

#include <GL/gl.h>
#include <climits>
#include <filesystem>
#include <iostream>

#include "engine/Aldisplay.h"
#include "online/Chat.h"
#include "platform/Arret.h"

namespace {

// Letter size of the number dialog's "OK" and "Cancel".
constexpr float kTailleChoix = 0.75f;

// A button of an entry dialog; a plain label when it is not clickable.
Bouton boutonDialogue(const std::string& texte, double x, double y, bool clicable = true)
{
    // The layout is left to the caller, which must call ini with the window size and the font
    // before the button is drawn or tested.
    Bouton b;
    b.texte = texte;
    b.m_x = x;
    b.m_y = y;
    b.clicable = clicable;
    return b;
}

} // namespace

// ---- Entry dialogs -----------------------------------------------------------------------------

bool Menu::addDigit(int* a, int d, int limit)
{
    // On a negative value the digit is added too: -1 then 5 gives -5.
    const long long r = static_cast<long long>(*a) * 10 + d;
    // The sum is made in long long so that it cannot overflow before the test. With a limit of
    // 65535, 6553 then 5 gives 65535, while 6553 then 6 is refused and stays 6553.
    if (r > limit || r > INT_MAX || r < INT_MIN)
        return false;
    *a = static_cast<int>(r);
    return true;
}

// Integer division drops the last digit and rounds towards zero: 15 gives 1, then 0, and -5 gives
// 0.
void Menu::delDigit(int* a) { *a /= 10; }

// Holds a loop to about 30 ms from the reference. With reference 1000 and a call at 1010 it waits
// 20 ms and leaves the reference alone; a next call at 1035 takes 1035 as the new reference
// without waiting. The unsigned subtraction stays right when the tick counter wraps.
void Menu::pace(unsigned& reference)
{
    const unsigned t = SDL_GetTicks();
    if (t - reference > 30)
        reference = t;
    else
        SDL_Delay(reference + 30 - t);
}

// The order makes the picture: the menu is drawn first, dessus over it, and only then are the
// buffers swapped. The caller must have cleared the buffer and reset the matrix.
void Menu::imageDialogue(unsigned& reference, const std::function<void()>& dessus)
{
    updateTimes();
    placerCamera();
    display();
    dessus();
    glFlush();
    SDL_GL_SwapBuffers();
    pace(reference);
}

// Runs its own event loop until an answer. Digits are added behind the starting number, so 15 then
// keypad 3 gives 153. Only a click on "OK" returns the edited number; "Cancel", Escape and closing
// the window return erg, so a caller cannot tell a cancel from an unchanged number.
int Menu::entrerNombre(int erg, int limit)
{
    int valeur = erg;
    std::vector<Bouton> bout = {boutonDialogue("Enter a number(NumPad): ", -0.5, 0.7, false),
                                boutonDialogue("OK", 0.45, 0.6), boutonDialogue("Cancel", 0.5, 0.6),
                                boutonDialogue("", -0.5, 0.65, false)};
    bout[3].addAuTexte(valeur, true);
    for (Bouton& b : bout)
        b.ini(largeur(), hauteur(), &m_font);
    // "OK" and "Cancel" stand a twentieth of the width apart: their letters
    // are drawn small enough for each to end inside its own clickable area.
    bout[1].setTailleTexte(kTailleChoix);
    bout[2].setTailleTexte(kTailleChoix);

    std::cerr << "menu: number entry from " << erg << std::endl;
    const auto rendre = [](int v) {
        std::cerr << "menu: number entry gives " << v << std::endl;
        return v;
    };
    unsigned reference = SDL_GetTicks();
    // The last known pointer position, kept between frames for the hover test; -1 lies outside the
    // window until the first mouse event.
    int mx = -1, my = -1;
    for (;;) {
        if (arret::demande()) {
            // The system ends the program (SIGTERM): as a window close.
            areturn = "quitter";
            m_continuer = false;
            return rendre(erg);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Keys act on release, so a key held down enters a single digit.
            if (e.type == SDL_KEYUP) {
                const SDLKey k = e.key.keysym.sym;
                if (k == SDLK_BACKSPACE)
                    delDigit(&valeur);
                else if (k == SDLK_ESCAPE)
                    return rendre(erg);
                else if (k >= SDLK_KP0 && k <= SDLK_KP9 && !addDigit(&valeur, k - SDLK_KP0, limit))
                    std::cerr << "menu: the number would pass " << limit << "; digit refused" << std::endl;
                // The number's row is laid out again from its starting x, since its text may have
                // changed length.
                bout[3].addAuTexte(valeur, true);
                bout[3].m_x = -0.5;
                bout[3].ini(largeur(), hauteur());
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                mx = e.button.x;
                my = e.button.y;
                for (Bouton& b : bout) {
                    if (!b.click(e.button.x, e.button.y, "gauche"))
                        continue;
                    if (b.texte == "Cancel")
                        return rendre(erg);
                    if (b.texte == "OK")
                        return rendre(valeur);
                }
            } else if (e.type == SDL_MOUSEMOTION) {
                mx = e.motion.x;
                my = e.motion.y;
            } else if (e.type == SDL_QUIT) {
                // Closing the window quits the game.
                areturn = "quitter";
                m_continuer = false;
                return rendre(erg);
            }
        }
        // click serves here as the hover test. Index 0 is the prompt and is left out.
        for (std::size_t i = 1; i < bout.size(); ++i)
            bout[i].selec = bout[i].click(mx, my, "gauche");
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0.5f);
        imageDialogue(reference, [&bout] {
            for (Bouton& b : bout)
                b.display();
        });
    }
}

// Borrows the chat's text box and runs until that box is closed. Without a chat the text comes
// back unchanged and not marked as cancelled. The returned text alone does not show a cancel, so
// callers must ask entreeAnnulee().
std::string Menu::entrerString(const std::string& s)
{
    // Cleared first, so the flag speaks of this dialog and not of an earlier one.
    m_entreeAnnulee = false;
    if (chat == nullptr)
        return s;
    std::cerr << "menu: text entry" << std::endl;
    chat->openNeedString(s, 0.55);
    Bouton prompt = boutonDialogue("Enter a string and press ENTER: ", -0.5, 0.6, false);
    prompt.ini(largeur(), hauteur(), &m_font);
    unsigned reference = SDL_GetTicks();
    while (chat->boxOpened()) {
        if (arret::demande()) {
            // The system ends the program (SIGTERM): what was typed is dropped.
            m_entreeAnnulee = true;
            chat->closeTextBox();
            return s;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The close request is only noted here; the event still goes to the chat, and the loop
            // goes on for as long as its box is open.
            if (e.type == SDL_QUIT)
                m_entreeAnnulee = true;
            chat->handleEvent(e);
        }
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0.5f);
        imageDialogue(reference, [this, &prompt] {
            prompt.display();
            chat->draw();
        });
    }
    // The text is copied out before the box is closed.
    const std::string typed = chat->entry();
    chat->closeTextBox();
    return typed;
}

// Only a click on "Yes" gives true; "No", Escape, a window close and the end of the program all
// count as no. Unlike in entrerNombre, closing the window does not touch areturn or m_continuer.
bool Menu::confirmer(const std::string& question)
{
    std::vector<Bouton> bout = {boutonDialogue(question, -0.5, 0.7, false), boutonDialogue("Yes", 0.42, 0.6),
                                boutonDialogue("No", 0.52, 0.6)};
    for (Bouton& b : bout)
        b.ini(largeur(), hauteur(), &m_font);
    unsigned reference = SDL_GetTicks();
    int mx = -1, my = -1;
    for (;;) {
        if (arret::demande())
            return false;  // the system ends the program (SIGTERM)
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE)
                return false;
            if (e.type == SDL_QUIT)
                return false;
            if (e.type == SDL_MOUSEMOTION) {
                mx = e.motion.x;
                my = e.motion.y;
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                // The indexes follow the order of the list above: 1 is "Yes", 2 is "No".
                if (bout[1].click(e.button.x, e.button.y, "gauche"))
                    return true;
                if (bout[2].click(e.button.x, e.button.y, "gauche"))
                    return false;
            }
        }
        for (std::size_t i = 1; i < bout.size(); ++i)
            bout[i].selec = bout[i].click(mx, my, "gauche");
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        imageDialogue(reference, [&bout] {
            for (Bouton& b : bout)
                b.display();
        });
    }
}

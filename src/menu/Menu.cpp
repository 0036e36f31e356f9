#include "menu/Menu.h"

#include "engine/Aldisplay.h"
#include "engine/Gsounds.h"
#include "engine/Settings.h"

#include <SDL.h>
#include <GL/gl.h>

std::string Menu::jouer()
{
    readSoundSwitches();
    areturn = "quitter";
    mactu = 0;
    m_running = true;
    while (m_running) {
        checkEvents();
        draw();
        SDL_GL_SwapBuffers();
    }
    return areturn;
}

void Menu::readSoundSwitches()
{
    Settings settings;
    if (!settings.read() || !gsounds)
        return;
    if (settings.valuesRead >= 5 && settings.son != 0)
        gsounds->active(true);
    if (settings.valuesRead >= 6 && settings.musique != 0)
        gsounds->activeZik(true);
}

void Menu::checkEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            areturn = "quitter";
            m_running = false;
        } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE && mactu == 0) {
            areturn = "quitter";
            m_running = false;
        }
    }
}

void Menu::draw() const
{
    glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A plain sky: deep blue at the top, pale at the horizon.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    glColor3f(0.80f, 0.90f, 1.00f);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glColor3f(0.20f, 0.40f, 0.80f);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glEnd();
    glColor3f(1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

/*
 * Covers the window with one colour whose opacity is stepped over time. startFade() sets the
 * starting opacity and the pace, update() moves it and clears active at the end, and display()
 * draws the cover only while active is set. The opacity runs past the visible range, up to 1.1 or
 * down to -0.1, so the end values are held for a moment.
 */
#include "engine/Fade.h"

#include "engine/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {
constexpr int kStepMs = 50;
}

Fade::Fade() { increm.reset(); }

void Fade::initialiser(int largeur, int hauteur)
{
    m_largeur = largeur;
    m_hauteur = hauteur;
    m_diagnostics.resumer();
}

void Fade::setColor(const std::string& c)
{
    if (c == "white")
        color = Vector3D(255, 255, 255);
    else
        color = Vector3D(0, 0, 0);
}

void Fade::setSpeed(int s)
{
    if (s < 1) {
        // A speed of 0 would divide by zero, a negative one would never end.
        m_diagnostics.signaler("lente", "fade speed " + std::to_string(s) + " is too small, using 1");
        s = 1;
    }
    speed = s;
}

void Fade::startFade(int type, int time, const std::string& but)
{
    m_type = type;
    // A time of 1000 at speed 10 stays 1000 ms and gives steps of 0.05, so the range of 1.1 takes
    // about 22 steps; speed 20 halves the time to 500. The speed is read here, so a later
    // setSpeed() affects only the next fade.
    tempsrequis = static_cast<int>(std::floor(static_cast<double>(time) * 10.0 / std::max(speed, 1)));
    // A step must move the opacity by a finite amount in the right direction.
    tempsrequis = std::max(tempsrequis, 1);
    increm.reset();
    active = true;
    m_alpha = type == 0 ? 0.0 : 1.1;
    m_but = but;
    fadetime.reset();
}

void Fade::update()
{
    if (!active)
        return;
    fadetime.couler();
    increm.couler();
    if (!increm.ecouler(kStepMs))
        return;
    increm.reset();
    const double step = static_cast<double>(kStepMs) / tempsrequis;
    if (m_type == 0) {
        m_alpha += step;
        if (m_alpha >= 1.1)
            active = false;
    } else {
        m_alpha -= step;
        if (m_alpha <= -0.1)
            active = false;
    }
}

void Fade::display()
{
    if (!active || m_alpha <= 0)
        return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A unit square spans the window, so the quad needs no pixel sizes.
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (m_texture)
        m_texture->bind(true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_alpha < 1)
        glEnable(GL_BLEND);
    // Clamped because 1.1 would give 280.5, which does not fit a GLubyte.
    const double a = std::min(std::max(m_alpha, 0.0), 1.0) * 255.0;
    glColor4ub(static_cast<GLubyte>(color.X), static_cast<GLubyte>(color.Y), static_cast<GLubyte>(color.Z),
               static_cast<GLubyte>(a));
    glBegin(GL_QUADS);
    glTexCoord2d(1, 0);
    glVertex2d(0, 0);
    glTexCoord2d(1, 1);
    glVertex2d(0, 1);
    glTexCoord2d(0, 1);
    glVertex2d(1, 1);
    glTexCoord2d(0, 0);
    glVertex2d(1, 0);
    glEnd();

    glDisable(GL_BLEND);
    // The previous projection was overwritten, not pushed, so a 70 degree perspective is rebuilt
    // here. The model-view matrix is left as identity.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70, static_cast<double>(m_largeur) / std::max(m_hauteur, 1), 0.01, 1000);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

#include "engine/Nuage.h"

#include "engine/Aldisplay.h"
#include "engine/Texture.h"
#include "engine/utils.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

Nuage::Nuage() : nombre_sph(static_cast<unsigned>(myIntRand(10, 20))) {}

void Nuage::initialiser()
{
    m_repoping = false;
    m_vie = 1;
    repop();
    const double field = 20;
    sph.clear();
    for (unsigned i = 0; i < nombre_sph; ++i) {
        sphere_nuage s;
        s.x = static_cast<int>(myDoubleRand(0, field * 2) - field);
        s.y = static_cast<int>(myDoubleRand(0, field * 2) - field);
        s.z = static_cast<int>(myDoubleRand(0, field / 3.75 + 2) - 2);
        s.taille = static_cast<int>(myDoubleRand(3, 6) * 1.25);
        s.rota = myDoubleRand(0, 360);
        sph.push_back(s);
    }
    m_vitesse = myDoubleRand(0.025, 0.05) / 16;

    if (glContextReady()) {
        freeList();
        display_list = glGenLists(1);
        listGeneration = Aldisplay::contextGeneration();
        GLUquadric* q = gluNewQuadric();
        glNewList(display_list, GL_COMPILE);
        // Clouds show no picture at any time of day: plain white spheres
        // whose opacity follows the cloud's life, so no texture coordinates.
        glBindTexture(GL_TEXTURE_2D, 0);
        for (const sphere_nuage& s : sph) {
            glTranslated(s.x, s.y, s.z);
            glRotated(s.rota, 0, 0, 1);
            if (q)
                gluSphere(q, s.taille, 5, 5);
            glRotated(-s.rota, 0, 0, 1);
            glTranslated(-s.x, -s.y, -s.z);
        }
        glEndList();
        if (q)
            gluDeleteQuadric(q);
    }
    timerepop = myIntRand(0, 50) * 10000;
    nextrepop.reset();
}

void Nuage::repop()
{
    m_position = m_pos_depart;
    m_repoping = true;
    m_vitesse_fade = myDoubleRand(5, 10) / 10000;
    nextrepop.reset();
}

void Nuage::deplacer(double ft)
{
    m_position += m_directeur * m_vitesse * ft;
    nextrepop.couler();
    // A cloud without a wait would start fading out again on the very frame it
    // comes back and stay invisible for good: it first grows back whole.
    const bool revient = m_repoping && timerepop <= 0;
    if (!revient && nextrepop.ecouler(timerepop)) {
        m_vie = std::max(0.0, m_vie - m_vitesse_fade * ft);
        m_repoping = false;
    }
    if (m_repoping) {
        m_vie += m_vitesse_fade * ft;
        if (m_vie >= 1) {
            m_vie = 1;
            m_repoping = false;
        }
    }
    if (m_vie <= 0)
        repop();
}

void Nuage::dessiner()
{
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glScaled(m_vie, m_vie, m_vie);
    glColor4d(1, 1, 1, m_vie);
    if (display_list != 0 && listGeneration == Aldisplay::contextGeneration())
        glCallList(display_list);
    glPopMatrix();
}

void Nuage::enveloppe(Vector3D& centre, double& rayon) const
{
    // The spheres are drawn around their offsets, the whole scaled by the
    // cloud's life.
    double r = 0;
    for (const sphere_nuage& s : sph)
        r = std::max(r, std::sqrt(static_cast<double>(s.x * s.x + s.y * s.y + s.z * s.z)) + s.taille);
    centre = m_position;
    rayon = r * std::fabs(m_vie);
}

void Nuage::freeList()
{
    // Names of a GL context that is gone may belong to something else now.
    if (display_list != 0 && listGeneration == Aldisplay::contextGeneration() && glContextReady())
        glDeleteLists(display_list, 1);
    display_list = 0;
}

void Nuage::clean()
{
    freeList();
    sph.clear();
}

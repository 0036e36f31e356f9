/*
 * Runs one burst of particles from birth to extinction. initialiser() fills the list and switches
 * the burst on, update() moves and ages the particles, and dessiner() draws those still alive.
 * updateTime() has to come before update() in a frame, since the movement and the ageing both
 * scale with the factor it stores. The kind string chosen at the start decides the picture, the
 * colour and the blending, and the burst switches itself off once no particle has life left.
 */
#include "engine/Explosion.h"

#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/utils.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>

// The kinds "bois", "gauntlet" and "manamax" make particles but have no picture here: the first
// draws with whatever setTexture() gave, the other two with texturing off.
std::string Explosion::textureOf(const std::string& kind)
{
    if (kind == "explosion")
        return "data/textures/fire.jpg";
    if (kind == "nova")
        return "data/textures/nova.jpg";
    if (kind == "druide")
        return "data/textures/green.jpg";
    if (kind == "collision")
        return "data/textures/clouds.jpg";
    if (kind == "bonus2")
        return "data/models/goutte.jpg";
    return "";
}

bool Explosion::makesParticles(const std::string& kind)
{
    return kind == "explosion" || kind == "nova" || kind == "druide" || kind == "collision" || kind == "bois" ||
           kind == "bonus2" || kind == "gauntlet" || kind == "manamax";
}

void Explosion::initialiser(const std::string& type, double vitesse, Vector3D position, Vector3D taille, int temps,
                            unsigned int nombre_part, double tailleP)
{
    m_active = true;
    m_type = type;
    m_position = position;
    m_taille = taille;
    m_vitesse = vitesse;
    // The duration divides the ageing: at least 1 ms.
    m_temps = std::max(temps, 1);
    particules.clear();
    // Such a burst is active but empty, so the next update() finds nothing alive and ends it.
    if (!makesParticles(type))
        return;

    const std::string own = textureOf(type);
    // A texture already held, from setTexture() or an earlier burst, wins over the kind's own.
    if (gtext && !m_texture && !own.empty()) {
        gtext->addTexture(own);
        m_texture = gtext->getTexture(own);
    }
    // Speeds are drawn as whole thousandths: 0.25 gives k = 250, so each axis gets a value from
    // about -0.25 to 0.25. A speed under 0.001 gives k = 0.
    const int k = static_cast<int>(std::floor(vitesse * 1000));
    particules.reserve(nombre_part);
    for (unsigned i = 0; i < nombre_part; ++i) {
        particule p;
        // Only the X size is tested: from 0.01 up the particles start spread over a box centred on
        // the origin, below that they all start at the one offset given by taille.
        if (taille.X >= 0.01)
            p.position = Vector3D(myDoubleRand(0, taille.X) - taille.X / 2, myDoubleRand(0, taille.Y) - taille.Y / 2,
                                  myDoubleRand(0, taille.Z) - taille.Z / 2);
        else
            p.position = taille;
        p.vitesse = Vector3D((myIntRand(0, 2 * k) - k) / 1000.0, (myIntRand(0, 2 * k) - k) / 1000.0,
                             (myIntRand(0, 2 * k) - k) / 1000.0);
        p.directeur = Vector3D(myDoubleRand(-1, 1), myDoubleRand(-1, 1), myDoubleRand(-1, 1));
        p.directeur.normalize();
        p.rotation = Vector3D(myDoubleRand(-180, 180), myDoubleRand(-180, 180), myDoubleRand(-180, 180));
        p.vie = myDoubleRand(1.0, 1.3);
        p.taille = tailleP;
        particules.push_back(p);
    }
}

void Explosion::update()
{
    if (!m_active)
        return;
    bool alive = false;
    for (particule& p : particules) {
        p.position += (p.directeur * ft) * p.vitesse / 5.0;
        // With a frame factor of 1 and a duration of 1000, a particle loses 0.02 per frame, so a
        // life of 1.0 lasts about 50 frames.
        p.vie -= 20.0 * ft / m_temps;
        if (p.vie > 0)
            alive = true;
    }
    if (!alive) {
        m_active = false;
        particules.clear();
    }
}

void Explosion::dessiner()
{
    if (!m_active)
        return;
    if (m_texture)
        m_texture->bind(false);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    const bool additive = m_type == "explosion" || m_type == "nova" || m_type == "druide" || m_type == "collision";
    const bool fadeByLife = m_type == "explosion" || m_type == "nova" || m_type == "druide";
    const bool untextured = m_type == "gauntlet" || m_type == "manamax";
    if (additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    if (untextured)
        glDisable(GL_TEXTURE_2D);
    double r = 1, g = 1, b = 1;
    if (m_type == "gauntlet")
        g = b = 0;
    else if (m_type == "manamax")
        r = g = 0;

    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
    bool alphaBlending = false;
    for (const particule& p : particules) {
        if (p.vie <= 0)
            continue;
        if (fadeByLife) {
            // Opacity holds at 0.7 until the life drops below that, then follows it down.
            glColor4d(1, 1, 1, std::min(p.vie, 0.7));
        } else if (p.vie > 1) {
            glColor4d(r, g, b, 1);
        } else {
            // Set once per call, at the first particle whose life is 1 or less. For "collision"
            // this replaces the additive blending for the rest of the list.
            if (!alphaBlending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                alphaBlending = true;
            }
            glColor4d(r, g, b, p.vie);
        }
        glTranslated(p.position.X, p.position.Y, p.position.Z);
        glRotated(p.rotation.X, 1, 0, 0);
        glRotated(p.rotation.Y, 0, 1, 0);
        glRotated(p.rotation.Z, 0, 0, 1);
        glBegin(GL_TRIANGLES);
        glTexCoord2d(1, 0);
        glVertex3d(0, 0, 0);
        glTexCoord2d(0, 0);
        glVertex3d(p.taille, p.taille, 0);
        glTexCoord2d(0.5, 1);
        glVertex3d(p.taille / 2, p.taille / 2, p.taille);
        glEnd();
        // Undone in the reverse order of the moves above, so the next particle starts from the
        // burst's origin again.
        glRotated(-p.rotation.Z, 0, 0, 1);
        glRotated(-p.rotation.Y, 0, 1, 0);
        glRotated(-p.rotation.X, 1, 0, 0);
        glTranslated(-p.position.X, -p.position.Y, -p.position.Z);
    }
    glColor4d(1, 1, 1, 1);
    // These states are set outright, not restored: blending ends off, culling and lighting end on,
    // whatever they were before.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    if (untextured)
        glEnable(GL_TEXTURE_2D);
}

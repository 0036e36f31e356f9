/*
 * Draws a cylinder in one of three ways, tried in this order: an open background tube when bg is
 * above 0, the shared log when it lies, else an upright side with two caps. The rest reads, saves
 * and edits bg, the one key this kind adds to the shared object line.
 */
#include "objects/Cylindre.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <ostream>

#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "objects/Panneau.h"

void Cylindre::setBg(int b) { bg = std::clamp(b, 0, kMaxBg); }

void Cylindre::dessinerForme(void* quadrique)
{
    GLUquadric* q = static_cast<GLUquadric*>(quadrique);
    // Clamped again here because the panel's button is given the address of bg and can change it
    // without setBg.
    const int cotes = std::clamp(bg, 0, kMaxBg);
    if (cotes > 0) {
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glColor4d(1, 1, 1, 1);
        gluCylinder(q, m_taille.X, m_taille.X, 2 * m_taille.Z, cotes, cotes);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        return;
    }
    if (dessinerBuche(quadrique))
        return;
    gluCylinder(q, m_taille.X, m_taille.X, 2 * m_taille.Z, 5, 5);
    gluDisk(q, 0, m_taille.X, 5, 5);
    glTranslated(0, 0, 2 * m_taille.Z);
    gluDisk(q, 0, m_taille.X, 5, 5);
}

bool Cylindre::lireCleForme(TokenReader& in, const std::string& key)
{
    if (key != "bg")
        return false;
    int b = 0;
    if (lireEntier(in, key, b)) {
        if (b < 0 || b > kMaxBg)
            in.report("bg " + std::to_string(b) + " outside 0.." + std::to_string(kMaxBg) + "; brought inside");
        setBg(b);
        // Only noted here: the texture key may come later on the line, so the borders wait for
        // apresLecture.
        m_bgLu = bg != 0;
    }
    // True even when the number was bad: the key is this kind's, so the common keys are not tried.
    return true;
}

void Cylindre::apresLecture()
{
    // A background tube's picture is clamped at its edges (the cache shares it).
    if (m_bgLu && m_texture != nullptr)
        m_texture->cleanBorders();
}

void Cylindre::ecrireCleForme(std::ostream& l) const
{
    if (bg != 0)
        l << " bg: " << bg;
}

void Cylindre::ajouterBoutons(std::vector<Bouton>* v) { v->push_back(panneau::entier("bg: ", 0.1, 0.2, &bg)); }

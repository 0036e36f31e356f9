/*
 * Runs a hopping monster that acts only when it has a target, and draws it from GLU shapes instead
 * of a model. specific routes the codes to the target choice, the decision step and the throw;
 * agir first turns a sighting into an attack, then faces the target and hops on a timer. display
 * and boitesDessinees use the same proportions, so a change to the figure must be made in both.
 */
#include "characters/Statue.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/utils.h"

Statue::Statue()
{
    name = "statue";
    m_physik = true;
    setVieDefaut(1);
    m_dessin = true;
}

void Statue::specific(Objet* o, int lequel)
{
    if (m_vie <= 0)
        return;
    switch (lequel) {
    case 0:
        doitchill.reset();
        break;
    case 1:
        Monster::checkDetect(o);
        break;
    case 2:
        m_cible = nullptr;
        break;
    case 3:
        agir();
        break;
    case 4:
        jump();
        break;
    case 10:
        rangeDetect = 200;
        break;
    case 20:
        m_bonusdonne = false;
        break;
    case 30:
        // The throw is worked out from the target's position, so without a target the code does
        // nothing.
        if (m_cible != nullptr)
            Objet::ejecter(m_cible->getPos());
        break;
    default:
        break;
    }
}

bool Statue::specificBool(int lequel, Objet*) { return lequel == 1 && donnerButin(); }

void Statue::readObj(TokenReader& in)
{
    lireRecord(in, false);
    m_block = true;
    m_type = "monstre";
}

std::string Statue::ecrireObj()
{
    // The type is changed only while the common writer runs; the object keeps "monstre", as
    // readObj leaves it, the rest of the time.
    m_type = "statue";
    const std::string l = NPC::ecrireObj();
    m_type = "monstre";
    return l;
}

void Statue::atterir(std::string ou)
{
    Objet::atterir(ou);
    m_directeur = Vector3D(0, 0, 0);
}

void Statue::jump() { sauter(); }

void Statue::perdreVie(int valeur) { perdreVieGluant(valeur); }

void Statue::agir()
{
    doitchill.couler();
    if (m_ejecte || m_vie <= 0)
        return;
    if (m_detecte) {
        timeJump = 500;
        m_attaque = true;
        m_detecte = false;
        sonPlat("data/sounds/slimpull.wav");
        return;
    }
    // timeJump is the rest required since the last contact (code 0), not the time between hops:
    // 500 ms for the first chase step after a sighting, 2000 ms from then on. The hop interval is
    // the separate 2000 ms test on timeLastJump.
    if (!(m_attaque && m_cible != nullptr && doitchill.ecouler(timeJump) && m_cible->getVie() > 0))
        return;
    timeJump = 2000;
    foncer(distance2V(m_position, m_cible->getPos()));
    timeLastJump.couler();
    if (timeLastJump.ecouler(2000)) {
        timeLastJump.reset();
        needSend = true;
        jump();
    } else {
        m_directeur = Vector3D(0, 0, 0);
    }
}

void Statue::boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const
{
    if (m_vie <= 0)
        return;
    // As display draws it: the base, the body 2h high over half the base,
    // the head a sphere of 1.5 r on top.
    const double r = m_taille.X, h = m_taille.Z, tete = 1.5 * r;
    // The head is centred at h / 2 + 2h and reaches 1.5 r above that. With r = 0.5 and h = 1, the
    // box is 0.75 to each side and 0.5 + 2 + 0.75 = 3.25 high.
    boites.emplace_back(m_position - Vector3D(tete, tete, 0),
                        m_position + Vector3D(tete, tete, h / 2 + 2 * h + tete));
}

void Statue::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    debutDessin(1000, false);
    if (m_vie > 0) {
        GLUquadric* q = gluNewQuadric();
        if (q != nullptr) {
            const double r = m_taille.X;
            const double h = m_taille.Z;
            // GLU disks have a single front side, so with culling on, the base's lower disk would
            // vanish when seen from below.
            glDisable(GL_CULL_FACE);
            glPushMatrix();
            glTranslated(m_position.X, m_position.Y, m_position.Z);
            glRotated(m_rz, 0, 0, 1);
            gluQuadricTexture(q, GL_TRUE);
            // Base: a short closed cylinder.
            gluCylinder(q, r, r, h / 2, 5, 5);
            gluDisk(q, 0, r, 5, 5);
            glTranslated(0, 0, h / 2);
            gluDisk(q, 0, r, 5, 5);
            // Body and head.
            gluCylinder(q, r / 2, r / 2, 2 * h, 5, 5);
            glTranslated(0, 0, 2 * h);
            gluSphere(q, 1.5 * r, 5, 5);
            // Two black eyes looking along the heading.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glColor3ub(0, 0, 0);
            glTranslated(1.5 * r, r / 2, 0);
            gluSphere(q, r / 5, 5, 5);
            // Translations add up: from r / 2, a move of -r puts the second eye at -r / 2, the
            // mirror of the first.
            glTranslated(0, -r, 0);
            gluSphere(q, r / 5, 5, 5);
            // The colour is part of the GL state and would stay black for whatever is drawn next.
            glColor3ub(255, 255, 255);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_LIGHTING);
            glPopMatrix();
            gluDeleteQuadric(q);
            glEnable(GL_CULL_FACE);
        }
    }
    finDessin();
}

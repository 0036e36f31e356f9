/*
 * Steers objects along a chain of points, each naming its successor by target id. specific()
 * dispatches on its code: a contact re-aims the touching object, and the other codes switch the
 * point on or fix its speed. That speed, vitValue, is shared: it is handed to steered objects and
 * also scales the capture distance, so a timed point should get code 2 before contacts start. The
 * rest draws the marker, reads and writes the map entry and feeds the editor's buttons.
 */
#include "mechanisms/TargetMove.h"

#include <iostream>
#include <sstream>

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/DataPath.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "mechanisms/MechanismSupport.h"

TargetMove::TargetMove()
{
    setType("target_move");
}

Objet* TargetMove::suivant() { return meca::cible(repertoire, m_idc, m_cible); }

void TargetMove::specific(Objet* o, int lequel)
{
    if (lequel == 0) {
        contact(o);
    } else if (lequel == 1) {
        operational = true;
    } else if (lequel == 2) {
        Objet* next = suivant();
        // A non-zero distanceToCible means the speed was already worked out, so a repeated code 2
        // changes nothing. The default -1 leaves quietly, while 0 or another negative value is
        // reported below.
        if (distanceToCible != 0 || facteurTime == -1 || m_idc == 0 || next == nullptr)
            return;
        if (facteurTime <= 0) {
            std::cerr << "path point " << m_id << ": facteurTime " << facteurTime
                      << " is not above 0; the untimed speed is kept" << std::endl;
            return;
        }
        distanceToCible = distance2V(m_position, next->getPos());
        // With 20 units to the next point and facteurTime 100, the speed is 0.2 per tick.
        vitValue = distanceToCible / facteurTime;
    }
}

void TargetMove::contact(Objet* o)
{
    if (!operational || o == nullptr || o == this)
        return;
    if (o->getType() == "heros" || o->getType() == "target_move" || o->getFly())
        return;
    if (distance2V(o->getPos(), m_position) >= vitValue * ft * 10)
        return;
    // Id 0 means no target, so an object without one never counts as heading for a point whose own
    // id is 0.
    const bool versMoi = o->getIdc() == m_id && m_id != 0;
    if (m_idc == 0) {
        if (versMoi)
            o->setDoitFollow(false);
        return;
    }
    Objet* next = suivant();
    if (next == nullptr)
        return;
    // Done before the direction is computed, so that the new heading starts from the point itself.
    // An object heading elsewhere is re-aimed from where it stands.
    if (versMoi)
        o->setPos(m_position);
    o->giveCible(next);
    // From here o heads for the next point, which will recognise it by this id.
    o->setIDc(static_cast<unsigned>(m_idc));
    double d = distance2V(o->getPos(), next->getPos());
    // Coinciding positions would divide by zero; with 1 the direction is a zero vector.
    if (d == 0)
        d = 1;
    const Vector3D dir = (next->getPos() - o->getPos()) / d;
    o->setDirecteur(dir);
    o->setDoitFollow(true);
    // A level heading gets no vertical speed.
    o->setVitesse(dir.Z == 0 ? Vector3D(vitValue, vitValue, 0) : Vector3D(vitValue, vitValue, vitValue));
}

void TargetMove::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    if (GLUquadric* q = gluNewQuadric()) {
        gluQuadricTexture(q, GL_TRUE);
        gluCylinder(q, 0.1, 0.1, 0.6, 20, 20);
        // Centres the sphere 0.8 above the position, the height at which the link line below
        // starts and ends.
        glTranslated(0, 0, 0.8);
        gluSphere(q, 0.3, 20, 20);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
    Objet* next = suivant();
    // Drawn after the matrix is popped, because both ends are world coordinates.
    if (m_idc != 0 && next != nullptr) {
        const Vector3D a = m_position, b = next->getPos();
        glBegin(GL_LINES);
        glVertex3d(a.X, a.Y, a.Z + 0.8);
        glVertex3d(b.X, b.Y, b.Z + 0.8);
        glEnd();
    }
    if (!m_dessin)
        glDisable(GL_BLEND);
}

void TargetMove::readObj(TokenReader& in)
{
    std::string token;
    while (in.next(token) && token != "@") {
        if (!ressembleACle(token))
            continue;
        // Drops the closing mark, so the "notoperational!" that ecrireObj() writes is matched
        // without its "!".
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "facteurTime")
            lireEntier(in, key, facteurTime);
        else if (key == "notoperational")
            operational = false;
        else if (!lireCleCommune(in, key))
            in.report("unknown key \"" + printable(token) + "\" for \"target_move\"; skipped");
    }
    alivesince.reset();
}

std::string TargetMove::ecrireObj()
{
    std::ostringstream l;
    l << Objet::ecrireObj();
    // Its type hides a path point and lets objects through: a drawn or
    // blocking one says so.
    if (m_dessin)
        l << " dessin: 1";
    if (m_block)
        l << " block: 1";
    // Values equal to the constructor's defaults are left out, so reading the entry back gives the
    // same state.
    if (facteurTime != -1)
        l << " facteurTime: " << facteurTime;
    if (!operational)
        l << " notoperational!";
    return l.str();
}

void TargetMove::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    v->push_back(meca::boutonBascule("destructible: ", 0.35, m_destructible));
    v->push_back(meca::boutonInt("damage: ", 0.3, &m_damage));
    v->push_back(meca::boutonBascule("destroycol: ", 0.25, m_destroycol));
    v->push_back(meca::boutonBascule("operational: ", 0.2, operational));
    v->push_back(meca::boutonInt("cible: ", 0.15, &m_idc));
    v->push_back(meca::boutonInt("facteurTime: ", 0.1, &facteurTime));
    Objet::setButtons(v, false);
}

void TargetMove::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    // Each label must match its button's text exactly; the chain stops at the first toggle that
    // reports a hit.
    meca::basculer(v, id, "physique: ", m_physik) || meca::basculer(v, id, "poussable: ", m_mov) ||
        meca::basculer(v, id, "bloque: ", m_block) || meca::basculer(v, id, "dessin: ", m_dessin) ||
        meca::basculer(v, id, "destructible: ", m_destructible) ||
        meca::basculer(v, id, "destroycol: ", m_destroycol) || meca::basculer(v, id, "operational: ", operational);
}

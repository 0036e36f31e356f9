/*
 * Steers, hurts, saves and draws a flying monster. Code 1 of specific runs one decision step:
 * checkDetect picks or drops the target, then agir turns the result into a direction and a
 * heading. A fresh target passes through m_detecte for one step before m_attaque is set and the
 * chase begins. Contact, code 0, restarts doitchill, which holds the chase back for 2000 ms while
 * the bird wanders.
 */
#include "characters/Bird.h"

#include <GL/gl.h>

#include <cmath>

#include "engine/utils.h"

Bird::Bird() { name = "bird"; }

void Bird::specific(Objet* o, int lequel)
{
    if (m_vie <= 0)
        return;
    if (lequel == 0) {
        doitchill.reset();
    } else if (lequel == 1) {
        checkDetect(o);
        agir();
    }
}

void Bird::readObj(TokenReader& in)
{
    // Set before the record is read, so that a scale given there replaces it; blocking and type
    // come after, so that the record cannot change them.
    setScaleMesh(echelleDefaut());
    lireRecord(in, false);
    m_block = true;
    m_type = "monstre";
}

std::string Bird::ecrireObj()
{
    // The type is swapped for the length of the common write and then put back, because a bird in
    // play has the type "monstre".
    m_type = typeLigne();
    std::string l = NPC::ecrireObj();
    m_type = "monstre";
    // The common writer leaves a scale of 1 out, which the reader would take
    // as the bird's own default: a bird read with scale 1 keeps it.
    if (scale_mesh == 1)
        l += " scale_mesh: 1";
    return l;
}

void Bird::applyGravity()
{
    if (!m_physik || m_freez)
        return;
    timerEjecte.couler();
    if (timerEjecte.ecouler(1000))
        m_ejecte = false;
}

void Bird::ejecter(Vector3D from)
{
    timerEjecte.reset();
    Objet::ejecter(from);
}

void Bird::checkDetect(Objet* o)
{
    if (m_vie <= 0 || chillin)
        return;
    // A hero is taken under 15 units and lost beyond 15; at exactly 15 neither test holds and the
    // target stays as it was.
    if (o != nullptr && o != m_cible && o != this && o->getType() == "heros" && o->getVie() > 0 &&
        distance2V(m_position, o->getPos()) < 15) {
        m_cible = o;
        m_detecte = true;
        tracer("hunts");
        return;
    }
    if (o != nullptr && o == m_cible && o != this && distance2V(m_position, o->getPos()) > 15) {
        m_detecte = false;
        m_attaque = false;
        m_cible = nullptr;
        return;
    }
    if (m_cible != nullptr && m_cible->getType() != "heros") {
        m_detecte = false;
        m_cible = nullptr;
    }
}

void Bird::agir()
{
    if (firstPos.isNull(0) && !m_position.isNull(0))
        firstPos = m_position;
    doitchill.couler();
    // The developer's trace, as the walking monsters write it: a bird flies
    // at the hero from any side, out of the view as often as not.
    if (++m_pasTrace >= 30 || m_attaque != m_attaqueTracee) {
        m_pasTrace = 0;
        m_attaqueTracee = m_attaque;
        tracer(m_attaque ? "chases" : "wanders");
    }
    if (m_ejecte || m_vie <= 0)
        return;
    if (m_detecte && !chillin) {
        m_attaque = true;
        m_detecte = false;
        sonPlat("data/sounds/slimpull.wav");
        return;
    }
    // The chase direction has length 1 / 1.5, about 0.67, against 0.5 for wandering. Within 0.5
    // units of the target it is zero.
    if (!chillin && m_attaque && m_cible != nullptr && doitchill.ecouler(2000) && m_cible->getVie() > 0) {
        const Vector3D cible = m_cible->getPos();
        Vector3D d = cible - m_position;
        m_directeur = d.length() > 0.5 ? d.normalize() / 1.5 : Vector3D(0, 0, 0);
        m_rz = cap(m_position, cible);
    } else {
        promenade.couler();
        if (!promenade.ecouler(tempsnextchill))
            return;
        tempsnextchill = myIntRand(1500, 2500);
        promenade.reset();
        // Whole-number halving: 7 / 2 gives 3 for the z offset. A point equal to the present
        // position is drawn again, since a zero vector has no direction.
        const int rz = radiusChill / 2;
        do {
            const int z = myIntRand(-rz, rz);
            const int y = myIntRand(-radiusChill, radiusChill);
            const int x = myIntRand(-radiusChill, radiusChill);
            m_randomcible = firstPos + Vector3D(x, y, z);
        } while (m_randomcible.X == m_position.X && m_randomcible.Y == m_position.Y &&
                 m_randomcible.Z == m_position.Z);
        Vector3D d = m_randomcible - m_position;
        m_directeur = d.normalize() / 2;
        m_rz = cap(m_position, m_randomcible);
    }
    quatreDirections(true);
    m_vitesse.Z = std::fabs(m_directeur.Z / 5);
}

void Bird::perdreVie(int valeur)
{
    tempsVie.couler();
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlat("data/sounds/bird_die.wav");
    } else {
        sonPlat("data/sounds/bird_hurt.wav");
    }
    // Restarted after an accepted hit only, so blows refused within the 1000 ms do not lengthen
    // the protection.
    tempsVie.reset();
    tracer(m_vie <= 0 ? "dies" : "hurt");
    // The knock-back starts from the target's position, whoever dealt the hit; without a target
    // there is none.
    if (m_cible != nullptr)
        ejecter(m_cible->getPos());
}

void Bird::display()
{
    if (!((m_active && m_dessin && m_vie > 0) || m_fly))
        return;
    debutDessin(1000, true);
    if (emd2.size() > 0 && m_vie >= 0) {
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z + 0.5);
        glRotated(m_rz - 90, 0, 0, 1);
        glRotated(90, 1, 0, 0);
        emd2.display(1, 7, 0.05, -1);
        glPopMatrix();
    }
    finDessin();
}

/*
 * Moves what touches it in one of two exclusive ways, chosen by whether destimap is empty. Empty,
 * specific() places the object at the target directly. Otherwise specific() does nothing:
 * specificBool() tells whether the object may change map, and modifInfo() fills the notice that
 * asks for it. The remaining methods draw the box, read and write the map entry and serve the
 * editor.
 */
#include "mechanisms/Teleporteur.h"

#include <sstream>

#include <GL/gl.h>

#include "engine/DataPath.h"
#include "engine/TokenReader.h"
#include "mechanisms/MechanismSupport.h"
#include "world/Info.h"

Teleporteur::Teleporteur() { setType("teleporteur"); }

void Teleporteur::specific(Objet* o, int)
{
    if (o == nullptr || !destimap.empty())
        return;
    Objet* cible = meca::cible(repertoire, m_idc, m_cible);
    // A target touching its own teleporter stays put and is not marked as teleported.
    if (cible != nullptr && cible != o) {
        o->setPos(cible->getPos());
        o->m_teleporte = true;
    }
}

bool Teleporteur::specificBool(int lequel, Objet* o)
{
    if (lequel != 1 || destimap.empty() || o == nullptr)
        return false;
    // A camera passes only when ccam is set; other types are refused.
    return o->getType() == "heros" || (ccam && o->getType() == "camera");
}

void Teleporteur::modifInfo(Info* info, int)
{
    if (info == nullptr)
        return;
    info->clear();
    info->texte = {"change map", destimap, color};
    // Order matters, as the values carry no names: arrival x, y, z, then rotacam, norun as 1 or 0,
    // and a fixed 10. Arrival (4, 5, 0) with rotacam -1 and norun off gives 4, 5, 0, -1, 0, 10.
    info->valeur = {destination.X, destination.Y, destination.Z, static_cast<double>(rotacam), norun ? 1.0 : 0.0,
                    10.0};
}

void Teleporteur::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
    // OpenGL applies the last call first, so the box turns about Z, then Y, then X, before being
    // raised and placed.
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    meca::boite(m_taille, 1);
    glPopMatrix();
    if (!m_dessin)
        glDisable(GL_BLEND);
}

void Teleporteur::readObj(TokenReader& in)
{
    std::string token;
    while (in.next(token) && token != "@") {
        if (!ressembleACle(token))
            continue;
        const std::string key = token.substr(0, token.size() - 1);
        int i = 0;
        if (key == "color") {
            std::string c;
            // Read into a temporary, so a failed read keeps the current colour.
            if (lireChemin(in, key, c))
                color = c;
        } else if (key == "ccam") {
            if (lireEntier(in, key, i))
                ccam = i != 0;
        } else if (key == "norun") {
            // Any non-zero number counts as true.
            if (lireEntier(in, key, i))
                norun = i != 0;
        } else if (!lireCleCommune(in, key)) {
            in.report("unknown key \"" + printable(token) + "\" for \"teleporteur\"; skipped");
        }
    }
    alivesince.reset();
}

std::string Teleporteur::ecrireObj()
{
    std::ostringstream l;
    l << Objet::ecrireObj();
    // Its type hides a teleporter and lets objects through: a drawn or
    // blocking one says so.
    if (m_dessin)
        l << " dessin: 1";
    if (m_block)
        l << " block: 1";
    if (ccam)
        l << " ccam: 1";
    if (norun)
        l << " norun: 1";
    // Tested after unJeton(), on the text that would really be written; the default "black" is
    // left out.
    const std::string c = meca::unJeton("color", color);
    if (c != "black" && !c.empty())
        l << " color: " << c;
    return l.str();
}

void Teleporteur::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    v->push_back(meca::boutonBascule("norun: ", 0.35, norun));
    v->push_back(meca::boutonInt("rotacam: ", 0.3, &rotacam));
    v->push_back(meca::boutonTexte("destimap: ", 0.25, &destimap));
    v->push_back(meca::boutonVecteur("destination: ", 0.2, &destination));
    v->push_back(meca::boutonTexte("color: ", 0.15, &color));
    // Without a map, the object it carries the touching object to.
    v->push_back(meca::boutonInt("cible: ", 0.1, &m_idc));
    // Passes false whatever the caller asked, since the list already holds the buttons added
    // above.
    Objet::setButtons(v, false);
}

void Teleporteur::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    // The base class handles the shared toggles; only norun is added here.
    meca::basculer(v, id, "norun: ", norun);
}

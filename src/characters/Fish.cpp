/*
 * Relies on its base classes for detection, decisions, reading and mesh drawing, adding slime
 * sounds and its own damage rule; specific lets a living fish act.
 */
#include "characters/Fish.h"

Fish::Fish() { name = "fish"; }

void Fish::specific(Objet* o, int lequel)
{
    if (m_vie <= 0)
        return;
    if (lequel == 0) {
        doitchill.reset();
    } else if (lequel == 1) {
        Monster::checkDetect(o);
        agir();
    }
}

void Fish::agir() { agirMonstre("data/sounds/slimpull.wav", false); }

void Fish::readObj(TokenReader& in)
{
    lireRecord(in, false);
    m_block = true;
    m_type = "monstre";
}

std::string Fish::ecrireObj()
{
    // Only the written record carries "fish"; the type goes back to "monstre" afterwards, which
    // Heros::specific tests on contact.
    m_type = "fish";
    const std::string l = NPC::ecrireObj();
    m_type = "monstre";
    return l;
}

void Fish::perdreVie(int valeur)
{
    tempsVie.couler();
    // Within 1000 ms of the last hit, neither life nor position changes.
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlace("data/sounds/slimdie.wav", 1, 5);
    } else {
        sonPlat("data/sounds/slimhurt.wav");
    }
    tempsVie.reset();
    if (m_cible != nullptr)
        Objet::ejecter(m_cible->getPos());
}

void Fish::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    const bool rouge = debutDessin(1000, false);
    dessinerMesh(rouge, scale_mesh, false);
    finDessin();
}

/*
 * Drives a monster that travels by hops, and reads and writes its map record. The numbered codes
 * of specific reach the target choice, the hop and agir, the decision step. One agir call only
 * turns a sighting into an attack; later calls choose a chase or a wander, each with its own
 * interval, and both end in the same hop timer test.
 */
#include "characters/Slime.h"

#include "engine/utils.h"

Slime::Slime() { name = "slime"; }

void Slime::specific(Objet* o, int lequel)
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
    default:
        break;
    }
}

bool Slime::specificBool(int lequel, Objet*) { return lequel == 1 && donnerButin(); }

void Slime::readObj(TokenReader& in)
{
    lireRecord(in, false);
    m_block = true;
    m_type = "monstre";
}

std::string Slime::ecrireObj()
{
    // The common writer runs under the map line's type, then m_type goes back to the "monstre"
    // that readObj sets. typeLigne is virtual, so a derived kind can reuse this code with its own
    // type.
    m_type = typeLigne();
    const std::string l = NPC::ecrireObj();
    m_type = "monstre";
    return l;
}

void Slime::atterir(std::string ou)
{
    Objet::atterir(ou);
    m_directeur = Vector3D(0, 0, 0);
}

void Slime::jump() { sauter(); }

void Slime::perdreVie(int valeur) { perdreVieGluant(valeur); }

void Slime::agir()
{
    doitchill.couler();
    if (m_ejecte || m_vie <= 0)
        return;
    if (m_detecte) {
        m_attaque = true;
        m_detecte = false;
        sonPlat("data/sounds/slimpull.wav");
        return;
    }
    // A contact (code 0) restarts doitchill, so for 2000 ms afterwards the slime takes the
    // wandering branch even with a live target.
    if (m_attaque && m_cible != nullptr && doitchill.ecouler(2000) && m_cible->getVie() > 0) {
        timeJump = 2000;
        foncer(distance2V(m_position, m_cible->getPos()));
    } else {
        timeJump = 4000;
        if (!promener(true, true) || nextchill)
            return;
    }
    quatreDirections(true);
    timeLastJump.couler();
    if (timeLastJump.ecouler(timeJump)) {
        // (every timeJump ms of play, whatever the frames' length)
        timeLastJump.relancer(timeJump, ft * 15);
        needSend = true;
        jump();
    } else {
        // Between hops the direction is cleared, so that only a hop carries the slime forward.
        m_directeur = Vector3D(0, 0, 0);
    }
}

void Slime::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    const bool rouge = debutDessin(1000, true);
    dessinerMesh(rouge, scale_mesh, m_vie <= 0);
    finDessin();
}

/*
 * Runs a walking monster that chases heroes, with its skins, groans, death timing and animation.
 * checkDetect chooses the target and refreshes the distance to it; agir relies on that distance to
 * walk or stop, and display relies on it to decide whether to draw at all. The skin codes fill the
 * MD2 set that display animates. perdreVie starts the corpse's clock, which specificBool reads to
 * tell when the corpse has lasted long enough.
 */
#include "characters/Zombie.h"

#include <GL/gl.h>

#include <cmath>

#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/utils.h"

namespace {

const char* const kCorps = "data/models/md2/orva-corps.md2";
const char* const kShort = "data/models/md2/orva-short.md2";
const char* const kTop = "data/models/md2/orva-top.md2";

} // namespace

Zombie::Zombie() { name = "zombie"; }

void Zombie::specific(Objet* o, int lequel)
{
    // Handled before the life test, so a dead zombie can still be marked for sending.
    if (lequel == 6) {
        lastSendOnline.couler();
        if (lastSendOnline.ecouler(1500)) {
            lastSendOnline.reset();
            needSend = true;
        }
        return;
    }
    if (m_vie <= 0)
        return;
    switch (lequel) {
    case 0:
        doitchill.reset();
        break;
    case 1:
        checkDetect(o);
        break;
    case 3:
        agir();
        break;
    case 5:
    case 7:
        habiller(lequel);
        break;
    case 8:
        habiller(8);
        // Dressing the boss also restarts its fire clock, so code 4 of specificBool grants no
        // rocket in the first 3000 ms after this.
        lastattack.reset();
        break;
    default:
        break;
    }
}

bool Zombie::specificBool(int lequel, Objet*)
{
    if (lequel == 1)
        return false;
    deaddepuis.couler();
    switch (lequel) {
    case 2:
        // Asked of corpses; a living zombie (at map load too) answers false.
        return m_vie <= 0 && deaddepuis.ecouler(7000);
    case 3:
        return estBoss() && m_vie <= 0;
    case 4:
        // A dead boss fires no more.
        if (!estBoss() || m_vie <= 0)
            return false;
        lastattack.couler();
        if (!lastattack.ecouler(3000))
            return false;
        lastattack.reset();
        return true;
    default:
        return false;
    }
}

void Zombie::readObj(TokenReader& in)
{
    lireRecord(in, false);
    m_block = true;
    m_type = "monstre";
}

std::string Zombie::ecrireObj()
{
    m_type = "zombie";
    const std::string l = NPC::ecrireObj();
    m_type = "monstre";
    return l;
}

// ---- Skins --------------------------------------------------------------------------------

void Zombie::ajouterPartie(const std::string& modele, const std::string& texture)
{
    if (models == nullptr)
        return;
    if (models->getMD2(modele) == nullptr)
        models->addMD2(modele);
    md2_model_t* m = models->getMD2(modele);
    if (m == nullptr)
        return;
    // The skin goes to the last part of the set. If addMD2 added nothing, that would be the
    // previous part, which would then lose its own skin; the size comparison prevents this.
    const int avant = emd2.size();
    emd2.addMD2(m, 1.2);
    if (gtext != nullptr && emd2.size() > avant) {
        gtext->addTexture(texture);
        emd2.setLastMD2Text(gtext->getTexture(texture));
    }
}

void Zombie::habiller(int code)
{
    // Emptying first makes a new skin replace the old one instead of piling on top of it. A code
    // without a branch below leaves the set empty, and display then draws no body.
    emd2.clear();
    if (code == 5) {
        // One number is drawn for both parts, so corps1 goes with short1 and corps2 with short2.
        const std::string id = std::to_string(myIntRand(1, 2));
        if (models != nullptr && models->getMD2(kCorps) == nullptr) {
            models->addMD2(kCorps);
            models->addMD2(kShort);
            models->addMD2(kTop);
        }
        ajouterPartie(kCorps, "data/models/md2/zombie-corps" + id + ".png");
        ajouterPartie(kShort, "data/models/md2/zombie-short" + id + ".png");
    } else if (code == 7) {
        ajouterPartie(kCorps, "data/models/md2/yeth.png");
    } else if (code == 8) {
        ajouterPartie(kCorps, "data/models/md2/monstre.png");
        ajouterPartie(kShort, "data/models/md2/zombie-short1.png");
        ajouterPartie(kTop, "data/models/md2/yeth-top.png");
    }
}

// ---- Target choice and decision step --------------------------------------------------------------

void Zombie::checkDetect(Objet* o)
{
    if (m_vie <= 0)
        return;
    lastCheckDist.couler();
    if (lastCheckDist.ecouler(400)) {
        lastCheckDist.reset();
        // The distance is refreshed at most every 400 ms, and between refreshes the tests here, in
        // agir and in display use the stored value.
        if (m_cible != nullptr)
            m_distanceToCible = distance2V(m_position, m_cible->getPos());
    }
    const bool autre = o != nullptr && o != m_cible && o != this;
    // Once the target is dead, another hero is taken whatever its height or distance.
    if (m_cible != nullptr && m_cible->getVie() <= 0 && autre && o->getType() == "heros") {
        m_cible = o;
        m_detecte = true;
        return;
    }
    // The stored distance starts at 100000, so the first living hero less than 2 units above or
    // below is accepted. Later a rival must be nearer: with 12 stored, one at 8 is taken and one
    // at 15 is not.
    if (autre && o->getType() == "heros" && o->getVie() > 0 && std::fabs(m_position.Z - o->getPos().Z) < 2 &&
        distance2V(m_position, o->getPos()) < m_distanceToCible) {
        m_cible = o;
        m_detecte = true;
        return;
    }
    if (m_cible != nullptr && m_cible->getType() != "heros") {
        m_cible = nullptr;
        m_detecte = false;
    }
}

void Zombie::agir()
{
    doitchill.couler();
    // No decision is taken until 200 ms after checkDetect last refreshed the distance. The clock
    // is advanced there, not here, so this step depends on code 1 being sent too.
    if (m_ejecte || m_vie <= 0 || !lastCheckDist.ecouler(200))
        return;
    lastgroan.couler();
    if (lastgroan.ecouler(nextGroan)) {
        lastgroan.reset();
        nextGroan = myIntRand(3000, 7000);
        if (gsounds != nullptr) {
            const char* son =
                myIntRand(0, 100) > 50 ? "data/sounds/zombie_groan2.wav" : "data/sounds/zombie_groan.wav";
            sonPlace(son, 2, 15);
        }
    }
    if (m_detecte) {
        m_attaque = true;
        m_detecte = false;
        return;
    }
    if (m_attaque && m_cible != nullptr && m_cible->getVie() > 0) {
        const Vector3D cible = m_cible->getPos();
        // Within 0.5 units the zombie stands still but goes on turning towards its target.
        m_directeur = m_distanceToCible > 0.5 ? versSol(cible) / 1.5 : Vector3D(0, 0, 0);
        m_rz = cap(m_position, cible);
        quatreDirections(true);
        return;
    }
    promener(true, true);
}

void Zombie::perdreVie(int valeur)
{
    tempsVie.couler();
    if (m_vie <= 0 || !tempsVie.ecouler(500))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        // The early return for the dead lets this run only on the fatal hit, so later hits cannot
        // prolong the corpse's 7000 ms.
        deaddepuis.reset();
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlace("data/sounds/zombie_die.wav", 2, 15);
    }
    tempsVie.reset();
}

// ---- Drawing ------------------------------------------------------------------------------

void Zombie::display()
{
    // Without a first target the distance is still 100000 and the zombie is not drawn, unless
    // m_fly is set. Code 1 is ignored after death, so a corpse keeps the distance it had when it
    // died.
    if (!((m_distanceToCible < 20 && m_active && m_dessin) || m_fly))
        return;
    debutDessin(500, true);
    if (emd2.size() > 0) {
        const int frame = emd2.getFrame();
        Rangee r{16, 40, 0.01};
        if (m_vie <= 0) {
            // The row follows the frame already reached: 328 to 380 at first, 333 to 380 from
            // frame 333, then 370 to 380 from frame 370. A corpse at frame 375 thus stays in the
            // last row and does not play its fall again.
            if (frame <= 332)
                r = {328, 380, 0.01};
            else if (frame > 369)
                r = {370, 380, 0.1};
            else
                r = {333, 380, 0.03};
        } else if (m_inwater) {
            r = bouge() ? Rangee{146, 180, 0.1} : Rangee{181, 200, 0.05};
        } else if (!bouge()) {
            r = {16, 40, 0.01};
        } else if (m_vitesse.X <= 0.06) {
            r = {75, 115, 0.05};
        } else {
            r = {41, 75, 0.15};
        }
        dessinerAnimation(r);
    }
    finDessin();
}

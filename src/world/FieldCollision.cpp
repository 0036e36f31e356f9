#include "world/FieldCollision.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Texture.h"
#include "world/Case.h"
#include "world/Objet.h"

namespace {

// The float at or below v, and at or above it.
float bas(double v)
{
    float f = static_cast<float>(v);
    if (f > v)
        f = std::nextafter(f, -HUGE_VALF);
    return f;
}
float haut(double v)
{
    float f = static_cast<float>(v);
    if (f < v)
        f = std::nextafter(f, HUGE_VALF);
    return f;
}

} // namespace

void FieldCollision::addCase(Case* c)
{
    cases.push_back(c);
    Cote cote{-HUGE_VALF, HUGE_VALF, -HUGE_VALF, HUGE_VALF};
    if (c != nullptr && !c->formeLibre()) {
        const Vector3D p = c->getPos();
        const double h = c->getTaille();
        cote = Cote{bas(p.X - h), haut(p.X + h), bas(p.Y - h), haut(p.Y + h)};
    }
    m_cotes.push_back(cote);
}

void FieldCollision::addInstance(Objet* o)
{
    if (!holds(o))
        m_inst.push_back(o);
}

bool FieldCollision::holds(const Objet* o) const
{
    return std::find(m_inst.begin(), m_inst.end(), o) != m_inst.end();
}

void FieldCollision::findAndDeleteObj(Objet* o)
{
    m_inst.erase(std::remove(m_inst.begin(), m_inst.end(), o), m_inst.end());
}

namespace {

bool isHero(const Objet* o) { return o->getGenre() == Objet::Genre::Heros; }

// A hero that is not the local one (the copies of the other players).
bool isRemoteHero(const Objet* o) { return isHero(o) && o->getId() != 1; }

// Tells a hero what it walks on: "walkwater", or the path of the texture of
// what it touched ("objet" when that has none). The message carries a plain
// object named after the ground, meant only for the call; one object serves
// every message (the contact test runs on the main thread), so that a hero
// walking makes no object and no name storage at each step.
Objet& ground(const std::string& nom)
{
    static Objet sol;
    sol.setType(nom);
    return sol;
}

void sendGround(Objet* hero, const Texture* texture)
{
    static const std::string sansTexture = "objet";
    hero->specific(&ground(texture != nullptr ? texture->getChemin() : sansTexture), 2);
}

void sendWater(Objet* hero)
{
    static const std::string eau = "walkwater";
    hero->specific(&ground(eau), 2);
}

// A hero pushes a pushable entry: a cylinder lying along x or y rolls across
// its axis, away from the hero; anything else goes the hero's way.
void push(Objet* hero, Objet* entry)
{
    entry->needSend = true;
    const Vector3D t = entry->getTaille();
    const Vector3D e = entry->getPos();
    const Vector3D h = hero->getPos();
    const bool cylinder = entry->getGenre() == Objet::Genre::Cylindre;
    if (cylinder && t.X > t.Y && t.X > t.Z) {
        if (h.Y > e.Y + t.Y)
            entry->setDirecteur(Vector3D(0, -1, 0));
        else if (e.Y - t.Y > h.Y)
            entry->setDirecteur(Vector3D(0, 1, 0));
        entry->setNextMove(0);
        entry->nextHaut(true);
    } else if (cylinder && t.Y > t.X && t.Y > t.Z) {
        if (h.X > e.X + t.X)
            entry->setDirecteur(Vector3D(-1, 0, 0));
        else if (e.X - t.X > h.X)
            entry->setDirecteur(Vector3D(1, 0, 0));
        entry->setNextMove(0);
        entry->nextHaut(true);
    } else {
        entry->setDirecteur(hero->getDir());
        entry->setNextMove(hero->getNextMove());
    }
}

} // namespace

bool FieldCollision::move_okay(Objet* o)
{
    if (o == nullptr)
        return true;
    const bool moverHero = isHero(o);
    const bool moverRemote = isRemoteHero(o);
    bool water = false;
    // By index: a receiver's answer never invalidates the walk.
    for (std::size_t i = 0; i < m_inst.size(); ++i) {
        Objet* e = m_inst[i];
        if (e == nullptr || !o->peutToucher(e) || !e->getActive() || !o->getActive() || !o->collision(e))
            continue;
        e->specific(o, 0);
        const Objet::Genre type = e->getGenre();
        if (!moverRemote && !isRemoteHero(e)) {
            if (type == Objet::Genre::TargetMove)
                e->specific(o, 0);
            if (e->getDamage() != 0)
                o->perdreVie(e->getDamage());
            if (e->getDialogue() != -1 && moverHero) {
                m_info.texte.assign(1, "dialogue");
                m_info.valeur.assign(1, e->getDialogue());
            }
            if (e->getWin() && moverHero)
                m_info.texte.assign(1, "win");
            if (type == Objet::Genre::Teleporteur && e->specificBool(1, o))
                e->modifInfo(&m_info, 1);
            if (e->getMov() && moverHero && std::fabs(o->getPos().Z - e->getPos().Z) < 0.8)
                push(o, e);
            if (e->getDisactivate() && moverHero) {
                e->activer(false);
                e->needsave = true;
            }
            if (type == Objet::Genre::Block && e->specificBool(1, o))
                return false;
            if (type == Objet::Genre::Block && moverHero && e->specificBool(5, nullptr))
                m_info.texte.assign(1, "killCam");
        }
        if (type == Objet::Genre::Eau && moverHero && !o->m_inwater) {
            sendWater(o);
            water = true;
        }
        if (e->getBlock()) {
            const Vector3D ep = e->getPos(), ec = e->getTailleCol();
            const Vector3D op = o->getPos(), oc = o->getTailleCol();
            const bool overlap = ep.Z + 2 * ec.Z > op.Z && op.Z + 2 * oc.Z > ep.Z;
            if (type != Objet::Genre::Eau && moverHero && overlap && !water)
                sendGround(o, e->getTextureSol());
            if (o->getDestroyCol() && e->getVie() > 0)
                o->setVie(0);
            return false;
        }
    }
    // Most cells of the bucket lie beside the mover's base: they need no asking.
    const Vector3D base = o->getPos();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (m_cotes[i].dehors(base))
            continue;
        Case* c = cases[i];
        if (c == nullptr || c->aCote(base) || c->move_okay(o))
            continue;
        if (moverHero && !water)
            sendGround(o, c->getTexture());
        if (o->getDestroyCol())
            o->setVie(0);
        return false;
    }
    return true;
}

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
    m_casier = Casier::AFaire;
}

void FieldCollision::rangerCases()
{
    m_casier = Casier::Aucun;
    m_debuts.clear();
    m_indices.clear();
    m_partout.clear();
    m_nx = m_ny = 0;
    m_x0 = m_y0 = m_ox = m_oy = 0;
    m_x1 = m_y1 = -1;
    // Indices must fit; beyond that every cell is asked.
    if (m_cotes.empty() || m_cotes.size() > 0xFFFF)
        return;
    bool bornee = false;
    for (std::size_t i = 0; i < m_cotes.size(); ++i) {
        const Cote& c = m_cotes[i];
        if (!std::isfinite(c.x0) || !std::isfinite(c.x1) || !std::isfinite(c.y0) || !std::isfinite(c.y1)) {
            m_partout.push_back(static_cast<std::uint16_t>(i));
            continue;
        }
        if (!bornee) {
            m_x0 = c.x0, m_x1 = c.x1, m_y0 = c.y0, m_y1 = c.y1;
            bornee = true;
        }
        m_x0 = std::min<double>(m_x0, c.x0);
        m_x1 = std::max<double>(m_x1, c.x1);
        m_y0 = std::min<double>(m_y0, c.y0);
        m_y1 = std::max<double>(m_y1, c.y1);
    }
    // Cells far apart (never in one bucket of the grid) are all asked.
    constexpr double kMaxCarres = 64;
    if (!bornee || m_x1 - m_x0 >= kMaxCarres || m_y1 - m_y0 >= kMaxCarres)
        return;
    m_casier = Casier::Pret;
    m_ox = m_x0 - 0.5;
    m_oy = m_y0 - 0.5;
    m_nx = carre(m_x1, m_ox) + 1;
    m_ny = carre(m_y1, m_oy) + 1;
    // Squares a cell meets, on each axis: those of its edges and between.
    // The square of a point is a non-decreasing function of the point, so
    // a base within a cell's square lies in one of these.
    const std::size_t nCarres = static_cast<std::size_t>(m_nx) * m_ny;
    std::vector<std::uint32_t> compte(nCarres + 1, 0);
    auto parcourir = [&](auto&& f) {
        for (std::size_t i = 0; i < m_cotes.size(); ++i) {
            const Cote& c = m_cotes[i];
            if (std::isfinite(c.x0) && std::isfinite(c.x1) && std::isfinite(c.y0) && std::isfinite(c.y1)) {
                const int ax = std::max(0, carre(c.x0, m_ox)), bx = std::min(m_nx - 1, carre(c.x1, m_ox));
                const int ay = std::max(0, carre(c.y0, m_oy)), by = std::min(m_ny - 1, carre(c.y1, m_oy));
                for (int x = ax; x <= bx; ++x)
                    for (int y = ay; y <= by; ++y)
                        f(static_cast<std::size_t>(x) * m_ny + y, i);
            } else {
                for (std::size_t q = 0; q < nCarres; ++q)
                    f(q, i);
            }
        }
    };
    parcourir([&](std::size_t q, std::size_t) { ++compte[q + 1]; });
    for (std::size_t q = 0; q < nCarres; ++q)
        compte[q + 1] += compte[q];
    m_debuts = compte;
    m_indices.resize(m_debuts[nCarres]);
    // Cells in increasing order, so each square lists its cells in order.
    parcourir([&](std::size_t q, std::size_t i) {
        m_indices[compte[q]++] = Rangee{m_cotes[i], cases[i]};
    });
}

void FieldCollision::addInstance(Objet* o)
{
    if (!m_listes.insert(o).second)
        return;
    m_inst.push_back(o);
    if (o != nullptr && o->getGenre() == Objet::Genre::Heros)
        m_heros.push_back(o);
}

bool FieldCollision::holds(const Objet* o) const
{
    return m_listes.count(o) != 0;
}

void FieldCollision::findAndDeleteObj(Objet* o)
{
    if (m_listes.erase(o) == 0)
        return;
    m_inst.erase(std::remove(m_inst.begin(), m_inst.end(), o), m_inst.end());
    m_heros.erase(std::remove(m_heros.begin(), m_heros.end(), o), m_heros.end());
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
    // Most cells of the bucket lie beside the mover's base: they need no
    // asking. Within the squares, only the cells of the base's square can
    // hold it, met in the same order.
    const Vector3D base = o->getPos();
    if (m_casier == Casier::AFaire)
        rangerCases();
    if (m_casier == Casier::Pret && !std::isnan(base.X) && !std::isnan(base.Y)) {
        if (base.X >= m_x0 && base.X <= m_x1 && base.Y >= m_y0 && base.Y <= m_y1) {
            const int x = std::min(m_nx - 1, std::max(0, carre(base.X, m_ox)));
            const int y = std::min(m_ny - 1, std::max(0, carre(base.Y, m_oy)));
            const std::size_t q = static_cast<std::size_t>(x) * m_ny + y;
            for (std::uint32_t k = m_debuts[q]; k < m_debuts[q + 1]; ++k)
                if (!caseOkay(m_indices[k].cote, m_indices[k].cellule, o, base, moverHero, water))
                    return false;
            return true;
        }
        for (std::uint16_t i : m_partout)
            if (!caseOkay(m_cotes[i], cases[i], o, base, moverHero, water))
                return false;
        return true;
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (!caseOkay(m_cotes[i], cases[i], o, base, moverHero, water))
            return false;
    return true;
}

bool FieldCollision::caseOkay(const Cote& cote, Case* c, Objet* o, const Vector3D& base, bool moverHero,
                              bool water)
{
    if (cote.dehors(base))
        return true;
    if (c == nullptr || c->aCote(base) || c->move_okay(o))
        return true;
    if (moverHero && !water)
        sendGround(o, c->getTexture());
    if (o->getDestroyCol())
        o->setVie(0);
    return false;
}

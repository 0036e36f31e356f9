// Objects on the grid: the collision buckets they are listed in, the contact
// tests, movement with its step-up and ledges, and falls. The camera's pass
// over the grid is in GrilleCamera.cpp.

#include "world/Grille.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "world/Camera.h"
#include "world/FieldCollision.h"
#include "world/GrilleChamps.h"
#include "world/Objet.h"

void Grille::addInst(Objet* o)
{
    if (o == nullptr)
        return;
    // A see-through block with rotated collision collides through its slopes only.
    if (o->getGenre() == Objet::Genre::Block && !o->getBlock() && o->specificBool(2, nullptr))
        return;
    if (m_field_collision.empty())
        return;
    coord from, to;
    fieldRange(o->getPos(), o->getTaille(), from, to);
    for (int i = from.x; i <= to.x; ++i)
        for (int j = from.y; j <= to.y; ++j)
            for (int k = from.z; k <= to.z; ++k) {
                FieldCollision* field = getField(i, j, k);
                if (field == nullptr)
                    continue;
                field->addInstance(o);
                // Every bucket that ever held an object is listed, so that
                // removals and notices reach it.
                const std::size_t slot =
                    (static_cast<std::size_t>(i - m_fieldMin.x) * m_fieldCount.y + (j - m_fieldMin.y)) *
                        m_fieldCount.z +
                    (k - m_fieldMin.z);
                if (!m_fieldListed[slot]) {
                    m_fieldListed[slot] = 1;
                    indlfc.push_back(coord{i, j, k});
                }
            }
}

void Grille::findAndDeleteObj(Objet* o)
{
    for (const coord& c : indlfc)
        if (FieldCollision* field = getField(c.x, c.y, c.z))
            field->findAndDeleteObj(o);
}

std::size_t Grille::inscriptions() const
{
    std::size_t n = 0;
    for (const FieldCollision* f : m_field_collision)
        if (f != nullptr)
            n += f->insts().size();
    return n;
}

void Grille::objCol(Objet* o, bool block, std::vector<Objet*>& found)
{
    found.clear();
    forEachField(o, [&](FieldCollision* field) {
        for (Objet* e : field->insts())
            if (e != nullptr && o->peutToucher(e) && e->getActive() && o->getActive() && (!block || e->getBlock()) &&
                o->collision(e))
                found.push_back(e);
    });
}

std::vector<Objet*> Grille::objCol(Objet* o, bool block)
{
    std::vector<Objet*> found;
    objCol(o, block, found);
    return found;
}

bool Grille::toucheBloquant(Objet* o)
{
    bool touche = false;
    forEachField(o, [&](FieldCollision* field) {
        if (touche)
            return;
        for (Objet* e : field->insts())
            if (e != nullptr && o->peutToucher(e) && e->getActive() && o->getActive() && e->getBlock() &&
                o->collision(e)) {
                touche = true;
                return;
            }
    });
    return touche;
}

bool Grille::toucheBarriere(Objet* o)
{
    bool touche = false;
    forEachField(o, [&](FieldCollision* field) {
        if (touche)
            return;
        for (Objet* e : field->insts())
            if (e != nullptr && e->getGenre() == Objet::Genre::Block && o->peutToucher(e) && e->getActive() &&
                o->getActive() && o->collision(e) && e->specificBool(1, o)) {
                touche = true;
                return;
            }
    });
    return touche;
}

bool Grille::testCasesAutour(Objet* o)
{
    if (m_editeur)
        return true;
    bool okay = true;
    forEachField(o, [&](FieldCollision* field) {
        if (field->fieldPris() && !field->move_okay(o))
            okay = false;
    });
    return okay;
}

void Grille::pentesCol(Objet* o, std::vector<Case*>& found)
{
    found.clear();
    forEachField(o, [&](FieldCollision* field) {
        if (!field->fieldPris())
            return;
        for (Case* c : field->casesRef())
            if (c != nullptr && !c->move_okay(o))
                found.push_back(c);
    });
}

std::vector<Case*> Grille::pentesCol(Objet* o)
{
    std::vector<Case*> found;
    pentesCol(o, found);
    return found;
}

bool Grille::testCasesListe(Objet* o, const std::vector<Objet*>& liste)
{
    for (Objet* e : liste)
        if (e != nullptr && o->peutToucher(e) && e->getActive() && o->getActive() && o->collision(e))
            return false;
    return true;
}

bool Grille::testCasesListe(Objet* o, const std::vector<Case*>& liste)
{
    for (Case* c : liste)
        if (c != nullptr && !c->move_okay(o))
            return false;
    return true;
}

bool Grille::placeLibre(Objet* o, const Objet* sauf)
{
    if (o == nullptr || m_editeur)
        return true;
    bool libre = true;
    forEachField(o, [&](FieldCollision* field) {
        if (!libre)
            return;
        if (field->fieldPris())
            for (Case* c : field->casesRef())
                if (c != nullptr && !c->move_okay(o)) {
                    libre = false;
                    return;
                }
        for (Objet* e : field->insts())
            if (e != nullptr && e != sauf && o->peutToucher(e) && e->getActive() && o->getActive() &&
                e->getBlock() && o->collision(e)) {
                libre = false;
                return;
            }
    });
    return libre;
}

bool Grille::degager(Objet* o, const Objet* sauf)
{
    if (o == nullptr || placeLibre(o, sauf))
        return true;
    const Vector3D spot = o->getPos();
    if (!std::isfinite(spot.X) || !std::isfinite(spot.Y) || !std::isfinite(spot.Z))
        return true;
    // Rings of growing radius around the spot, each looked at on the ground's
    // height and a little above it (the ground may rise there); a place up in
    // the air is fine, the object falls from it.
    constexpr double kPasRayon = 0.25;
    constexpr double kRayonMax = 8;
    constexpr double kPasHauteur = 0.3;
    constexpr int kHauteurs = 6;
    constexpr double kArc = 0.35;
    const double pi = std::acos(-1.0);
    for (double r = kPasRayon; r <= kRayonMax + 1e-9; r += kPasRayon)
        for (int h = 0; h < kHauteurs; ++h) {
            const int n = std::max(8, static_cast<int>(std::ceil(2 * pi * r / kArc)));
            for (int k = 0; k < n; ++k) {
                const double a = 2 * pi * k / n;
                o->setPos(spot + Vector3D(r * std::cos(a), r * std::sin(a), h * kPasHauteur));
                if (placeLibre(o, sauf))
                    return false;
            }
        }
    // Walled in all round: above whatever holds it.
    for (double dz = kPasHauteur; dz <= 50; dz += kPasHauteur) {
        o->setPos(spot + Vector3D(0, 0, dz));
        if (placeLibre(o, sauf))
            return false;
    }
    o->setPos(spot);
    return false;
}

// ---------------------------------------------------------------------------
// Movement

namespace {

constexpr double kMarche = 0.3;          // how far a blocked mover looks up for a step
constexpr double kPasFin = kMarche * 0.1; // the fine step of the step-up
constexpr int kMaxFineSteps = 10;        // the step-up looks at most kMarche below the obstacle
constexpr double kRebond = -0.5;
constexpr double kEnLAir = 0.05;
constexpr double kDegre = 3.14159265358979323846 / 180.0;

void axisStep(Objet* o, int axis, int sign)
{
    o->applyMove(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
}

// One step forward on one axis; what it moved the object by.
Vector3D stepForward(Objet* o, int axis)
{
    const Vector3D from = o->getPos();
    axisStep(o, axis, 1);
    return o->getPos() - from;
}

// Takes back a step by undoing the displacement it made. The same step made
// again with the sign turned is not always the way back: the contact rules run
// by the test may have changed how the object moves (a hero that touches a
// ledge holds it from then on, and a step on a ledge goes up the wall, not
// into it).
void stepBack(Objet* o, const Vector3D& made)
{
    o->deplacerB(-made.X, -made.Y, -made.Z);
}

} // namespace

void Grille::applyMove(Objet* o, bool tous)
{
    if (o == nullptr)
        return;
    const Vector3D start = o->getPos();
    testCasesAutour(o);

    const bool driven = (o->getPhysik() && !o->getFly()) || tous;
    if (driven) {
        const bool strongest = o->getStrongest();
        // The strongest margin is put on and taken off by value, so the size
        // comes back exactly.
        const Vector3D size = o->getTaille();
        const Vector3D grown = size + Vector3D(0, 0, 0.05);
        if (strongest)
            o->setTaille(grown);

        for (int axis = 0; axis < 2; ++axis) {
            const bool logs = axis == 0;
            const Vector3D made = stepForward(o, axis);
            // Only the strongest uses the objects it now touches (to push them).
            std::vector<Objet*>& touched = m_touches;
            if (strongest)
                objCol(o, true, touched);
            else
                touched.clear();
            const bool blocked = o->getBlock() && !testCasesAutour(o) && o->getPhysik();
            if (!blocked)
                continue;
            if (logs && o->getGenre() == Objet::Genre::LDC)
                std::cerr << o->getType() << " is strongest!" << std::endl;
            if (strongest) {
                if (logs)
                    std::cerr << o->getType() << " is strongest3!" << std::endl;
                const Vector3D now = o->getPos();
                const Vector3D d = axis == 0 ? Vector3D(now.X - start.X, 0, 0) : Vector3D(0, now.Y - start.Y, 0);
                std::vector<Objet*> pushed;
                for (Objet* e : touched) {
                    if (!e->getPhysik())
                        continue;
                    if (logs)
                        std::cerr << "modif " << o->getType() << std::endl;
                    const bool seen = std::any_of(pushed.begin(), pushed.end(),
                                                  [&](const Objet* p) { return p->getId() == e->getId(); });
                    if (seen)
                        continue;
                    e->setPos(e->getPos() + d);
                    pushed.push_back(e);
                }
                o->setTaille(size);
                if (!testCasesAutour(o)) {
                    if (logs)
                        std::cerr << "abandon" << o->getType() << std::endl;
                    for (Objet* e : pushed)
                        e->setPos(e->getPos() - d);
                    stepBack(o, made);
                }
                o->setTaille(grown);
                continue;
            }
            // Step-up. A monster barrier does not block the hero, so it is
            // not among the blocking objects; but a monster that it refuses
            // finds no step in it either, or the monster would rise through
            // it a fine step at a time and come out on the other side.
            double adjustValue = 0;
            o->deplacerB(0, 0, kMarche);
            const bool above = toucheBloquant(o) || toucheBarriere(o);
            if (o->getMov() || above) {
                o->deplacerB(0, 0, -kMarche);
                stepBack(o, made);
            } else {
                adjustValue += kPasFin;
                o->deplacerB(0, 0, -kMarche);
                // The obstacle is normally still there and the loop stops at
                // once; if the contact rules took it away, look no further
                // than one step below and stay at the height of the step.
                int lowered = 0;
                while (testCasesAutour(o)) {
                    if (lowered == kMaxFineSteps) {
                        o->deplacerB(0, 0, lowered * kPasFin - kPasFin);
                        break;
                    }
                    adjustValue += kPasFin;
                    o->deplacerB(0, 0, -kPasFin);
                    ++lowered;
                }
                o->deplacerB(0, 0, kPasFin);
            }
            if (adjustValue == 0) {
                Vector3D v = o->getVelocity();
                (axis == 0 ? v.X : v.Y) *= kRebond;
                o->setVelocity(v);
            }
        }

        if (strongest)
            o->setTaille(size);

        if (o->getPhysik() && !strongest) {
            if (std::fabs(o->getVit().Z) > kEnLAir)
                o->m_inair = true;
            if (!o->m_inwater && !o->getAggripe())
                o->applyGravity();
            const Vector3D made = stepForward(o, 2);
            if (o->getBlock() && !testCasesAutour(o)) {
                stepBack(o, made);
                // A hero who lands while holding a ledge lets go and steps back
                // from the wall; never into whatever stands behind him.
                const Vector3D pose = o->getPos();
                o->atterir("terre");
                o->setVZ(0);
                if (o->getPos() != pose && !testCasesAutour(o))
                    o->setPos(pose);
                glisserDesMonstres(o);
            } else if (o->getVit().Z != 0) {
                o->rotate();
            }
            ledge(o);
            fall(o);
        } else if (strongest) {
            const Vector3D made = stepForward(o, 2);
            std::vector<Objet*>& touched = m_touches;
            objCol(o, true, touched);
            if (o->getBlock() && !testCasesAutour(o) && o->getPhysik()) {
                const Vector3D d(0, 0, o->getPos().Z - start.Z);
                std::vector<Objet*> moved;
                for (Objet* e : touched)
                    if (e->getPhysik()) {
                        e->setPos(e->getPos() + d);
                        moved.push_back(e);
                    }
                if (!moved.empty() && !testCasesAutour(o)) {
                    for (Objet* e : moved)
                        e->setPos(e->getPos() - d);
                    stepBack(o, made);
                } else if (moved.empty()) {
                    stepBack(o, made);
                }
            }
        } else {
            axisStep(o, 2, 1);
        }
    } else {
        const double Vector3D::*axes[3] = {&Vector3D::X, &Vector3D::Y, &Vector3D::Z};
        for (int axis = 0; axis < 3; ++axis) {
            axisStep(o, axis, 1);
            if (o->getPos().*axes[axis] < 0 && !klm)
                axisStep(o, axis, -1);
        }
    }

    if (o->getMov() && !o->getFly())
        o->setNextMove(0);

    if (o->m_teleporte) {
        o->m_teleporte = false;
        degager(o);
    }

    o->lastAddInstance.couler();
    if (!m_rangementDiffere && o->lastAddInstance.timePast() > 200) {
        o->lastAddInstance.reset();
        addInst(o);
    }
}

// A hero is no one to stand on a monster, nor a monster on a hero: a hero
// who lands on top of a monster slides off its back, away from its middle,
// and falls beside it; a monster that lands on a hero's head (the king's
// leap, a hop) slides off him the same way. Where the monster has no room
// to slide, the hero under it is pushed out instead, so that he is never
// pinned under it.
void Grille::glisserDesMonstres(Objet* o)
{
    const auto monstre = [](Objet::Genre g) { return g == Objet::Genre::Monstre || g == Objet::Genre::Kingslime; };
    const bool heros = o->getGenre() == Objet::Genre::Heros;
    if (!heros && !monstre(o->getGenre()))
        return;
    constexpr double kSonde = 0.05;
    constexpr double kGlisse = 0.15;
    // The blocking objects of the other side that o touches just below it,
    // in the order objCol lists them. A monster asks only the heroes of its
    // buckets: in a crowd of monsters on one spot, each landing monster
    // testing every other would cost the square of the crowd.
    o->deplacerB(0, 0, -kSonde);
    m_touches.clear();
    const auto tester = [&](Objet* e) {
        if (e != nullptr && o->peutToucher(e) && e->getActive() && o->getActive() && e->getBlock() &&
            o->collision(e))
            m_touches.push_back(e);
    };
    forEachField(o, [&](FieldCollision* field) {
        if (!heros) {
            for (Objet* e : field->heros())
                tester(e);
            return;
        }
        for (Objet* e : field->insts())
            if (e != nullptr && monstre(e->getGenre()))
                tester(e);
    });
    o->deplacerB(0, 0, kSonde);
    const Vector3D p = o->getPos();
    for (Objet* e : m_touches) {
        const Vector3D m = e->getPos();
        if (p.Z < m.Z + e->getTaille().Z)
            continue;
        Vector3D loin(p.X - m.X, p.Y - m.Y, 0);
        loin = loin.length() < 1e-6 ? Vector3D(1, 0, 0) : loin / loin.length();
        const Vector3D pas = loin * (kGlisse * o->getFt());
        o->deplacerB(pas.X, pas.Y, 0);
        if (placeLibre(o))
            return;
        o->deplacerB(-pas.X, -pas.Y, 0);
        if (!heros) {
            e->deplacerB(-pas.X, -pas.Y, 0);
            if (!placeLibre(e))
                e->deplacerB(pas.X, pas.Y, 0);
        }
        return;
    }
}

void Grille::ledge(Objet* o)
{
    if (o->getGenre() != Objet::Genre::Heros || o->getFly() || !o->specificBool(17, nullptr))
        return;
    const Vector3D dir = o->getDir();
    const bool* moves = o->getNextMove();
    if (moves[3]) {
        o->deplacerB(0, 0, -0.1);
        const bool sol = !testCasesAutour(o);
        o->deplacerB(0, 0, 0.1);
        if (sol) {
            // Letting go backs the hero off the wall, unless something stands
            // right behind him.
            o->setAggripe(false);
            const Vector3D recul = Vector3D(dir.X, dir.Y, 0) / 5.0;
            o->setPos(o->getPos() - recul);
            if (!testCasesAutour(o))
                o->setPos(o->getPos() + recul);
        }
    } else if (moves[2]) {
        // The hero hauls himself up facing the way the ledge turned him, which
        // the view makes his direction from the next frame on (in the frame
        // he takes hold his direction is still the one he walked in): the
        // room is looked for where the climb will put him.
        const double cap = o->getRZ() * kDegre;
        const Vector3D probe(-std::cos(cap), -std::sin(cap), 3.3 * o->getTaille().Z);
        o->deplacerB(probe.X, probe.Y, probe.Z);
        if (testCasesAutour(o)) {
            o->freez(true);
            o->setAggripe(true);
        }
        o->deplacerB(-probe.X, -probe.Y, -probe.Z);
    }
}

void Grille::fall(Objet* o)
{
    if (o->getGenre() == Objet::Genre::Heros) {
        if (o->getPos().Z < -10) {
            o->respawn();
            auto notice = std::make_unique<Info>();
            notice->texte.push_back("rezCam");
            m_infos.push_back(notice.get());
            m_ownInfos.push_back(std::move(notice));
        }
    } else if (o->getPhysik() && o->getPos().Z < 0 && o->getVie() > 0) {
        o->perdreVie(o->getVie());
    }
}

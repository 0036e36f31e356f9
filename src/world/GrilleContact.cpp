// Objects on the grid: the collision buckets they are listed in, the contact
// tests, movement with its step-up and ledges, falls, and the camera's collision.

#include "world/Grille.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "world/Camera.h"
#include "world/FieldCollision.h"
#include "world/Objet.h"

template <class F>
void Grille::forEachField(Objet* o, F&& f) const
{
    if (o == nullptr || m_field_collision.empty())
        return;
    coord from, to;
    fieldRange(o->getPos(), o->getTaille(), from, to);
    for (int i = from.x; i <= to.x; ++i)
        for (int j = from.y; j <= to.y; ++j)
            for (int k = from.z; k <= to.z; ++k)
                if (FieldCollision* field = getField(i, j, k))
                    f(field);
}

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

// ---------------------------------------------------------------------------
// Camera collision

// The stepped walk of the camera's probe out from the followed object at the
// camera's present angles: returns the last free distance, and whether the
// walk met something (the distance then is just in front of it).
double Grille::sonderCam(Camera* cam, bool& bute, bool fine)
{
    const double pas = 0.5;
    const double petitPas = 0.1;
    // The player's own pitch is walked with the probe that keeps the eye well
    // away from every face (it reaches 0.75 above the eye); a pitch the pass
    // tries in its place, with a small one around the eye, which finds the
    // way back under a ledge just above the hero's head.
    const Vector3D grosse = fine ? Vector3D(0.25, 0.25, 0.25) : Vector3D(1, 1, 1);
    const Vector3D petite = fine ? Vector3D(0.2, 0.2, 0.2) : Vector3D(0.4, 0.4, 0.45);
    const Vector3D sousOeil(0, 0, fine ? -0.2 : -0.15);
    const double maximum = cam->getDistanceMax();

    cam->setDistance(0);
    cam->avancer(-pas);
    cam->iniPos();

    // The probe passes through heroes and monsters (type "camera").
    Objet simul;
    simul.setType("camera");
    simul.setTaille(grosse);
    simul.setPos(cam->getPos() + sousOeil);
    bool col = false;
    bool yacol = false;
    double dis_cours = pas;
    int rq = 0;
    cam->avancer(pas);

    while (cam->getDistance() < maximum && !col && rq < maximum / pas + 3) {
        ++rq;
        cam->avancer(-pas);
        cam->iniPos();
        simul.setPos(cam->getPos() + sousOeil);
        std::vector<Objet*>& objcols = m_touches;
        std::vector<Case*>& pentescols = m_pentes;
        objCol(&simul, true, objcols);
        pentesCol(&simul, pentescols);
        if (objcols.empty() && pentescols.empty()) {
            dis_cours = cam->getDistance();
            continue;
        }
        // Something is in the way: back one coarse step, then walk out finely.
        int gorq = 0;
        simul.setTaille(petite);
        cam->avancer(pas);
        const double saveDist = cam->getDistance();
        while (!yacol && gorq <= 44 && cam->getDistance() < maximum) {
            ++gorq;
            cam->avancer(-petitPas);
            cam->iniPos();
            simul.setPos(cam->getPos() + sousOeil);
            if (!testCasesListe(&simul, objcols) || !testCasesListe(&simul, pentescols))
                yacol = true;
            else
                dis_cours = cam->getDistance();
        }
        if (yacol) {
            col = true;
        } else {
            dis_cours = saveDist;
            cam->setDistance(saveDist);
        }
    }
    findAndDeleteObj(&simul);
    bute = col && yacol;
    return dis_cours;
}

// Where the eye settles at the camera's present angles once it has backed
// out as far as it may: the walk's distance, or the maximum, kept short of
// the solids on the line.
double Grille::distanceLibre(Camera* cam, double dis_cours, bool bute)
{
    const double maximum = cam->getDistanceMax();
    cam->setDistance(bute ? std::min(dis_cours + 0.1, maximum) : maximum);
    cam->iniPos();
    return std::min(cam->getDistance(), limiteSolides(cam));
}

// How the view from the present angles (yaw and pitch of the eye) stands:
// where the probe's walk out stopped, and how far back the followed object
// is still seen whole (its body in the picture, no solid or terrain hiding
// any of it).
struct Grille::VueCam
{
    bool sert = false;
    double dis_cours = 0;
    bool bute = false;
    double plafond = 0;
};

// Whether from the present angles the followed object is seen whole with the
// eye as far back as the way lets it. The player's own pitch (incline false)
// is walked with the coarse probe, and a view from low enough below that
// the body is never whole is left as the player turned it; a pitch the pass
// tries in its place is walked with the fine one, the exact line tests, cheap,
// coming first. Where the body is hidden from the eye backed out that far
// but not from nearer, the eye stays at the nearest distance it is whole from.
Grille::VueCam Grille::evaluerVue(Camera* cam, bool incline, bool complete)
{
    VueCam v;
    const double maximum = cam->getDistanceMax();
    const double entiere = cam->distanceVueEntiere(cam->getBetaVue());
    v.plafond = maximum;
    const auto visibleA = [&](double d) {
        cam->setDistance(d);
        cam->iniPos();
        return corpsVisible(cam);
    };
    bool possible = true;
    if (incline) {
        possible = entiere <= maximum;
        if (possible) {
            cam->setDistance(entiere);
            cam->iniPos();
            possible = limiteSolides(cam) >= entiere - 1e-9 && corpsVisible(cam);
        }
        if (!possible && !complete)
            return v;
    }
    v.dis_cours = sonderCam(cam, v.bute, incline);
    if (!possible)
        return v;
    if (!incline && entiere > maximum) {
        v.sert = true;
        return v;
    }
    const double libre = distanceLibre(cam, v.dis_cours, v.bute);
    if (libre < entiere - 1e-9)
        return v;
    if (visibleA(libre)) {
        v.sert = true;
    } else if (incline || (entiere < libre - 1e-9 && visibleA(entiere))) {
        v.sert = true;
        v.plafond = entiere;
    }
    return v;
}

// When the way back from the player's pitch is so short that the followed
// object would not be seen whole (under a ledge, a tree or a wall right
// behind it the head alone filled the view), or a solid or the terrain's
// edge hides his body from the eye (backed against a rise, the eye up on it
// saw his head over its edge), the eye goes to a pitch from which he is
// whole: the player's as soon as it serves, else the one nearest to where
// the view stands, so that the view keeps one height while he turns. Where
// no pitch at the player's yaw serves (his back to a tree's trunk, its
// leaves just over his head), the eye turns round him to the nearest yaw
// from which one does, and goes back to the player's as soon as his serves
// again. The mouse turns the view at once; the pass turns it, in yaw and in
// pitch, no faster than Camera::kAllureTour degrees a 15 ms step, so that
// the view never jumps. With no yaw that serves it goes back to the
// player's pitch and yaw. The player's pitch is kept for his aim; his moves
// follow the view's yaw (Camera::iniPos).
void Grille::adjustCam(Camera* cam, double ft)
{
    if (cam == nullptr || cam->getCible() == nullptr)
        return;
    const double petitPas = 0.1;
    const double dis_ini = cam->getDistance();
    const double maximum = cam->getDistanceMax();
    const double ecartAvant = cam->getEcartVue();
    const bool suite = cam->vueRetenue();
    const double beta = cam->getBeta();
    // Where the view stood, turned since by the mouse as far as it turned.
    const double betaAvant = suite ? cam->betaVueRetenue() : beta;

    // The pitches tried in place of the player's look level or from above
    // (from below, the eye would go under the floor), in steps of kEcart
    // from his, up to kBetaHaut. From higher than 50 degrees, close to him
    // as the scenery that sent the eye there keeps it, the picture is the
    // top of his head and shoulders (a tower's wall, a ledge right above
    // him): the view turns round him instead. Where it is a monster's body
    // that stands between him and the eye in the open (the king slime), the
    // view may rise up to 80, over it, instead of swinging round him at each
    // hop; not under a ledge right above his head (within kPlafond of it,
    // straight up), where it would look at the top of his head.
    constexpr double kBetaBas = 0, kEcart = 10, kPlafond = 3;
    const bool monstre = [&] {
        cam->libererBetaVue();
        cam->setEcartVue(0);
        cam->setDistance(maximum);
        cam->iniPos();
        return limiteSolides(cam, true) < limiteSolides(cam, false) - 1e-9;
    }();
    const bool plafond = monstre && [&] {
        cam->setBetaVue(89);
        cam->setDistance(kPlafond);
        cam->iniPos();
        bool b = false;
        const double d = sonderCam(cam, b, true);
        const double haut = std::min(b ? d : kPlafond, limiteSolides(cam));
        cam->libererBetaVue();
        return haut < kPlafond - 1e-9;
    }();
    const double kBetaHaut = monstre && !plafond ? 80 : 50;
    std::vector<double> pitches;
    for (int k = -static_cast<int>(std::ceil((beta - kBetaBas) / kEcart)); beta + k * kEcart <= kBetaHaut; ++k)
        if (beta + k * kEcart >= kBetaBas)
            pitches.push_back(beta + k * kEcart);
    std::stable_sort(pitches.begin(), pitches.end(), [&](double a, double b) {
        return std::fabs(a - betaAvant) < std::fabs(b - betaAvant) - 1e-9;
    });

    // Whether from the yaw turned by `ecart` from the player's the followed
    // object is seen whole, at the player's pitch or the one tried first that
    // serves; the eye is left at that pitch.
    const auto sert = [&](double ecart) {
        cam->libererBetaVue();
        cam->setEcartVue(ecart);
        if (evaluerVue(cam, false, false).sert)
            return true;
        for (const double b : pitches) {
            cam->setBetaVue(b);
            if (evaluerVue(cam, true, false).sert)
                return true;
        }
        cam->libererBetaVue();
        return false;
    };

    // The view it goes to: the player's yaw when it serves; else the yaw the
    // view stands at while it serves; else, of the yaws every kEcartLacet
    // from the player's, the nearest to the view's that does (on the side
    // the view stands, of two as near).
    constexpr double kEcartLacet = 20;
    std::vector<double> lacets;
    for (int k = 1; k * kEcartLacet <= 180; ++k)
        for (const double sens : {1.0, -1.0})
            if (k * kEcartLacet < 180 || sens > 0)
                lacets.push_back(sens * k * kEcartLacet);
    const double cote = ecartAvant < 0 ? -1 : 1;
    const auto ecartA = [&](double e) { return std::fabs(std::remainder(e - ecartAvant, 360.0)); };
    std::stable_sort(lacets.begin(), lacets.end(), [&](double a, double b) {
        if (std::fabs(ecartA(a) - ecartA(b)) > 1e-9)
            return ecartA(a) < ecartA(b);
        return a * cote > b * cote;
    });
    double cible = 0;
    bool trouve = sert(0);
    if (!trouve && suite && std::fabs(ecartAvant) > 1e-9 && sert(ecartAvant)) {
        trouve = true;
        cible = ecartAvant;
    }
    for (std::size_t i = 0; !trouve && i < lacets.size(); ++i)
        if (sert(lacets[i])) {
            trouve = true;
            cible = lacets[i];
        }
    double cibleBeta = trouve ? cam->getBetaVue() : beta;
    // The mouse turns the view at once, as far as it turned, and no
    // further (the picture turns as the mouse did, whichever heading the
    // view had swung to); the view then goes round to that yaw and pitch at
    // its own pace. On a map's first frame it stands there at once.
    double ecart = cible;
    double betaVue = cibleBeta;
    if (suite) {
        const double pas = Camera::kAllureTour * std::max(ft, 0.0);
        ecart = std::remainder(ecartAvant + std::clamp(std::remainder(cible - ecartAvant, 360.0), -pas, pas), 360.0);
        // On its way round, the view takes the height from which he is
        // seen whole where it passes, if there is one.
        if (std::fabs(std::remainder(ecart - cible, 360.0)) > 1e-9 && sert(ecart))
            cibleBeta = cam->getBetaVue();
        // A view the player turned may take its height at once as far as
        // he turned it: a pitch kept from the old heading would put the eye
        // close behind what the new one looks past.
        const double pasHaut = pas + cam->tourJoueur();
        betaVue = std::clamp(betaAvant + std::clamp(cibleBeta - betaAvant, -pasHaut, pasHaut), -89.0, 89.0);
    }
    cam->setEcartVue(ecart);
    const bool incline = std::fabs(betaVue - beta) > 1e-9;
    if (incline)
        cam->setBetaVue(betaVue);
    else
        cam->libererBetaVue();
    const VueCam vue = evaluerVue(cam, incline, true);
    const bool bute = vue.bute;
    const double dis_cours = vue.dis_cours;

    // Where the eye settles at this view, and how far back the followed
    // object is seen whole from it.
    const double libre = std::min(bute ? std::min(dis_cours + petitPas, maximum) : maximum, vue.plafond);
    double d = std::min(dis_ini + petitPas * std::max(ft, 0.0), libre);
    if (bute && dis_ini > dis_cours)
        d = libre;
    // A view that turned (the player's mouse, or a pitch or yaw the pass took
    // or gave back) starts no nearer than where the followed object is seen
    // whole, when the way lets it: the distance kept was the old view's.
    const double vueEntiereDistance = cam->distanceVueEntiere(cam->getBetaVue());
    if (cam->vueTournee() && vueEntiereDistance <= maximum)
        d = std::max(d, std::min(vueEntiereDistance, libre));
    cam->setDistance(d);
    cam->avancer(0);
    cam->iniPos();
    garderHorsDesSolides(cam);
    cam->retenirVue();
}

namespace {

// How far along the ray from a (direction u, a unit vector) the ray enters
// the box lo..hi; 0 when a lies inside it, negative when it misses it.
double entreeDansBoite(const Vector3D& a, const Vector3D& u, const Vector3D& lo, const Vector3D& hi)
{
    double entree = 0;
    double sortie = 1e30;
    const double Vector3D::*axes[3] = {&Vector3D::X, &Vector3D::Y, &Vector3D::Z};
    for (const auto axe : axes) {
        const double p = a.*axe, d = u.*axe, bas = lo.*axe, haut = hi.*axe;
        if (std::fabs(d) < 1e-12) {
            if (p <= bas || p >= haut)
                return -1;
            continue;
        }
        double t0 = (bas - p) / d, t1 = (haut - p) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        entree = std::max(entree, t0);
        sortie = std::min(sortie, t1);
        if (entree >= sortie)
            return -1;
    }
    return entree;
}

// Whether e hides what lies behind it as its collision box does (a living
// monster's body only when corps is set).
bool cacheLaVue(Objet* e, const Objet* cible, bool corps)
{
    if (e == nullptr || e == cible || !e->getActive())
        return false;
    // A tree's leaves are a drawn cone that the hero walks under, not a
    // solid; an eye inside them sees nothing but leaves all the same.
    if (e->getGenre() == Objet::Genre::Cone)
        return e->getDessin();
    if (!e->getBlock())
        return false;
    switch (e->getGenre()) {
    case Objet::Genre::Monstre:
    case Objet::Genre::Kingslime:
        return corps && e->getVie() > 0;
    case Objet::Genre::Block:
        return e->getDessin() && !e->specificBool(2);
    case Objet::Genre::Porte:
    case Objet::Genre::Well:
        return e->getDessin();
    default:
        return false;
    }
}

// Whether the segment from a to b passes through the upright cone drawn for
// e (base centred at its position, radius its x half-size, height twice its
// z half-size), sampled every 5 cm.
bool traverseCone(const Objet* e, const Vector3D& a, const Vector3D& b)
{
    const Vector3D p = e->getPos(), t = e->getTaille();
    const double h = 2 * t.Z;
    if (t.X <= 0 || h <= 0)
        return false;
    const Vector3D ab = b - a;
    const int n = std::max(1, static_cast<int>(std::ceil(ab.length() / 0.05)));
    for (int i = 1; i < n; ++i) {
        const Vector3D q = a + ab * (static_cast<double>(i) / n);
        const double z = q.Z - p.Z;
        if (z < 0 || z > h)
            continue;
        if (std::hypot(q.X - p.X, q.Y - p.Y) <= t.X * (1 - z / h))
            return true;
    }
    return false;
}

} // namespace

// The walk above steps its probe along the line in fixed steps, and a probe
// that already touches something at its first step, or a thin slab such as
// a ledge that falls between two steps, or a block beside whose edge a step
// lands, lets the eye end up behind the solid or inside it: the picture is
// then the solid's face, not the hero. So the line from the hero's head to
// the eye is also tested exactly against every solid drawn box on it (blocks
// and ledges, doors, wells), against the body of every living monster, small
// as a slime or big as the king (from inside a body the view is nothing but
// the body: a slime beside a dead hero in the Cave's pit turned the whole
// picture green; the walk's probe passes through characters), and against
// every drawn cone (a tree's leaves, which the hero walks under, fill the
// view as a body does). The eye is kept short of where the line enters the
// first of them; from there it backs out again by 0.1 per frame once the way
// is clear. Rotated blocks are not their box and
// are left to the walk, and so are composites, slopes and rocks.
void Grille::garderHorsDesSolides(Camera* cam)
{
    const double limite = limiteSolides(cam);
    if (limite >= cam->getDistance())
        return;
    cam->setDistance(limite);
    cam->avancer(0);
    cam->iniPos();
}

double Grille::limiteSolides(Camera* cam, bool corps)
{
    constexpr double kMarge = 0.4;     // the probe's half-width
    constexpr double kMargeBoite = 0.1;
    const Vector3D tete = cam->getTarget();
    Vector3D u = cam->getPos() - tete;
    const double distance = u.length();
    if (distance < 1e-9)
        return cam->getDistance();
    u = u / distance;
    const Vector3D oeil = cam->getPos();

    // The buckets around the line from the head to the eye.
    Objet ligne;
    ligne.setType("camera");
    const Vector3D lo(std::min(tete.X, oeil.X), std::min(tete.Y, oeil.Y), std::min(tete.Z, oeil.Z));
    const Vector3D hi(std::max(tete.X, oeil.X), std::max(tete.Y, oeil.Y), std::max(tete.Z, oeil.Z));
    ligne.setTaille((hi - lo) / 2 + Vector3D(kMarge, kMarge, kMarge));
    ligne.setPos(Vector3D((lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2, lo.Z - kMarge));

    const auto cache = [&](Objet* e) { return cacheLaVue(e, cam->getCible(), corps); };

    double limite = distance;
    std::vector<std::pair<Vector3D, Vector3D>> dessinees;
    forEachField(&ligne, [&](FieldCollision* field) {
        for (Objet* e : field->insts()) {
            if (!cache(e))
                continue;
            const Vector3D t = e->getTailleCol();
            const Vector3D p = e->getPos();
            double entree =
                entreeDansBoite(tete, u, Vector3D(p.X - t.X, p.Y - t.Y, p.Z), Vector3D(p.X + t.X, p.Y + t.Y, p.Z + 2 * t.Z));
            // What is drawn past the box (a gate's posts) hides the hero too.
            dessinees.clear();
            e->boitesDessinees(dessinees);
            for (const auto& b : dessinees) {
                const double d = entreeDansBoite(tete, u, b.first, b.second);
                if (d > 0 && (entree <= 0 || d < entree))
                    entree = d;
            }
            // A head inside a solid box (a hero hanging from a ledge) leaves
            // it to the walk: from there no eye on the line sees past it.
            const bool corps = e->getGenre() == Objet::Genre::Monstre || e->getGenre() == Objet::Genre::Kingslime;
            // A body is kept a probe's width away; a box, drawn with flat
            // faces that the near plane cannot cut at that distance, a tenth.
            const double marge = corps ? kMarge : kMargeBoite;
            if ((entree > 0 || (corps && entree == 0)) && entree - marge < limite)
                limite = entree - marge;
        }
    });
    return limite < distance ? limite : cam->getDistance();
}

// Whether the segment from a to b crosses the surface of a terrain cell,
// sampled every 5 cm: two samples in one cell's square on either side of
// its surface.
bool Grille::terrainEntre(const Vector3D& a, const Vector3D& b) const
{
    const Vector3D ab = b - a;
    const int n = std::max(1, static_cast<int>(std::ceil(ab.length() / 0.05)));
    Vector3D avant = a;
    for (int i = 1; i <= n; ++i) {
        const Vector3D q = a + ab * (static_cast<double>(i) / n);
        const int x = static_cast<int>(std::lround(q.X)), y = static_cast<int>(std::lround(q.Y));
        const int bas = static_cast<int>(std::floor(std::min(avant.Z, q.Z))) - 1;
        const int haut = static_cast<int>(std::floor(std::max(avant.Z, q.Z)));
        for (int z = std::max(bas, 0); z <= haut; ++z) {
            Case* c = getCase(x, y, z);
            if (c == nullptr || c->getSorte() == 0 || !isListed(x, y, z) || c->aCote(q))
                continue;
            const double dessous = avant.Z - c->posToZ(avant).z, ici = q.Z - c->posToZ(q).z;
            if ((dessous > 1e-6 && ici < -1e-6) || (dessous < -1e-6 && ici > 1e-6))
                return true;
        }
        avant = q;
    }
    return false;
}

// Whether the followed object's body is in sight from the eye: the lines
// from the eye to its feet, knees, middle, shoulders and the top of its
// head, inside its box and across the view, meet no drawn solid box (nor
// what an object draws past it), no drawn cone and no terrain surface.
// (Characters stand in front of him only for a moment: they are left to the
// line from his head.)
bool Grille::corpsVisible(Camera* cam)
{
    Objet* cible = cam->getCible();
    const Vector3D oeil = cam->getPos();
    const Vector3D p = cible->getPos(), t = cible->getTaille();
    const double H = 2 * t.Z, r = 0.6 * std::min(t.X, t.Y);
    Vector3D droite(p.Y - oeil.Y, oeil.X - p.X, 0);
    const double l = std::hypot(droite.X, droite.Y);
    droite = l > 1e-9 ? droite / l : Vector3D(1, 0, 0);
    const Vector3D points[] = {
        p + Vector3D(0, 0, 0.1),          p + droite * r + Vector3D(0, 0, 0.3 * H),
        p - droite * r + Vector3D(0, 0, 0.3 * H), p + Vector3D(0, 0, 0.5 * H),
        p + droite * r + Vector3D(0, 0, 0.75 * H), p - droite * r + Vector3D(0, 0, 0.75 * H),
        p + Vector3D(0, 0, 0.95 * H),
    };

    // What stands in the buckets around the eye and the body.
    Objet zone;
    zone.setType("camera");
    const Vector3D lo(std::min(oeil.X, p.X - t.X), std::min(oeil.Y, p.Y - t.Y), std::min(oeil.Z, p.Z));
    const Vector3D hi(std::max(oeil.X, p.X + t.X), std::max(oeil.Y, p.Y + t.Y), std::max(oeil.Z, p.Z + H));
    zone.setTaille((hi - lo) / 2 + Vector3D(0.1, 0.1, 0.1));
    zone.setPos(Vector3D((lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2, lo.Z - 0.1));
    std::vector<Objet*>& autour = m_touches;
    autour.clear();
    forEachField(&zone, [&](FieldCollision* field) {
        for (Objet* e : field->insts())
            if (cacheLaVue(e, cible, false) && std::find(autour.begin(), autour.end(), e) == autour.end())
                autour.push_back(e);
    });
    std::vector<std::pair<Vector3D, Vector3D>> boites, dessinees;
    std::vector<const Objet*> cones;
    for (Objet* e : autour) {
        if (e->getGenre() == Objet::Genre::Cone) {
            cones.push_back(e);
            continue;
        }
        const Vector3D q = e->getPos(), c = e->getTailleCol();
        boites.emplace_back(Vector3D(q.X - c.X, q.Y - c.Y, q.Z), Vector3D(q.X + c.X, q.Y + c.Y, q.Z + 2 * c.Z));
        dessinees.clear();
        e->boitesDessinees(dessinees);
        boites.insert(boites.end(), dessinees.begin(), dessinees.end());
    }

    for (const Vector3D& point : points) {
        Vector3D u = point - oeil;
        const double longueur = u.length();
        if (longueur < 1e-9)
            continue;
        u = u / longueur;
        for (const auto& b : boites) {
            const double entree = entreeDansBoite(oeil, u, b.first, b.second);
            if (entree >= 0 && entree < longueur - 1e-6)
                return false;
        }
        for (const Objet* e : cones)
            if (traverseCone(e, oeil, point))
                return false;
        if (terrainEntre(oeil, point))
            return false;
    }
    return true;
}

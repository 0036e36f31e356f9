// Placing and removing objects and terrain cells at the brush.
#include "editor/Editeur.h"

#include <cmath>
#include <iostream>

#include "engine/Gmodel.h"
#include "world/FTypes.h"
#include "world/MapFile.h"
#include "world/Objet.h"

namespace {

// The model of a per-type default: a mesh, or an MD2 part added to the object.
void donnerMesh(Objet* o, Gmodel* models, const std::string& chemin, double echelle)
{
    // Without models the object still gets its scale, with a null mesh.
    CMesh* m = nullptr;
    if (models != nullptr) {
        models->addMesh(chemin);
        m = models->getMesh(chemin);
    }
    o->setMesh(m, echelle);
}

void donnerMD2(Objet* o, Gmodel* models, const std::string& chemin, double echelle)
{
    if (models == nullptr)
        return;
    models->addMD2(chemin);
    if (md2_model_t* m = models->getMD2(chemin))
        o->addMD2(m, echelle);
}

} // namespace

// Places at the brush: follow gives the position, or the terrain cells when its type is "case",
// and orvane is the template that is copied. The new object first takes the template's settings,
// then its type's defaults, which replace the size and may replace the mesh. Only then is it
// tested against the hero's start, because the test needs the final size.
void Editeur::addObj()
{
    if (follow.getType() == "case") {
        follow.addCases(&grille);
        return;
    }
    if (orvane == nullptr)
        return;
    const Vector3D ici = follow.getPos();
    const std::string type = orvane->getType();
    // A hero is never added here: the ones already in the list are moved, before the object limit
    // is looked at.
    if (type == "heros") {
        for (Objet* o : objets)
            if (o->getType() == "heros")
                o->setPos(ici);
        std::cerr << "editeur: heros moved to " << ici.X << " " << ici.Y << " " << ici.Z << std::endl;
        return;
    }

    // Heroes don't count towards the limit. The test comes before anything is created, so a
    // refusal has nothing to undo.
    if (objetsHorsHeros() >= MapFile::kMaxObjets) {
        avertir("The map holds " + std::to_string(MapFile::kMaxObjets) +
                " objects, as many as the game plays; nothing more is placed.");
        return;
    }

    // The code below relies on addFType appending the new object at the end of objets.
    addFType(type, objets);
    Objet* o = objets.back();
    o->setPos(ici);
    o->setGtexture(gtext);
    o->setTexture(orvane->getTexture());
    o->setType(type);
    o->setTaille(orvane->getTaille());
    // The object keeps its kind's own physics (what its line reads without
    // "p:"), so that it saves as it will read; the brush itself never falls.
    if (orvane->getPhysik())
        o->setPhysik(true);
    o->setDessin(orvane->getDessin());
    o->setFly(true);
    o->setMov(orvane->getMov());
    o->setGmodels(models);
    if (orvane->getMesh() != nullptr)
        o->setMesh(orvane->getMesh(), orvane->getScaleMesh());
    // Registered before the hero test, so a refused object must leave through retirerObjet, which
    // also takes it out of repertoire.
    repertoire.addId(o, 0);

    if (type == "LDC")
        o->specific(orvane->destimap, 1);

    auto journal = [](const char* texte) { std::cerr << texte << std::endl; };
    if (type == "decor") {
        o->setRZ(orvane->getRZ());
    } else if (type == "monstre" || type == "zombie" || type == "npc") {
        donnerMD2(o, models, "data/models/md2/orva-corps.md2", 1.2);
        o->setVie(3);
        o->setTaille(0.5);
    } else if (type == "slime") {
        donnerMesh(o, models, "data/models/slime.obj", 0.5);
        o->setVie(3);
        o->setTaille(0.5);
        journal("slime added");
    } else if (type == "porte") {
        donnerMesh(o, models, "data/models/gate.obj", 1.0);
        o->setTaille(Vector3D(2, 0.5, 1.75));
        journal("gate added");
    } else if (type == "redslime" || type == "kingslime") {
        const double c = type == "redslime" ? 1.5 : 6.0;
        donnerMesh(o, models, "data/models/redslime.obj", type == "redslime" ? 1.5 : 6.0);
        o->setVie(3);
        o->setTaille(c);
        // This size is the one that stays, with Z two thirds of c: 6 x 6 x 4 for a kingslime, 1.5
        // x 1.5 x 1 for a redslime.
        o->setTaille(Vector3D(c, c, c - c / 3));
        journal(type == "redslime" ? "redslime added" : "kingslime added");
    } else if (type == "fish") {
        donnerMesh(o, models, "data/models/fish.obj", 0.25);
        o->setVie(1);
        o->setTaille(0.5);
        journal("fish added");
    } else if (type == "bird") {
        donnerMD2(o, models, "data/models/md2/bird.md2", 0.001);
        o->setVie(2);
        o->setTaille(0.5);
        journal("bird added");
    } else if (type == "angrybird") {
        donnerMD2(o, models, "data/models/md2/angrybird.md2", 0.002);
        o->setVie(2);
        o->setTaille(Vector3D(1, 1, 0.5));
        journal("angrybird added");
    } else if (type == "canon") {
        o->sculpture = "canon";
        o->setVie(2);
        o->setTaille(0.5);
        journal("canon added");
    } else if (type == "switch") {
        o->setRep(&repertoire);
    }

    // Nothing may stand where the hero starts: he would start stuck in it.
    if (surDepartHeros(o)) {
        // This deletes o, so the message after it uses the local copy of the type.
        retirerObjet(objets.size() - 1);
        avertir("The hero starts here: the " + type + " was not placed. Move the brush or the hero first.");
        return;
    }
    std::cerr << "editeur: " << type << " placed at " << ici.X << " " << ici.Y << " " << ici.Z << ", id "
              << o->getId() << std::endl;
    // chainerPoint may delete the object just placed. The log line is therefore written before it,
    // and the branches after it read o only for other types.
    if (type == "target_move" && m_mode_edit == "map")
        chainerPoint();
    // What a placed mechanism needs before it does anything in play.
    if (type == "switch")
        avertir("Switch " + std::to_string(o->getId()) +
                ": pick it and give it a target (\"cible: \", the id of the object it acts on) and a script "
                "(\"params: \").");
    else if (type == "teleporteur")
        avertir("Teleporter " + std::to_string(o->getId()) +
                ": pick it and give it a target (\"cible: \", the id of the object it carries to) or a map "
                "(\"destimap: \").");
}

std::size_t Editeur::objetsHorsHeros() const
{
    std::size_t n = 0;
    for (const Objet* o : objets)
        if (o->getType() != "heros")
            ++n;
    return n;
}

// Tells whether o's box overlaps that of the first hero in the list, in "map" mode only. Rotation
// is not taken into account.
bool Editeur::surDepartHeros(const Objet* o) const
{
    const Objet* heros = nullptr;
    for (const Objet* h : objets)
        if (h->getType() == "heros") {
            heros = h;
            break;
        }
    if (heros == nullptr || o == heros || m_mode_edit != "map")
        return false;
    // Boxes from their base: x and y around the position, z up from it.
    const Vector3D a = heros->getPos(), ta = heros->getTaille();
    // Sizes are half extents. With 0.5 on both sides, boxes whose centres are 1.0 apart in X only
    // touch: 1.0 < 1.0 is false, so the place is allowed.
    const Vector3D b = o->getPos(), tb = o->getTaille();
    return std::fabs(a.X - b.X) < ta.X + tb.X && std::fabs(a.Y - b.Y) < ta.Y + tb.Y && b.Z < a.Z + 2 * ta.Z &&
           a.Z < b.Z + 2 * tb.Z;
}

// Links the path point p, just placed last in objets, to what was there before. q is the object
// placed right before it, and the scan covers the older ones in the brush's cell. In an empty cell
// q leads to p, if q is a point. With points A then B placed, a new point on A's cell makes B lead
// to A and p is removed, which closes the loop.
void Editeur::chainerPoint()
{
    const std::size_t n = objets.size();
    if (n < 2)
        return;
    Objet* p = objets[n - 1];
    Objet* q = objets[n - 2];
    const Vector3D ici = follow.getPos();
    bool yaqq = false;
    long long yatarmov = -1;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        Objet* o = objets[i];
        if (!grille.sameCase(o->getPos(), ici))
            continue;
        yaqq = true;
        if (o->getType() == "target_move") {
            yatarmov = static_cast<long long>(i);
        } else {
            // An object of another kind in the cell takes the new point as its target. Its
            // presence also sets yaqq, so q is not linked to p and a separate path starts here.
            o->setIDc(p->getId());
            o->giveCible(p);
        }
    }
    const bool qPoint = q->getType() == "target_move";
    if (!yaqq && qPoint) {
        q->setIDc(p->getId());
        q->giveCible(p);
    } else if (qPoint && yatarmov >= 0) {
        Objet* r = objets[static_cast<std::size_t>(yatarmov)];
        q->setIDc(r->getId());
        q->giveCible(r);
        // The path is closed onto an existing point: the new point goes again.
        // Only q was linked to r, so nothing points at p.
        retirerObjet(n - 1);
    }
}

// Deletes object i after untying what refers to it. The order matters: targets are cleared while o
// and its id are still registered, then o leaves repertoire, the grid and the list, and is freed
// last. Later objects move down one index, so indices held by a caller are stale afterwards.
void Editeur::retirerObjet(std::size_t i)
{
    if (i >= objets.size())
        return;
    Objet* o = objets[i];
    const unsigned id = o->getId();
    for (Objet* autre : objets) {
        if (autre == o)
            continue;
        if (autre->getCible() == o) {
            autre->giveCible(nullptr);
            // The target is held twice, as a pointer and as an id, and both are cleared; 0 stands
            // for no target.
            autre->setIDc(0);
        } else if (id != 0 && autre->getIdc() == id && repertoire.getObj(id) == o) {
            // Covers a target known only by its id. The lookup makes sure the id really leads to o
            // and not to another object with the same number, so it has to run before delId.
            autre->setIDc(0);
        }
    }
    // The brush's template is not in objets, so the loop above can't reach its target.
    if (orvane != nullptr && orvane->getCible() == o)
        orvane->giveCible(nullptr);
    repertoire.delId(o);
    grille.findAndDeleteObj(o);
    objets.erase(objets.begin() + static_cast<std::ptrdiff_t>(i));
    delete o;
    chosen = 0;
}

// Removes each object whose position equals the brush's, whatever its type, or the terrain cells
// when the brush is a "case".
void Editeur::deleteObj()
{
    if (follow.getType() == "case") {
        follow.delCases(&grille);
        return;
    }
    const Vector3D ici = follow.getPos();
    // i stays put after a removal, because the next object has moved into its place.
    for (std::size_t i = 0; i < objets.size();) {
        if (objets[i]->getPos() == ici)
            retirerObjet(i);
        else
            ++i;
    }
}

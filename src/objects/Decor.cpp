/*
 * Draws a decoration from its MD2 parts or, when it has none, from its mesh, and works out the
 * world box that drawing fills. The box repeats by hand the transforms display gives to OpenGL, so
 * a change to one must be made in the other. The model's own bounds are cached, while the placing
 * is worked out afresh on each call. The rest adds the mesh, its scale and the block flag to the
 * common panel and line.
 */
#include "objects/Decor.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/CFace.h"
#include "engine/CMesh.h"
#include "engine/md2_model_t.h"
#include "objects/Panneau.h"

void Decor::specific(Objet*, int) {}

void Decor::display()
{
    if (m_select)
        displayBox();
    const auto placer = [this] {
        // The position is the middle of the base, so the model's origin goes up by the half-height
        // to the box centre.
        glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
        glRotated(m_rotation.X, 1, 0, 0);
        glRotated(m_rotation.Y, 0, 1, 0);
        glRotated(m_rotation.Z, 0, 0, 1);
    };
    if (emd2.size() > 0) {
        glPushMatrix();
        placer();
        glScaled(scale_mesh, scale_mesh, scale_mesh);
        // Walks while asked to go forward, else stands on its first frame.
        if (nextmove[2])
            emd2.display(10, 90, 1, -1);
        else
            emd2.display(0, 0, 1, -1);
        glPopMatrix();
    } else if (mesh != nullptr) {
        glDisable(GL_CULL_FACE);
        glPushMatrix();
        placer();
        // Only the mesh is turned by m_rz as well; boitesDessinees makes the same distinction.
        glRotated(m_rz, 0, 0, 1);
        glScaled(scale_mesh, scale_mesh, scale_mesh);
        mesh->draw();
        glPopMatrix();
        glEnable(GL_CULL_FACE);
    }
}

namespace {

// Turns p about x (0), y (1) or z (any other axis), the same way round as glRotated: 90 degrees
// about z takes (1, 0, 0) to (0, 1, 0).
Vector3D tourner(const Vector3D& p, int axe, double degres)
{
    const double r = degres * M_PI / 180, c = std::cos(r), s = std::sin(r);
    switch (axe) {
    case 0:
        return Vector3D(p.X, p.Y * c - p.Z * s, p.Y * s + p.Z * c);
    case 1:
        return Vector3D(p.X * c + p.Z * s, p.Y, -p.X * s + p.Z * c);
    default:
        return Vector3D(p.X * c - p.Y * s, p.X * s + p.Y * c, p.Z);
    }
}

// Grows the box lo..hi to take in v. Callers start with lo at 1e30 and hi at -1e30, so the first
// point sets both.
void etendre(Vector3D& lo, Vector3D& hi, const Vector3D& v)
{
    lo = Vector3D(std::min(lo.X, v.X), std::min(lo.Y, v.Y), std::min(lo.Z, v.Z));
    hi = Vector3D(std::max(hi.X, v.X), std::max(hi.Y, v.Y), std::max(hi.Z, v.Z));
}

} // namespace

void Decor::boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const
{
    // The same choice and transforms as display.
    const bool md2 = emd2.size() > 0;
    if (!md2 && mesh == nullptr)
        return;
    const void* modele = md2 ? static_cast<const void*>(emd2.parts().data()) : static_cast<const void*>(mesh);
    const std::size_t taille = md2 ? emd2.parts().size() : mesh->faces().size();
    Bornes& b = m_bornes;
    // The bounds are worked out again only when the address or the number of parts or faces
    // differs from last time.
    if (b.modele != modele || b.taille != taille) {
        Vector3D lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
        if (md2) {
            for (const md2struc& part : emd2.parts()) {
                if (part.m == nullptr)
                    continue;
                for (const md2_model_t::Frame& f : part.m->frames())
                    for (const md2_model_t::Vertex& v : f.verts) {
                        // A frame stores its vertices scaled and shifted. With translate -10 and
                        // scale 0.5, a stored 40 is 10, which becomes 2.5 after the quarter when
                        // the set's scale is 1.
                        Vector3D q(f.translate[0] + f.scale[0] * v.v[0], f.translate[1] + f.scale[1] * v.v[1],
                                   f.translate[2] + f.scale[2] * v.v[2]);
                        // The model draws itself at a quarter of its units,
                        // in the set's scale.
                        etendre(lo, hi, q * (0.25 * emd2.getScaleMesh()));
                    }
            }
        } else {
            for (const CFace& f : mesh->faces())
                for (int c = 0; c < 3; ++c)
                    etendre(lo, hi, f.vertex(c));
        }
        b.modele = modele;
        b.taille = taille;
        b.lo = lo;
        b.hi = hi;
    }
    // No vertex was found, so the bounds are still inside out and there is no box to give.
    if (b.lo.X > b.hi.X)
        return;
    Vector3D bas(1e30, 1e30, 1e30), haut(-1e30, -1e30, -1e30);
    // The bits of k choose each corner: k = 5 takes the high x, the low y and the high z.
    for (int k = 0; k < 8; ++k) {
        Vector3D p((k & 1) ? b.hi.X : b.lo.X, (k & 2) ? b.hi.Y : b.lo.Y, (k & 4) ? b.hi.Z : b.lo.Z);
        p = p * scale_mesh;
        if (!md2)
            p = tourner(p, 2, m_rz);
        // OpenGL applies the last rotation given first, hence z, then y, then x. The result is the
        // upright box around the turned corners, which can be larger than the model itself.
        p = tourner(tourner(tourner(p, 2, m_rotation.Z), 1, m_rotation.Y), 0, m_rotation.X);
        etendre(bas, haut, p + m_position + Vector3D(0, 0, m_taille.Z));
    }
    boites.emplace_back(bas, haut);
}

std::string Decor::ecrireObj() { return Objet::ecrireObj() + (m_block ? " block: 1" : ""); }

void Decor::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    Bouton m = panneau::bouton("mesh: ", 0.1, 0.35);
    m.addAuTexte(mesh != nullptr ? mesh->getRepertoire() : std::string("N/A"), true);
    v->push_back(m);
    v->push_back(panneau::decimal("scale mesh: ", 0.1, 0.3, &scale_mesh));
    // The list was already cleared if asked; false keeps the buttons just added.
    Objet::setButtons(v, false);
}

#ifndef ORVANE_WORLD_SOLIDE_H
#define ORVANE_WORLD_SOLIDE_H

#include "engine/Vector3D.h"

// Root of every world object: where it stands and its two boxes.
// Positions are the centre of the base in x and y and the bottom in z;
// sizes are half-extents.
class Solide
{
public:
    Solide() = default;
    Solide(const Solide&) = default;
    Solide& operator=(const Solide&) = default;
    virtual ~Solide() = default;

    // Moves the object.
    virtual void setPos(Vector3D pos) { m_position = pos; }
    // The same half-size on the three axes, through setTaille(Vector3D), so
    // that an override of the vector form applies.
    virtual void setTaille(double t) { setTaille(Vector3D(t, t, t)); }
    // Drawing size, then the collision size, become t.
    virtual void setTaille(Vector3D t)
    {
        m_taille = t;
        m_taille_col = t;
    }

    Vector3D getPos() const { return m_position; }
    Vector3D getTaille() const { return m_taille; }
    Vector3D getTailleCol() const { return m_taille_col; }

protected:
    // Half-extents used for drawing and for the editor box.
    Vector3D m_taille;
    // The collision box starts a cache line of its own, with room after it
    // for the first members of a class built on this one (an object keeps
    // its collision kind there): a scan over many objects reads one line of
    // each.
    alignas(64) Vector3D m_position;
    // Half-extents used by the collision code.
    Vector3D m_taille_col;
};

#endif

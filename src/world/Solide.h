#ifndef ORVANE_WORLD_SOLIDE_H
#define ORVANE_WORLD_SOLIDE_H

#include "engine/Vector3D.h"

// Root of every world object: where it stands and how big it is.
// Positions are the centre of the base in x and y and the bottom in z;
// sizes are half-extents.
class Solide
{
public:
    virtual ~Solide() = default;

    // Moves the object.
    virtual void setPos(Vector3D pos) { m_position = pos; }
    // Sets the same half-size on the three axes.
    virtual void setTaille(double t) { m_taille = Vector3D(t, t, t); }
    virtual void setTaille(Vector3D t) { m_taille = t; }

    Vector3D getPos() const { return m_position; }
    Vector3D getTaille() const { return m_taille; }

protected:
    Vector3D m_position;
    Vector3D m_taille{0.5, 0.5, 0.5};
    Vector3D m_taille_col{0.5, 0.5, 0.5};
};

#endif

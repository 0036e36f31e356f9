#ifndef ORVANE_WORLD_TRIANGLES_H
#define ORVANE_WORLD_TRIANGLES_H

#include "engine/Vector3D.h"
#include "world/Solide.h"

class Texture;

// Answer of a height query: whether the point lies over the surface, and the
// surface height there.
struct posz
{
    bool p = false;
    double z = 0;
};

// A square surface of two triangles: a terrain cell's ground, or the free-form
// surface of a slope piece (type "pente") of a rotated block.
class Triangles
{
public:
    Triangles();
    virtual ~Triangles() = default;

    // Centre at pos; the six vertices flat at pos.z; texture tiling from the centre.
    void adjPos(Vector3D pos);
    // Texture coordinates from the centre: one picture covers 7 × 7 cells.
    void iniTextCoords();
    // False when the surface passes through the body of s (its centre point only).
    virtual bool move_okay(Solide s);
    // The point form: every point is free.
    virtual bool move_okay(Vector3D v);
    // Whether the point lies over the surface, and the height there.
    posz posToZ(Vector3D pos) const;
    // The next corner of a free-form quad; at most four are taken.
    void addCoord(Vector3D c);
    // Draws the two triangles; force binds the texture even when it is the
    // last bound one.
    void displayCase(bool force);

    void setTexture(Texture* t) { m_texture = t; }
    Texture* getTexture() const { return m_texture; }
    int getPente() const { return m_pente; }
    double getTaille() const { return m_taille; }
    Vector3D getPos() const { return m_position; }
    // Extent of the six vertices on each axis.
    Vector3D getDimension() const;

protected:
    Vector3D m_position;
    Texture* m_texture = nullptr;
    double m_vertexes[6][3] = {};
    double m_normales[2][3] = {{0, 0, 1}, {0, 0, 1}};
    double m_taille = 0.5;
    int m_pente = -1;
    unsigned nb_coords = 0;
    double m_x = 0, m_xh = 0;
    double m_y = 0, m_yh = 0;
};

#endif

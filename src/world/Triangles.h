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
    double z = 0.0;
};

// A square surface of one cell made of two triangles whose corners lie at the
// base height or 2h above it: flat, four ramps, four raised corners and four
// hollows (shape codes -1 and 0 to 11). Terrain cells and slope objects use it.
class Triangles
{
public:
    Triangles();
    virtual ~Triangles() = default;
    Triangles(const Triangles&) = default;
    Triangles& operator=(const Triangles&) = default;

    // Builds shape d around the current centre: below 0 flat, above 10 shape 11.
    virtual void pente(int d);
    // False when the surface passes through the body of s (tested under the
    // centre of its base only).
    virtual bool move_okay(Solide s);
    // Point form: a point never collides with a surface.
    virtual bool move_okay(Vector3D v);

    // Centre at pos, the six vertices flat at pos.z; the shape code stays.
    void adjPos(Vector3D pos);
    // Texture coordinates from the centre: one picture covers 7 x 7 cells.
    void iniTextCoords();
    posz posToZ(Vector3D pos) const;
    // Next corner of a free-form quad (at most four, later calls are ignored).
    void addCoord(Vector3D c);

    // Draws the two triangles; force binds the texture even when it is the
    // last bound one.
    void displayCase(bool force);
    // The texture is the see-through grid picture, drawn with the alpha test
    // (which displayCase sets to "alpha above 0.1").
    bool ajouree() const;
    // Red outline of the surface's extent (the editor's brush).
    void displayBox();

    // The surface blocks a body whose base is at pos and whose collision
    // half-height is halfHeight: the height under pos lies strictly inside it.
    bool blocks(Vector3D pos, double halfHeight) const;
    // pos lies beside a shaped square (which lies within its centre +- h), so
    // blocks answers false whatever the height; a free-form quad is never beside.
    bool aCote(const Vector3D& pos) const
    {
        const double h = m_taille;
        return nb_coords == 0 && (pos.X < m_position.X - h || pos.X > m_position.X + h ||
                                  pos.Y < m_position.Y - h || pos.Y > m_position.Y + h);
    }

    // A free-form quad (corners given by addCoord), never beside anything.
    bool formeLibre() const { return nb_coords != 0; }

    void setTexture(Texture* t) { m_texture = t; }
    Texture* getTexture() const { return m_texture; }
    int getPente() const { return m_pente; }
    double getTaille() const { return m_taille; }
    Vector3D getPos() const { return m_position; }
    // Extent of the six vertices on each axis.
    Vector3D getDimension() const;
    Vector3D getVertex(int i) const;
    Vector3D getNormale(int i) const;
    double getTexX() const { return m_x; }
    double getTexXh() const { return m_xh; }
    double getTexY() const { return m_y; }
    double getTexYh() const { return m_yh; }

protected:
    void setVertex(int i, const Vector3D& v);
    void computeNormals();

    // What the contact test reads first (the place, the size, the shape),
    // then the corners: together at the start.
    Vector3D m_position;
    double m_taille = 0.5;
    int m_pente = -1;
    unsigned nb_coords = 0;
    double m_vertexes[6][3] = {};
    Texture* m_texture = nullptr;
    double m_normales[2][3] = {{0, 0, 1}, {0, 0, 1}};
    double m_x = 0, m_xh = 0;
    double m_y = 0, m_yh = 0;
};

#endif

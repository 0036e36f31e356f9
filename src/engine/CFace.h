#ifndef ORVANE_ENGINE_CFACE_H
#define ORVANE_ENGINE_CFACE_H

#include <array>

#include "engine/Vector3D.h"

// One triangle of an OBJ mesh: three corners with position, texture
// coordinate (u, v, 0) and normal. A slot whose record was refused stays
// unfilled and draws nothing.
class CFace
{
public:
    void createFace(const Vector3D& v1, const Vector3D& v2, const Vector3D& v3, const Vector3D& t1,
                    const Vector3D& t2, const Vector3D& t3, const Vector3D& n1, const Vector3D& n2,
                    const Vector3D& n3);
    // Normal, texture coordinate and position of corners 1, 2, 3; call inside
    // a GL triangle batch.
    void drawFace() const;

    bool isCreated() const { return creer; }
    const Vector3D& vertex(int corner) const { return m_vertices[corner]; }
    const Vector3D& texCoord(int corner) const { return m_vertexes[corner]; }
    const Vector3D& normal(int corner) const { return m_normals[corner]; }

private:
    bool creer = false;
    std::array<Vector3D, 3> m_vertices;
    std::array<Vector3D, 3> m_vertexes;
    std::array<Vector3D, 3> m_normals;
};

#endif

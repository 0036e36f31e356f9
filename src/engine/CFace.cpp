/*
 * Stores the three corners of a triangle and sends them to OpenGL, once createFace has filled
 * them.
 */
#include "engine/CFace.h"

#include <GL/gl.h>

void CFace::createFace(const Vector3D& v1, const Vector3D& v2, const Vector3D& v3, const Vector3D& t1,
                       const Vector3D& t2, const Vector3D& t3, const Vector3D& n1, const Vector3D& n2,
                       const Vector3D& n3)
{
    m_vertices = {v1, v2, v3};
    m_vertexes = {t1, t2, t3};
    m_normals = {n1, n2, n3};
    creer = true;
}

void CFace::drawFace() const
{
    if (!creer)
        return;
    for (int i = 0; i < 3; ++i) {
        // The normal and texture coordinate must come before the position: glVertex takes
        // whichever are current when it is called.
        glNormal3d(m_normals[i].X, m_normals[i].Y, m_normals[i].Z);
        glTexCoord2d(m_vertexes[i].X, m_vertexes[i].Y);
        glVertex3d(m_vertices[i].X, m_vertices[i].Y, m_vertices[i].Z);
    }
}

#include "world/Triangles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

Triangles::Triangles() = default;

void Triangles::adjPos(Vector3D pos)
{
    m_position = pos;
    const double h = m_taille;
    const double sw[3] = {pos.X - h, pos.Y - h, pos.Z};
    const double se[3] = {pos.X + h, pos.Y - h, pos.Z};
    const double nw[3] = {pos.X - h, pos.Y + h, pos.Z};
    const double ne[3] = {pos.X + h, pos.Y + h, pos.Z};
    const double* order[6] = {sw, se, nw, nw, se, ne};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k)
            m_vertexes[i][k] = order[i][k];
    iniTextCoords();
}

void Triangles::iniTextCoords()
{
    // fmod keeps the sign of the number, as the tiling wants below 0.
    const double a = std::fmod(std::trunc(m_position.Y), 7.0);
    const double b = std::fmod(std::trunc(m_position.X), 7.0);
    m_x = a / 7;
    m_xh = (a + 1) / 7;
    m_y = b / 7;
    m_yh = (b + 1) / 7;
}

namespace {

bool dansTriangle(const double (*v)[3], int first, const Vector3D& pos)
{
    for (int e = 0; e < 3; ++e) {
        const double* a = v[first + e];
        const double* b = v[first + (e + 1) % 3];
        if ((b[0] - a[0]) * (pos.Y - a[1]) - (b[1] - a[1]) * (pos.X - a[0]) < 0)
            return false;
    }
    return true;
}

} // namespace

posz Triangles::posToZ(Vector3D pos) const
{
    posz r;
    const bool first = dansTriangle(m_vertexes, 0, pos);
    r.p = first || dansTriangle(m_vertexes, 3, pos);
    const double* p1 = m_vertexes[first ? 0 : 3];
    const double* p2 = m_vertexes[first ? 1 : 4];
    const double* p3 = m_vertexes[first ? 2 : 5];
    const double x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const double x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const double x3 = p3[0], y3 = p3[1], z3 = p3[2];
    const double A = y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2);
    const double B = z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2);
    double C = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    const double D = -(x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1));
    if (C == 0)
        C = 0.1;
    r.z = -(A * pos.X + B * pos.Y + D) / C;
    return r;
}

bool Triangles::move_okay(Solide s)
{
    const Vector3D pos = s.getPos();
    const posz h = posToZ(pos);
    if (!h.p)
        return true;
    const bool traverse = pos.Z < h.z && h.z < pos.Z + 2 * s.getTailleCol().Z;
    return !traverse;
}

bool Triangles::move_okay(Vector3D) { return true; }

void Triangles::addCoord(Vector3D c)
{
    const double v[3] = {c.X, c.Y, c.Z};
    if (nb_coords < 3) {
        std::copy(v, v + 3, m_vertexes[nb_coords]);
    } else if (nb_coords == 3) {
        std::copy(m_vertexes[0], m_vertexes[0] + 3, m_vertexes[3]);
        std::copy(m_vertexes[2], m_vertexes[2] + 3, m_vertexes[4]);
        std::copy(v, v + 3, m_vertexes[5]);
    }
    ++nb_coords;
    if (nb_coords > 4)
        nb_coords = 4;
}

Vector3D Triangles::getDimension() const
{
    double lo[3] = {m_vertexes[0][0], m_vertexes[0][1], m_vertexes[0][2]};
    double hi[3] = {lo[0], lo[1], lo[2]};
    for (const auto& v : m_vertexes)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    return Vector3D(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

void Triangles::displayCase(bool)
{
    glBegin(GL_TRIANGLES);
    glNormal3dv(m_normales[0]);
    glTexCoord2d(m_x, m_y);
    glVertex3dv(m_vertexes[0]);
    glTexCoord2d(m_x, m_yh);
    glVertex3dv(m_vertexes[1]);
    glTexCoord2d(m_xh, m_y);
    glVertex3dv(m_vertexes[2]);
    glNormal3dv(m_normales[1]);
    glTexCoord2d(m_xh, m_y);
    glVertex3dv(m_vertexes[3]);
    glTexCoord2d(m_x, m_yh);
    glVertex3dv(m_vertexes[4]);
    glTexCoord2d(m_xh, m_yh);
    glVertex3dv(m_vertexes[5]);
    glEnd();
}

/*
 * Builds, queries and draws a two-triangle surface. The six vertices are the shared state: pente
 * fills them from a table of shapes, addCoord fills them corner by corner, and posToZ,
 * getDimension and displayCase read them back. Collision goes from move_okay to blocks, which asks
 * posToZ for the height under a body. Both triangles of a shape turn counter-clockwise seen from
 * above, and the height query and the normals depend on that order.
 */
#include "world/Triangles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/Texture.h"
#include "world/Solide.h"

namespace {

// Bit 0 of a corner number means east and bit 1 means north. The cx and cy arrays in pente are
// laid out in this order, so the two must change together.
enum Corner { SW = 0, SE = 1, NW = 2, NE = 3 };

struct Shape
{
    unsigned high;     // bit per corner raised to Z + 2h
    // Vertices 1 and 2 come back as 4 and 3, the diagonal both triangles share. In the corner and
    // hollow rows the one corner that differs from the others lies on that diagonal, so both
    // triangles slope.
    int vertex[6];     // corner of each vertex
};

constexpr unsigned bit(Corner c) { return 1u << c; }

// Rows for codes -1 and 0 to 11, in that order.
const Shape kShapes[13] = {
    {0, {SW, SE, NW, NW, SE, NE}},                                  // -1 flat
    {bit(NW) | bit(NE), {SW, SE, NW, NW, SE, NE}},                  // 0 ramp rising north
    {bit(SW) | bit(SE), {SW, SE, NW, NW, SE, NE}},                  // 1 ramp rising south
    {bit(SE) | bit(NE), {SW, SE, NW, NW, SE, NE}},                  // 2 ramp rising east
    {bit(SW) | bit(NW), {SW, SE, NW, NW, SE, NE}},                  // 3 ramp rising west
    {bit(SW) | bit(SE) | bit(NE), {SW, SE, NW, NW, SE, NE}},        // 4 hollow
    {bit(SE), {SW, SE, NW, NW, SE, NE}},                            // 5 corner
    {bit(NE), {SE, NE, SW, SW, NE, NW}},                            // 6 corner
    {bit(NW), {NE, NW, SE, SE, NW, SW}},                            // 7 corner
    {bit(SW), {NW, SW, NE, NE, SW, SE}},                            // 8 corner
    {bit(SW) | bit(SE) | bit(NW), {NW, SW, NE, NE, SW, SE}},        // 9 hollow
    {bit(SW) | bit(NW) | bit(NE), {NE, NW, SE, SE, NW, SW}},        // 10 hollow
    {bit(SE) | bit(NW) | bit(NE), {SE, NE, SW, SW, NE, NW}},        // 11 hollow
};

Vector3D cross(const Vector3D& a, const Vector3D& b)
{
    return Vector3D(a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X);
}

// Signed remainder of the whole part of v by 7, as a double (no integer
// conversion, so any finite position is fine).
double tile(double v) { return std::fmod(std::trunc(v), 7.0); }

} // namespace

Triangles::Triangles() { adjPos(Vector3D(0, 0, 0)); }

Vector3D Triangles::getVertex(int i) const
{
    return Vector3D(m_vertexes[i][0], m_vertexes[i][1], m_vertexes[i][2]);
}

Vector3D Triangles::getNormale(int i) const
{
    return Vector3D(m_normales[i][0], m_normales[i][1], m_normales[i][2]);
}

void Triangles::setVertex(int i, const Vector3D& v)
{
    m_vertexes[i][0] = v.X;
    m_vertexes[i][1] = v.Y;
    m_vertexes[i][2] = v.Z;
}

// The normals are not touched here, so a shaped square needs pente called again with its code
// after a move, or it stays flat with its old normals.
void Triangles::adjPos(Vector3D pos)
{
    m_position = pos;
    const double h = m_taille;
    const Vector3D sw(pos.X - h, pos.Y - h, pos.Z), se(pos.X + h, pos.Y - h, pos.Z);
    const Vector3D nw(pos.X - h, pos.Y + h, pos.Z), ne(pos.X + h, pos.Y + h, pos.Z);
    setVertex(0, sw);
    setVertex(1, se);
    setVertex(2, nw);
    setVertex(3, nw);
    setVertex(4, se);
    setVertex(5, ne);
    iniTextCoords();
}

void Triangles::iniTextCoords()
{
    // The first texture coordinate follows Y and the second follows X. A centre at Y = 9.5 gives
    // 9, then 2 after the remainder, so the strip runs from 2/7 to 3/7.
    const double a = tile(m_position.Y);
    const double b = tile(m_position.X);
    m_x = a / 7.0;
    m_xh = (a + 1.0) / 7.0;
    m_y = b / 7.0;
    m_yh = (b + 1.0) / 7.0;
}

void Triangles::computeNormals()
{
    // The normals point up but are not scaled to unit length: each is twice as long as its
    // triangle's area. With a half-size of 0.5, flat gives (0, 0, 1) and the ramp rising north (0,
    // -1, 1).
    const Vector3D n1 = cross(getVertex(0) - getVertex(1), getVertex(1) - getVertex(2));
    const Vector3D n2 = cross(getVertex(3) - getVertex(4), getVertex(4) - getVertex(5));
    m_normales[0][0] = n1.X;
    m_normales[0][1] = n1.Y;
    m_normales[0][2] = n1.Z;
    m_normales[1][0] = n2.X;
    m_normales[1][1] = n2.Y;
    m_normales[1][2] = n2.Z;
}

void Triangles::pente(int d)
{
    if (d < 0) {
        adjPos(m_position);
        m_pente = -1;
    } else {
        if (d > 10)
            d = 11;
        // The table begins with code -1, hence the shift by one.
        const Shape& shape = kShapes[d + 1];
        const double h = m_taille;
        const Vector3D& c = m_position;
        const double cx[4] = {c.X - h, c.X + h, c.X - h, c.X + h};
        const double cy[4] = {c.Y - h, c.Y - h, c.Y + h, c.Y + h};
        for (int i = 0; i < 6; ++i) {
            const int corner = shape.vertex[i];
            // For code 0 the mask is 4 + 8 = 12: NW and NE rise to c.Z + 1 when h is 0.5, while SW
            // and SE stay at c.Z.
            const double z = (shape.high & (1u << corner)) ? c.Z + 2 * h : c.Z;
            setVertex(i, Vector3D(cx[corner], cy[corner], z));
        }
        m_pente = d;
    }
    computeNormals();
}

posz Triangles::posToZ(Vector3D pos) const
{
    // A point is inside when it lies to the left of, or on, all three edges as seen from above.
    // Points on the outline therefore count, and on the diagonal the first triangle answers.
    auto inside = [&](int first) {
        for (int e = 0; e < 3; ++e) {
            const double* a = m_vertexes[first + e];
            const double* b = m_vertexes[first + (e + 1) % 3];
            if ((b[0] - a[0]) * (pos.Y - a[1]) - (b[1] - a[1]) * (pos.X - a[0]) < 0)
                return false;
        }
        return true;
    };
    posz r;
    int first = 0;
    if (inside(0)) {
        r.p = true;
    } else {
        r.p = inside(3);
        // When neither triangle holds the point, p is false and z is merely the second triangle's
        // plane extended, so callers must check p first.
        first = 3;
    }
    const double* p1 = m_vertexes[first];
    const double* p2 = m_vertexes[first + 1];
    const double* p3 = m_vertexes[first + 2];
    const double x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const double x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const double x3 = p3[0], y3 = p3[1], z3 = p3[2];
    // A, B, C and D describe the plane A x + B y + C z + D = 0 through the three vertices. On the
    // ramp rising north, centred at the origin with h = 0.5, they are 0, -1, 1 and -0.5, so y =
    // -0.25 gives a height of 0.25.
    const double A = y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2);
    const double B = z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2);
    double C = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    const double D = -(x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1));
    // C is twice the triangle's area seen from above. It is 0 for an upright or collapsed
    // triangle, and the replacement only avoids dividing by zero.
    if (C == 0)
        C = 0.1;
    r.z = -(A * pos.X + B * pos.Y + D) / C;
    return r;
}

bool Triangles::blocks(Vector3D pos, double halfHeight) const
{
    // A point beyond cannot be over the square (the same sums as the
    // vertices, so the edges agree exactly).
    if (aCote(pos))
        return false;
    const posz under = posToZ(pos);
    if (!under.p)
        return false;
    // A body from 1 to 2 is blocked by a surface at 1.5 but not by one at exactly 1 or 2, so it
    // can stand on a surface or touch one with its top.
    return pos.Z < under.z && under.z < pos.Z + 2 * halfHeight;
}

bool Triangles::move_okay(Solide s) { return !blocks(s.getPos(), s.getTailleCol().Z); }

bool Triangles::move_okay(Vector3D) { return true; }

void Triangles::addCoord(Vector3D c)
{
    if (nb_coords < 3) {
        setVertex(static_cast<int>(nb_coords), c);
    } else if (nb_coords == 3) {
        // The fourth corner closes the quad as triangles (0, 1, 2) and (0, 2, 3), so corners must
        // be given in turn around the outline, counter-clockwise from above for posToZ to find
        // points inside.
        setVertex(3, getVertex(0));
        setVertex(4, getVertex(2));
        setVertex(5, c);
    }
    if (nb_coords < 4)
        ++nb_coords;
}

Vector3D Triangles::getDimension() const
{
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
        lo[a] = hi[a] = m_vertexes[0][a];
    for (int i = 1; i < 6; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], m_vertexes[i][a]);
            hi[a] = std::max(hi[a], m_vertexes[i][a]);
        }
    return Vector3D(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

void Triangles::displayCase(bool force)
{
    bool alphaTest = false;
    if (m_texture != nullptr) {
        m_texture->bind(force);
        // Fragments that fail the alpha test write no depth either, so what is drawn later behind
        // the gaps still shows.
        if (ajouree()) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.1f);
            alphaTest = true;
        }
    }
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
    if (alphaTest)
        glDisable(GL_ALPHA_TEST);
}

// The grid picture is see-through between its bars.
bool Triangles::ajouree() const
{
    return m_texture != nullptr && m_texture->getChemin() == "data/textures/grille.png";
}

void Triangles::displayBox()
{
    const Vector3D d = getDimension() / 2.0;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3ub(255, 0, 0);
    glPushMatrix();
    // The box is built around its own middle, so it is raised by half its height to make its
    // bottom rest at the centre's Z.
    glTranslated(m_position.X, m_position.Y, m_position.Z + d.Z);
    const double x = d.X, y = d.Y, z = d.Z;
    glBegin(GL_LINES);
    const double c[8][3] = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},
                            {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) {
        glVertex3dv(c[e[0]]);
        glVertex3dv(c[e[1]]);
    }
    glEnd();
    glPopMatrix();
    // Colour, lighting and texturing are set to fixed values, not to what they were on entry.
    glColor3ub(255, 255, 255);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

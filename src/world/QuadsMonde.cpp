#include "world/QuadsMonde.h"

#include "engine/FileRendu.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Determinant of the 3 x 3 matrix of rows r0, r1, r2 without column k.
double mineur(const double r0[4], const double r1[4], const double r2[4], int k)
{
    int c[3];
    for (int i = 0, j = 0; i < 4; ++i)
        if (i != k)
            c[j++] = i;
    return r0[c[0]] * (r1[c[1]] * r2[c[2]] - r1[c[2]] * r2[c[1]]) -
           r0[c[1]] * (r1[c[0]] * r2[c[2]] - r1[c[2]] * r2[c[0]]) +
           r0[c[2]] * (r1[c[0]] * r2[c[1]] - r1[c[1]] * r2[c[0]]);
}

} // namespace

void OrientationQuads::depuisGL()
{
    GLint mode = GL_BACK, devant = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &devant);
    m_actif = glIsEnabled(GL_CULL_FACE) == GL_TRUE && mode == GL_BACK;
    if (!m_actif)
        return;
    // A triangle (a, b, c) turns counter-clockwise in the window when the
    // determinant of the rows x, y and w of its clip coordinates is positive.
    // By the Cauchy-Binet formula that is c0 nx - c1 ny + c2 nz + c3 d for
    // its plane (n, d), where ck is the minor of those rows of projection x
    // model-view without column k: the centre of projection, a point or, for
    // a parallel projection, a direction.
    double p[16], mv[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    double lignes[3][4];
    const int rangs[3] = {0, 1, 3};
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += p[k * 4 + rangs[r]] * mv[j * 4 + k];  // column-major, as GL hands them out
            lignes[r][j] = v;
        }
    const double signe = devant == GL_CW ? -1 : 1;
    m_c[0] = signe * mineur(lignes[0], lignes[1], lignes[2], 0);
    m_c[1] = -signe * mineur(lignes[0], lignes[1], lignes[2], 1);
    m_c[2] = signe * mineur(lignes[0], lignes[1], lignes[2], 2);
    m_c[3] = signe * mineur(lignes[0], lignes[1], lignes[2], 3);
}

bool OrientationQuads::cachee(const PlanQuad& p) const
{
    if (!m_actif)
        return false;
    const double a = m_c[0] * p.nx, b = m_c[1] * p.ny, c = m_c[2] * p.nz, d = m_c[3] * p.d;
    return a + b + c + d < -1e-6 * (std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d));
}

namespace quadsmonde {

void dessiner(const std::vector<SommetMonde>& quads)
{
    if (quads.empty())
        return;
    filerendu::envoi(quads.size() / 2);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, quads.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
    glPopClientAttrib();
}

void laisser(const SommetMonde& v)
{
    glNormal3f(v.nx, v.ny, v.nz);
    glTexCoord2f(v.s, v.t);
}

PlanQuad plan(const SommetMonde* q)
{
    const SommetMonde& a = q[0];
    const SommetMonde& b = q[1];
    const SommetMonde& c = q[3];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double longueur = std::sqrt(nx * nx + ny * ny + nz * nz);
    PlanQuad p;
    if (longueur > 0) {
        nx /= longueur;
        ny /= longueur;
        nz /= longueur;
        p.nx = static_cast<float>(nx);
        p.ny = static_cast<float>(ny);
        p.nz = static_cast<float>(nz);
        p.d = static_cast<float>(nx * a.x + ny * a.y + nz * a.z);
    }
    return p;
}

} // namespace quadsmonde

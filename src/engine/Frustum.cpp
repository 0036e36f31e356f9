#include "engine/Frustum.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// World units a shape must lie beyond a plane to count as out of view: far
// more than the rounding of the GL pipeline at any distance the far plane allows.
constexpr double kMarge = 0.01;

} // namespace

Frustum::Frustum()
{
    for (auto& p : m_plans)
        p[0] = p[1] = p[2] = p[3] = 0;
}

void Frustum::depuisGL()
{
    double projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    GLint vue[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vue);
    depuisMatrices(projection, modelview, vue[2], vue[3]);
}

void Frustum::depuisMatrices(const double projection[16], const double modelview[16], int largeur, int hauteur)
{
    // Clip = projection x model-view, column-major: element (row r, column c) at [c * 4 + r].
    double clip[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += projection[k * 4 + r] * modelview[c * 4 + k];
            clip[c * 4 + r] = s;
        }
    // A point is inside when -w <= x, y, z <= w in clip space: each plane is
    // the fourth row plus or minus one of the first three.
    const auto ligne = [&clip](int r, int c) { return clip[c * 4 + r]; };
    for (int c = 0; c < 4; ++c)
        m_w[c] = ligne(3, c);
    // Normalized device coordinates span two units across the viewport.
    m_pixels = largeur > 0 && hauteur > 0
                   ? std::max(std::fabs(projection[0]) * largeur, std::fabs(projection[5]) * hauteur) / 2
                   : 0;
    m_actif = true;
    for (int i = 0; i < 6; ++i) {
        const int r = i / 2;
        const double signe = i % 2 == 0 ? 1.0 : -1.0;
        double* p = m_plans[i];
        for (int c = 0; c < 4; ++c)
            p[c] = ligne(3, c) + signe * ligne(r, c);
        const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (!(n > 0) || !std::isfinite(n)) {
            // A degenerate projection: cull nothing.
            m_actif = false;
            return;
        }
        for (int c = 0; c < 4; ++c)
            p[c] /= n;
    }
}

bool Frustum::voitSphere(const Vector3D& centre, double rayon) const
{
    if (!m_actif)
        return true;
    for (const auto& p : m_plans)
        if (p[0] * centre.X + p[1] * centre.Y + p[2] * centre.Z + p[3] < -(rayon + kMarge))
            return false;
    return true;
}

bool Frustum::voitBoite(const Vector3D& bas, const Vector3D& haut) const
{
    if (!m_actif)
        return true;
    for (const auto& p : m_plans) {
        // The corner furthest along the plane's normal.
        const double x = p[0] >= 0 ? haut.X : bas.X;
        const double y = p[1] >= 0 ? haut.Y : bas.Y;
        const double z = p[2] >= 0 ? haut.Z : bas.Z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -kMarge)
            return false;
    }
    return true;
}

double Frustum::pixelsParUnite(const Vector3D& centre, double rayon) const
{
    constexpr double kInfini = std::numeric_limits<double>::infinity();
    if (!(m_pixels > 0) || !std::isfinite(m_pixels))
        return kInfini;
    const double w = m_w[0] * centre.X + m_w[1] * centre.Y + m_w[2] * centre.Z + m_w[3];
    const double pente = std::sqrt(m_w[0] * m_w[0] + m_w[1] * m_w[1] + m_w[2] * m_w[2]);
    // In perspective w grows by pente a unit away from the eye: the sphere's
    // nearest point lies at w - rayon * pente. A parallel projection has a
    // constant w.
    const double proche = pente > 1e-12 ? w - rayon * pente : w;
    if (!(proche > 1e-9))
        return kInfini;
    const double r = m_pixels * (pente > 1e-12 ? pente : 1.0) / proche;
    return std::isfinite(r) ? r : kInfini;
}

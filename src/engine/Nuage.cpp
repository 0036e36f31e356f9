#include "engine/Nuage.h"

#include "engine/Aldisplay.h"
#include "engine/Texture.h"
#include "engine/utils.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

Nuage::Nuage() : nombre_sph(static_cast<unsigned>(myIntRand(10, 20))) {}

void Nuage::initialiser()
{
    m_repoping = false;
    m_vie = 1;
    repop();
    const double field = 20;
    sph.clear();
    for (unsigned i = 0; i < nombre_sph; ++i) {
        sphere_nuage s;
        s.x = static_cast<int>(myDoubleRand(0, field * 2) - field);
        s.y = static_cast<int>(myDoubleRand(0, field * 2) - field);
        s.z = static_cast<int>(myDoubleRand(0, field / 3.75 + 2) - 2);
        s.taille = static_cast<int>(myDoubleRand(3, 6) * 1.25);
        s.rota = myDoubleRand(0, 360);
        sph.push_back(s);
    }
    m_vitesse = myDoubleRand(0.025, 0.05) / 16;

    if (glContextReady()) {
        freeList();
        display_list = glGenLists(1);
        listGeneration = Aldisplay::contextGeneration();
        const std::vector<float> sommets = maillage(sph);
        glNewList(display_list, GL_COMPILE);
        // Clouds show no picture at any time of day: plain white spheres
        // whose opacity follows the cloud's life, so no texture coordinates.
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!sommets.empty()) {
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glInterleavedArrays(GL_N3F_V3F, 0, sommets.data());
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sommets.size() / 6));
            glPopClientAttrib();
        }
        glEndList();
    }
    timerepop = myIntRand(0, 50) * 10000;
    nextrepop.reset();
}

std::vector<float> Nuage::maillage(const std::vector<sphere_nuage>& spheres)
{
    // Latitude rho from the top (0) to the bottom (pi), longitude theta; the
    // caps are fans about the poles, the bands between them two triangles a
    // face, each corner's normal the sphere's own at that point.
    constexpr int n = kTranches;
    const double drho = M_PI / n, dtheta = 2 * M_PI / n;
    const auto unite = [&](int i, int j) {
        const double rho = i * drho, theta = (j % n) * dtheta;
        return Vector3D(-std::sin(theta) * std::sin(rho), std::cos(theta) * std::sin(rho), std::cos(rho));
    };
    std::vector<float> sommets;
    sommets.reserve(spheres.size() * 2 * n * (n - 1) * 3 * 6);
    for (const sphere_nuage& s : spheres) {
        const double a = s.rota * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
        const auto coin = [&](const Vector3D& u) {
            // Turned about the vertical by the sphere's angle, then moved to its place.
            const Vector3D t(ca * u.X - sa * u.Y, sa * u.X + ca * u.Y, u.Z);
            sommets.insert(sommets.end(),
                           {static_cast<float>(t.X), static_cast<float>(t.Y), static_cast<float>(t.Z),
                            static_cast<float>(s.x + t.X * s.taille), static_cast<float>(s.y + t.Y * s.taille),
                            static_cast<float>(s.z + t.Z * s.taille)});
        };
        const Vector3D haut(0, 0, 1), bas(0, 0, -1);
        for (int j = 0; j < n; ++j) {
            coin(haut);
            coin(unite(1, j));
            coin(unite(1, j + 1));
            for (int i = 1; i < n - 1; ++i) {
                coin(unite(i, j));
                coin(unite(i + 1, j));
                coin(unite(i + 1, j + 1));
                coin(unite(i, j));
                coin(unite(i + 1, j + 1));
                coin(unite(i, j + 1));
            }
            coin(bas);
            coin(unite(n - 1, j + 1));
            coin(unite(n - 1, j));
        }
    }
    return sommets;
}

void Nuage::repop()
{
    m_position = m_pos_depart;
    m_repoping = true;
    m_vitesse_fade = myDoubleRand(5, 10) / 10000;
    nextrepop.reset();
}

void Nuage::deplacer(double ft)
{
    m_position += m_directeur * m_vitesse * ft;
    nextrepop.couler();
    // A cloud without a wait would start fading out again on the very frame it
    // comes back and stay invisible for good: it first grows back whole.
    const bool revient = m_repoping && timerepop <= 0;
    if (!revient && nextrepop.ecouler(timerepop)) {
        m_vie = std::max(0.0, m_vie - m_vitesse_fade * ft);
        m_repoping = false;
    }
    if (m_repoping) {
        m_vie += m_vitesse_fade * ft;
        if (m_vie >= 1) {
            m_vie = 1;
            m_repoping = false;
        }
    }
    if (m_vie <= 0)
        repop();
}

void Nuage::dessiner()
{
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glScaled(m_vie, m_vie, m_vie);
    glColor4d(1, 1, 1, m_vie);
    if (display_list != 0 && listGeneration == Aldisplay::contextGeneration())
        glCallList(display_list);
    glPopMatrix();
}

void Nuage::enveloppe(Vector3D& centre, double& rayon) const
{
    // The spheres are drawn around their offsets, the whole scaled by the
    // cloud's life.
    double r = 0;
    for (const sphere_nuage& s : sph)
        r = std::max(r, std::sqrt(static_cast<double>(s.x * s.x + s.y * s.y + s.z * s.z)) + s.taille);
    centre = m_position;
    rayon = r * std::fabs(m_vie);
}

void Nuage::freeList()
{
    // Names of a GL context that is gone may belong to something else now.
    if (display_list != 0 && listGeneration == Aldisplay::contextGeneration() && glContextReady())
        glDeleteLists(display_list, 1);
    display_list = 0;
}

void Nuage::clean()
{
    freeList();
    sph.clear();
}

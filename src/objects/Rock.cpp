#include "objects/Rock.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// A textured sphere of quads around the origin, its axis along z, cut into
// slices around the axis and stacks from the bottom pole to the top one,
// texture coordinates as a quadric sphere has them. Plain quads, so that a
// rock can go into the static scenery's display list like a block.
void sphere(double rayon, int tranches, int piles)
{
    const double pi = 3.14159265358979323846;
    const auto point = [&](int i, int j) {
        const double theta = 2 * pi * i / tranches;
        const double phi = pi * j / piles;
        const double x = std::sin(phi) * std::cos(theta), y = std::sin(phi) * std::sin(theta), z = -std::cos(phi);
        glNormal3d(x, y, z);
        glTexCoord2d(static_cast<double>(i) / tranches, static_cast<double>(j) / piles);
        glVertex3d(rayon * x, rayon * y, rayon * z);
    };
    glBegin(GL_QUADS);
    for (int j = 0; j < piles; ++j)
        for (int i = 0; i < tranches; ++i) {
            point(i, j);
            point(i + 1, j);
            point(i + 1, j + 1);
            point(i, j + 1);
        }
    glEnd();
}

} // namespace

void Rock::dessinerForme(void*) { sphere(1.5 * m_taille.X, 5, 5); }

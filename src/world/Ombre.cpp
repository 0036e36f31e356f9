/*
 * Finds the ground beneath a point and draws a flat shadow on it. Each display first runs placer,
 * which asks solSous for the ground height under the parent and stores the result as position and
 * size; the quad is then drawn from those two. solSous searches the terrain first and the blocking
 * objects second, so the terrain surface it found sets how far down the object search goes.
 */
#include "world/Ombre.h"

#include "engine/Texture.h"
#include "world/Case.h"
#include "world/FieldCollision.h"
#include "world/Grille.h"
#include "world/Objet.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// A base this little above a surface still stands on it.
constexpr double kTolerance = 0.05;

} // namespace

bool Ombre::solSous(const Grille& grille, Vector3D pos, const Objet* sauf, double& hauteur)
{
    bool trouve = false;
    double best = 0;
    const double plafond = pos.Z + kTolerance;

    // Terrain: a cell (i, j, k) covers i +- 0.5, j +- 0.5 and its surface lies
    // between k and k + 1, so going down from the cell holding the ceiling the
    // first surface under (x, y) is the highest one.
    const coord size = grille.getSize();
    const double ci = std::floor(pos.X + 0.5), cj = std::floor(pos.Y + 0.5);
    // The range test is made on doubles, before the casts, because converting a value that does
    // not fit an int is undefined.
    if (ci >= 0 && cj >= 0 && ci < size.x && cj < size.y && plafond >= 0) {
        const int i = static_cast<int>(ci), j = static_cast<int>(cj);
        // With pos.Z at 2.97 the ceiling is 3.02, so the search starts at cell 3 and a surface at
        // 3.0 still counts.
        const int top = static_cast<int>(std::min<double>(std::floor(plafond), size.z - 1));
        for (int k = top; k >= 0 && !trouve; --k) {
            const Case* c = grille.getCase(i, j, k);
            if (c == nullptr || c->getSorte() == 0 || c->aCote(pos))
                continue;
            const posz under = c->posToZ(pos);
            if (under.p && under.z <= plafond) {
                best = under.z;
                trouve = true;
            }
        }
    }

    // Blocking objects between that surface (or the bottom of the grid) and the base.
    const double bas = trouve ? best : std::min(0.0, pos.Z);
    coord from, to;
    // The box runs from bas up to pos.Z: 1 to 3 gives a half-height of 1. A surface within the
    // tolerance above the base would make it negative, hence the 0.
    grille.fieldRange(Vector3D(pos.X, pos.Y, bas), Vector3D(0, 0, std::max(0.0, (pos.Z - bas) / 2)), from, to);
    for (int a = from.x; a <= to.x; ++a)
        for (int b = from.y; b <= to.y; ++b)
            for (int k = from.z; k <= to.z; ++k) {
                const FieldCollision* field = grille.getField(a, b, k);
                if (field == nullptr)
                    continue;
                for (const Objet* e : field->insts()) {
                    if (e == nullptr || e == sauf || !e->getActive() || !e->getBlock())
                        continue;
                    const Vector3D p = e->getPos(), t = e->getTailleCol();
                    if (std::fabs(pos.X - p.X) > t.X || std::fabs(pos.Y - p.Y) > t.Y)
                        continue;
                    const double dessus = p.Z + 2 * t.Z;
                    // Only a higher top replaces best, so meeting the same object again in another
                    // cell changes nothing.
                    if (dessus <= plafond && (!trouve || dessus > best)) {
                        best = dessus;
                        trouve = true;
                    }
                }
            }
    if (trouve)
        hauteur = best;
    return trouve;
}

void Ombre::placer()
{
    if (!parent)
        return;
    Vector3D p = parent->getPos();
    const Vector3D t = parent->getTaille();
    double sol = 0;
    if (m_sol != nullptr && solSous(*m_sol, p, parent, sol))
        p.Z = sol;
    // The lift travels in the Z of the size and display adds it to the height: ground at 1 is
    // drawn at 1.02, which keeps the square from fighting the ground for depth.
    setPos(p);
    setTaille(Vector3D(t.X, t.Y, kLift));
}

void Ombre::display()
{
    placer();
    if (m_texture)
        m_texture->bind(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 1);
    glVertex3d(m_taille.X, m_taille.Y, 0);
    glTexCoord2d(0, 0);
    glVertex3d(-m_taille.X, m_taille.Y, 0);
    glTexCoord2d(1, 0);
    glVertex3d(-m_taille.X, -m_taille.Y, 0);
    glTexCoord2d(1, 1);
    glVertex3d(m_taille.X, -m_taille.Y, 0);
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
}

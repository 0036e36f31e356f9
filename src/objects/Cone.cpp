/*
 * Draws a cone through GLU: the shared log when it lies, else a tapering side closed by a base
 * disk.
 */
#include "objects/Cone.h"

#include <GL/gl.h>
#include <GL/glu.h>

void Cone::dessinerForme(void* quadrique)
{
    if (dessinerBuche(quadrique))
        return;
    GLUquadric* q = static_cast<GLUquadric*>(quadrique);
    gluCylinder(q, m_taille.X, 0, 2 * m_taille.Z, 5, 5);
    gluDisk(q, 0, m_taille.X, 5, 5);
}

/*
 * Draws an orb as flat rings around a core that the caller draws, all with one GLU quadric that
 * lives only for the call.
 */
#include "engine/Orbe.h"

#include <GL/gl.h>
#include <GL/glu.h>

void dessinerOrbe(double s, double rz, const std::function<void(GLUquadric*)>& coeur)
{
    GLUquadric* q = gluNewQuadric();
    gluQuadricTexture(q, GL_TRUE);
    glColor3ub(255, 155, 0);
    // The turns add up and are not undone here, so the caller saves its own matrix.
    glRotated(rz / 4, 0, 1, 0);
    gluDisk(q, 1.5 * s, s + s / 1.5, 5, 5);
    glRotated(rz / 4, 1, 0, 0);
    gluDisk(q, s + s / 1.5, s, 5, 5);

    glEnable(GL_TEXTURE_2D);
    coeur(q);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(155, 255, 0);
    glRotated(rz / 4, 0, 1, 0);
    gluDisk(q, s + s / 3, 1.5 * s, 5, 5);
    glRotated(rz / 4, 1, 0, 0);
    gluDisk(q, s + s / 3, 1.5 * s, 5, 5);
    gluDeleteQuadric(q);
}

/*
 * Places a star at random and draws it as a small coloured sphere at that place.
 */
#include "engine/Etoile.h"

#include "engine/utils.h"

#include <GL/gl.h>
#include <GL/glu.h>

void Etoile::initialiser(int distance)
{
    m_distance = distance;
    m_position.X = myDoubleRand(-distance, distance);
    m_position.Y = myDoubleRand(-distance, distance);
    m_position.Z = myDoubleRand(distance, distance / 2);
}

void Etoile::dessiner()
{
    glColor3ub(255, 245, 135);
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    // Stars are drawn with no texture bound: they need no texture coordinates.
    if (GLUquadric* q = gluNewQuadric()) {
        // Three slices and three stacks keep each star to a handful of triangles.
        gluSphere(q, 0.25, 3, 3);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
    // White again, so that what is drawn next is not tinted.
    glColor3ub(255, 255, 255);
}

#include "objects/Rock.h"

#include <GL/glu.h>

void Rock::dessinerForme(void* quadrique)
{
    gluSphere(static_cast<GLUquadric*>(quadrique), 1.5 * m_taille.X, 5, 5);
}

#include "world/Ombre.h"

#include "engine/Texture.h"
#include "world/Objet.h"

#include <GL/gl.h>

void Ombre::placer()
{
    if (!parent)
        return;
    const Vector3D p = parent->getPos();
    const Vector3D t = parent->getTaille();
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

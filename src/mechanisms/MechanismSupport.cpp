#include "mechanisms/MechanismSupport.h"

#include <iostream>

#include "engine/DataPath.h"
#include <GL/gl.h>
#include <GL/glu.h>

namespace meca {

Bouton bouton(const std::string& label, double y)
{
    Bouton b;
    b.texte = label;
    b.m_x = 0.1;
    b.m_y = y;
    return b;
}

Bouton boutonInt(const std::string& label, double y, int* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "int";
    b.int_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonDouble(const std::string& label, double y, double* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "double";
    b.dou_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonTexte(const std::string& label, double y, std::string* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "string";
    b.str_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonVecteur(const std::string& label, double y, Vector3D* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "vector";
    b.vec_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonBascule(const std::string& label, double y, bool valeur)
{
    Bouton b = bouton(label, y);
    b.addAuTexte(valeur ? 1 : 0, true);
    return b;
}

bool basculer(std::vector<Bouton>* v, unsigned int id, const std::string& label, bool& drapeau)
{
    if (v == nullptr || id >= v->size() || (*v)[id].texte.find(label) == std::string::npos)
        return false;
    drapeau = !drapeau;
    (*v)[id].texte = label;
    (*v)[id].addAuTexte(drapeau ? 1 : 0, true);
    return true;
}

void boite(const Vector3D& t, double repere)
{
    const double u = 2 * t.X / repere, v = 2 * t.Y / repere, w = 2 * t.Z / repere;
    glBegin(GL_QUADS);
    glNormal3d(0, 1, 0);
    glTexCoord2d(0, 0), glVertex3d(-t.X, t.Y, -t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, t.Y, -t.Z);
    glTexCoord2d(u, w), glVertex3d(t.X, t.Y, t.Z);
    glTexCoord2d(0, w), glVertex3d(-t.X, t.Y, t.Z);
    glNormal3d(1, 0, 0);
    glTexCoord2d(0, 0), glVertex3d(t.X, -t.Y, -t.Z);
    glTexCoord2d(v, 0), glVertex3d(t.X, t.Y, -t.Z);
    glTexCoord2d(v, w), glVertex3d(t.X, t.Y, t.Z);
    glTexCoord2d(0, w), glVertex3d(t.X, -t.Y, t.Z);
    glNormal3d(0, -1, 0);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, -t.Z);
    glTexCoord2d(0, w), glVertex3d(-t.X, -t.Y, t.Z);
    glTexCoord2d(u, w), glVertex3d(t.X, -t.Y, t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, -t.Y, -t.Z);
    glNormal3d(-1, 0, 0);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, -t.Z);
    glTexCoord2d(v, 0), glVertex3d(-t.X, t.Y, -t.Z);
    glTexCoord2d(v, w), glVertex3d(-t.X, t.Y, t.Z);
    glTexCoord2d(0, w), glVertex3d(-t.X, -t.Y, t.Z);
    glNormal3d(0, 0, 1);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, -t.Y, t.Z);
    glTexCoord2d(u, v), glVertex3d(t.X, t.Y, t.Z);
    glTexCoord2d(0, v), glVertex3d(-t.X, t.Y, t.Z);
    glNormal3d(0, 0, -1);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, -t.Z);
    glTexCoord2d(0, v), glVertex3d(-t.X, t.Y, -t.Z);
    glTexCoord2d(u, v), glVertex3d(t.X, t.Y, -t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, -t.Y, -t.Z);
    glEnd();
}

void tube(double r, double h, int details)
{
    GLUquadric* q = gluNewQuadric();
    if (q == nullptr)
        return;
    gluQuadricTexture(q, GL_TRUE);
    // The walls are straight and the lids flat: their normals and texture
    // coordinates vary linearly along the height and the radius, so bands
    // and rings beyond one draw the same picture at many times the cost (a
    // thousand spawners in view would cost the frame).
    gluCylinder(q, r, r, h, details, 1);
    gluCylinder(q, 0.8 * r, 0.8 * r, h, details, 1);
    glPushMatrix();
    glTranslated(0, 0, h);
    gluDisk(q, 0.8 * r, r, details, 1);
    glPopMatrix();
    glPushMatrix();
    glTranslated(0, 0, 0.2);
    gluDisk(q, 0, 0.8 * r, details, 1);
    glPopMatrix();
    gluDeleteQuadric(q);
}

std::string unJeton(const std::string& key, const std::string& valeur)
{
    const std::size_t coupe = valeur.find_first_of(" \t\r\n\v\f@");
    if (coupe == std::string::npos)
        return valeur;
    std::cerr << "\"" << key << "\" value \"" << printable(valeur) << "\" holds a blank or \"@\"; written up to it"
              << std::endl;
    return valeur.substr(0, coupe);
}

} // namespace meca

#include "world/Ids.h"

namespace meca {
Objet* cible(Ids* repertoire, int idc, Objet* donnee)
{
    if (repertoire != nullptr && idc > 0)
        return repertoire->getObj(static_cast<unsigned>(idc));
    return donnee;
}
} // namespace meca

#include "objects/Decor.h"

#include <GL/gl.h>

#include "engine/CMesh.h"
#include "objects/Panneau.h"

void Decor::specific(Objet*, int) {}

void Decor::display()
{
    if (m_select)
        displayBox();
    const auto placer = [this] {
        glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
        glRotated(m_rotation.X, 1, 0, 0);
        glRotated(m_rotation.Y, 0, 1, 0);
        glRotated(m_rotation.Z, 0, 0, 1);
    };
    if (emd2.size() > 0) {
        glPushMatrix();
        placer();
        glScaled(scale_mesh, scale_mesh, scale_mesh);
        // Walks while asked to go forward, else stands on its first frame.
        if (nextmove[2])
            emd2.display(10, 90, 1, -1);
        else
            emd2.display(0, 0, 1, -1);
        glPopMatrix();
    } else if (mesh != nullptr) {
        glDisable(GL_CULL_FACE);
        glPushMatrix();
        placer();
        glRotated(m_rz, 0, 0, 1);
        glScaled(scale_mesh, scale_mesh, scale_mesh);
        mesh->draw();
        glPopMatrix();
        glEnable(GL_CULL_FACE);
    }
}

std::string Decor::ecrireObj() { return Objet::ecrireObj() + (m_block ? " block: 1" : ""); }

void Decor::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    Bouton m = panneau::bouton("mesh: ", 0.1, 0.35);
    m.addAuTexte(mesh != nullptr ? mesh->getRepertoire() : std::string("N/A"), true);
    v->push_back(m);
    v->push_back(panneau::decimal("scale mesh: ", 0.1, 0.3, &scale_mesh));
    Objet::setButtons(v, false);
}

#include "world/DecorStatique.h"

#include <GL/gl.h>

#include "engine/Frustum.h"
#include "engine/Texture.h"
#include "engine/TextureDifferee.h"
#include "world/Objet.h"

void DecorStatique::liberer()
{
    if (m_liste != 0 && glContextReady())
        glDeleteLists(m_liste, static_cast<GLsizei>(m_elements.size() + 1));
    m_liste = 0;
    m_elements.clear();
}

void DecorStatique::compiler(const std::vector<Objet*>& objets)
{
    liberer();
    if (!glContextReady())
        return;
    m_liste = glGenLists(static_cast<GLsizei>(objets.size() + 1));
    if (m_liste == 0)
        return;
    // In order, so that each object's texture binding is left out exactly
    // where one list of the whole scenery would leave it out.
    m_elements.resize(objets.size());
    for (std::size_t i = 0; i < objets.size(); ++i) {
        Objet* o = objets[i];
        Element& e = m_elements[i];
        e.evitable = o->sphereDessin(e.centre, e.rayon);
        e.texture = o->getTexture();
        glNewList(m_liste + 1 + static_cast<GLuint>(i), GL_COMPILE);
        o->display();
        glEndList();
    }
    glNewList(m_liste, GL_COMPILE);
    for (std::size_t i = 0; i < objets.size(); ++i)
        glCallList(m_liste + 1 + static_cast<GLuint>(i));
    glEndList();
}

void DecorStatique::dessiner(const Frustum& vue) const
{
    m_dessines = 0;
    if (m_liste == 0)
        return;
    TextureDifferee texture;
    const std::size_t n = m_elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = m_elements[i];
        // The last one always runs: it leaves the current normal and texture
        // coordinates where the whole list leaves them.
        if (e.evitable && i + 1 < n && !vue.voitSphere(e.centre, e.rayon)) {
            texture.sauter(e.texture);
            continue;
        }
        texture.appliquer();
        glCallList(m_liste + 1 + static_cast<GLuint>(i));
        ++m_dessines;
    }
}

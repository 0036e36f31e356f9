/*
 * Holds one pending GL name, the latest noted, so several skipped lists in a row cost a single
 * bind.
 */
#include "engine/TextureDifferee.h"

#include <GL/gl.h>

#include "engine/Texture.h"

void TextureDifferee::sauter(const Texture* t)
{
    if (t == nullptr || t->getGtext() == nullptr)
        return;
    m_id = t->getId();
    m_attente = true;
}

void TextureDifferee::appliquer()
{
    if (!m_attente)
        return;
    glBindTexture(GL_TEXTURE_2D, m_id);
    m_attente = false;
}

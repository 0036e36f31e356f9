/*
 * Saves the GL state around a screen and counts the GL objects and lights in use. garder and
 * rendre work as a pair, tied to the context generation seen at saving. The counting functions
 * share one template that probes names one by one.
 */
#include "engine/EtatGL.h"

#include "engine/Aldisplay.h"
#include "engine/Texture.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr GLbitfield kGroupes = GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_FOG_BIT | GL_COLOR_BUFFER_BIT |
                                GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_HINT_BIT | GL_VIEWPORT_BIT |
                                GL_TRANSFORM_BIT;

} // namespace

void EtatGL::garder()
{
    if (m_garde || !glContextReady())
        return;
    // The matrices are read out by value because glPushAttrib saves the matrix mode but not the
    // matrices.
    glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, m_vue);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    m_modeMatrice = mode;
    glPushAttrib(kGroupes);
    m_generation = Aldisplay::contextGeneration();
    m_garde = true;
}

void EtatGL::rendre()
{
    if (!m_garde)
        return;
    // Cleared before the context test, so a state whose context is gone is dropped and garder can
    // be used again.
    m_garde = false;
    if (m_generation != Aldisplay::contextGeneration() || !glContextReady())
        return;
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(m_projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m_vue);
    // Restored last, since loading the two matrices above changes the mode.
    glMatrixMode(static_cast<GLenum>(m_modeMatrice));
}

namespace {

// Names are handed out from low numbers, reused or not depending on the
// driver: every name up to well past the next free one is looked at.
template <class EstNom, class Nouveau, class Liberer>
int compter(EstNom estNom, Nouveau nouveau, Liberer liberer)
{
    if (!glContextReady())
        return 0;
    // The fresh name only hints at how far names have gone, and is freed at once so that it is not
    // counted.
    const GLuint suivant = nouveau();
    if (suivant != 0)
        liberer(suivant);
    // A hint of 10 probes up to 65535; a hint of 70000 probes up to 74095.
    const GLuint fin = std::max<GLuint>(suivant + 4096, 65536);
    int n = 0;
    for (GLuint i = 1; i < fin; ++i)
        if (estNom(i))
            ++n;
    return n;
}

} // namespace

int listesVivantes()
{
    return compter([](GLuint i) { return glIsList(i) == GL_TRUE; }, [] { return glGenLists(1); },
                   [](GLuint n) { glDeleteLists(n, 1); });
}

int texturesVivantes()
{
    return compter([](GLuint i) { return glIsTexture(i) == GL_TRUE; },
                   [] {
                       GLuint n = 0;
                       glGenTextures(1, &n);
                       // A name becomes a texture once bound; a generated name alone is none yet.
                       return n;
                   },
                   [](GLuint n) { glDeleteTextures(1, &n); });
}

int lumieresAllumees()
{
    if (!glContextReady())
        return 0;
    int n = 0;
    for (GLenum i = 0; i < 8; ++i)
        if (glIsEnabled(GL_LIGHT0 + i))
            ++n;
    return n;
}

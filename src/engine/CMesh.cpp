#include "engine/CMesh.h"

#include "engine/Aldisplay.h"
#include "engine/CObjLoader.h"
#include "engine/DataPath.h"
#include "engine/FileRendu.h"
#include "engine/GTemps.h"
#include "engine/Texture.h"

#include <GL/gl.h>

#include <iostream>

void CMesh::loadMesh(const std::string& path, CObjLoader* reader)
{
    if (loaded || !reader)
        return;
    const unsigned start = GTemps::now();
    m_repertoire = path;
    if (!checkDataPath(path, "data/", "mesh"))
        return;
    reader->loadMesh(path, &m_faces);
    m_texture = reader->getTexture(path);
    std::cerr << "Mesh " << printable(path) << "," << reader->faceCount() << " faces(" << (GTemps::now() - start)
              << "ms)." << std::endl;
    loaded = !m_faces.empty();
}

void CMesh::draw()
{
    if (!loaded)
        return;
    bindText();
    drawNoTexture();
}

CMesh::~CMesh()
{
    if (m_liste != 0 && m_generation == Aldisplay::contextGeneration() && glContextReady())
        glDeleteLists(m_liste, 1);
}

bool CMesh::hasList() const { return m_liste != 0 && m_generation == Aldisplay::contextGeneration(); }

void CMesh::sendFaces() const
{
    glBegin(GL_TRIANGLES);
    for (const CFace& face : m_faces)
        face.drawFace();
    glEnd();
}

void CMesh::drawNoTexture()
{
    if (!loaded)
        return;
    if (!glContextReady()) {
        sendFaces();
        return;
    }
    if (m_liste != 0 && m_generation != Aldisplay::contextGeneration())
        m_liste = 0; // the window was made again: its lists went with the old context
    if (m_liste == 0) {
        // Not while another list is being compiled (the scenery's, which
        // holds decor meshes): lists are not made inside one another.
        GLint compilee = 0;
        glGetIntegerv(GL_LIST_INDEX, &compilee);
        if (compilee != 0) {
            sendFaces();
            return;
        }
        m_liste = glGenLists(1);
        if (m_liste == 0) {
            sendFaces();
            return;
        }
        m_generation = Aldisplay::contextGeneration();
        glNewList(m_liste, GL_COMPILE);
        sendFaces();
        glEndList();
    }
    // Drawn one after the other, a crowd's meshes would queue in the renderer
    // all at once.
    filerendu::envoi(m_faces.size());
    glCallList(m_liste);
}

void CMesh::bindText()
{
    if (m_texture)
        m_texture->bind(false);
}

#include "engine/CMesh.h"

#include "engine/CObjLoader.h"
#include "engine/DataPath.h"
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

void CMesh::drawNoTexture()
{
    if (!loaded)
        return;
    glBegin(GL_TRIANGLES);
    for (const CFace& face : m_faces)
        face.drawFace();
    glEnd();
}

void CMesh::bindText()
{
    if (m_texture)
        m_texture->bind(false);
}

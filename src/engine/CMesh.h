#ifndef ORVANE_ENGINE_CMESH_H
#define ORVANE_ENGINE_CMESH_H

#include <string>
#include <vector>

#include "engine/CFace.h"

class CObjLoader;
class Texture;

// One loaded OBJ file: its triangles and the texture its MTL file names.
class CMesh
{
public:
    CMesh() = default;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    // Loads the OBJ file at path with the reader; ignored once loaded.
    void loadMesh(const std::string& path, CObjLoader* reader);
    // Binds the texture (when there is one) and draws the triangles.
    void draw();
    // Draws every face slot as one triangle batch with whatever is bound.
    void drawNoTexture();
    // Binds the mesh texture when it has one.
    void bindText();
    std::string getRepertoire() const { return m_repertoire; }

    bool isLoaded() const { return loaded; }
    const std::vector<CFace>& faces() const { return m_faces; }
    Texture* getTexture() const { return m_texture; }

private:
    bool loaded = false;
    std::vector<CFace> m_faces;
    Texture* m_texture = nullptr;
    std::string m_repertoire;
};

#endif

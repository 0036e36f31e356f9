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
    ~CMesh();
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
    // Whether the mesh holds a display list in the current window.
    bool hasList() const;
    const std::vector<CFace>& faces() const { return m_faces; }
    Texture* getTexture() const { return m_texture; }

private:
    // The triangles as sent to GL, one glBegin/glEnd batch.
    void sendFaces() const;

    bool loaded = false;
    // The batch compiled into a display list on its first draw in a window,
    // and the window's context generation it belongs to: the driver then
    // keeps the vertices, where a batch sent vertex by vertex every frame
    // has it fill, hand over and clear a fresh buffer again and again.
    unsigned m_liste = 0;
    unsigned m_generation = 0;
    std::vector<CFace> m_faces;
    Texture* m_texture = nullptr;
    std::string m_repertoire;
};

#endif

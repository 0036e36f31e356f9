#ifndef ORVANE_ENGINE_COBJLOADER_H
#define ORVANE_ENGINE_COBJLOADER_H

#include <string>
#include <vector>

#include "engine/CFace.h"
#include "engine/Vector3D.h"

class Gtexture;
class Texture;
class TokenReader;

// Reader of the Wavefront OBJ subset the game draws: "v", "vt", "vn" records
// and triangle faces "f a/b/c a/b/c a/b/c" (a longer face gives the triangle
// of its first three corners). Reused for every mesh.
class CObjLoader
{
public:
    // More records of one kind than this and the file is refused whole.
    static constexpr unsigned kMaxRecords = 1u << 18;

    // Counts the records, sizes every list once and fills the face list with
    // one slot per face record. Answers false when the file cannot be used.
    bool loadMesh(const std::string& path, std::vector<CFace>* faces);
    // The mesh texture named in the MTL file beside the last OBJ file read,
    // through the texture cache; null when there is none or it did not load.
    Texture* getTexture(const std::string& path);
    // The texture path the MTL file beside `path` names ("" when none); opens
    // no MTL file for an OBJ without texture coordinates.
    std::string texturePath(const std::string& path) const;
    void setGtext(Gtexture* cache) { gtext = cache; }

    unsigned faceCount() const { return m_nbFaces; }
    unsigned vertexCount() const { return m_nbVertices; }
    unsigned texCoordCount() const { return m_nbVertexes; }
    unsigned normalCount() const { return m_nbNormals; }

private:
    bool count(TokenReader& reader);
    void createFaces(TokenReader& reader, std::vector<CFace>* faces);

    unsigned m_nbVertices = 0;
    unsigned m_nbNormals = 0;
    unsigned m_nbVertexes = 0;
    unsigned m_nbFaces = 0;
    std::vector<Vector3D> m_vertices;
    std::vector<Vector3D> m_vertexes;
    std::vector<Vector3D> m_normals;
    Gtexture* gtext = nullptr;
};

#endif

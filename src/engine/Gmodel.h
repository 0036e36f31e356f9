#ifndef ORVANE_ENGINE_GMODEL_H
#define ORVANE_ENGINE_GMODEL_H

#include <memory>
#include <string>
#include <vector>

class CMesh;
class CObjLoader;
class Gtexture;
class Sprite;
class Texture;
class md2_model_t;

// Model cache keyed by exact relative path: OBJ meshes, MD2 models and sprite
// folders. Loads each the first time its path is added; getters never load.
class Gmodel
{
public:
    Gmodel();
    ~Gmodel();
    Gmodel(const Gmodel&) = delete;
    Gmodel& operator=(const Gmodel&) = delete;

    // The texture cache that model textures go through; given before initialiser.
    void setGtext(Gtexture* gtext) { m_gtext = gtext; }
    Gtexture* getGtext() const { return m_gtext; }
    // Creates the OBJ reader once the window exists; meshes and MD2 models
    // are only loaded after it.
    void initialiser();

    // Loads an OBJ mesh unless its path is cached; a file that cannot be read
    // stays cached as a mesh that draws nothing.
    void addMesh(const std::string& path);
    CMesh* getMesh(const std::string& path) const;
    // The display lists the cached meshes hold in the current window.
    int meshLists() const;
    // Loads an MD2 model unless its path is cached; a failed model stays cached.
    void addMD2(const std::string& path);
    md2_model_t* getMD2(const std::string& path) const;
    // Loads the sprite of a folder (path ending with "/") unless it is cached.
    void addSprite(const std::string& folder);
    Sprite* getSprite(const std::string& folder) const;

    // Draws the built-in "rocket" or "tir" (bullet) at the current transform.
    void drawSculpture(const std::string& name);

    // Forgets every cached resource: the next add loads it afresh. What was
    // forgotten stays valid for objects that still hold it until the cache
    // itself goes.
    void delAll();
    // After a video mode change: the same as delAll.
    void reinitialiser();

private:
    Gtexture* m_gtext = nullptr;
    std::unique_ptr<CObjLoader> loader;
    std::vector<CMesh*> meshes;
    std::vector<md2_model_t*> md2models;
    std::vector<Sprite*> sprites;
    // Forgotten by delAll and reinitialiser, freed with the cache.
    std::vector<CMesh*> m_oldMeshes;
    std::vector<md2_model_t*> m_oldMd2;
    std::vector<Sprite*> m_oldSprites;
    Texture* m_texture1 = nullptr;
    Texture* m_texture2 = nullptr;
    Texture* m_texture3 = nullptr;
    Texture* m_texture4 = nullptr;
    Texture* m_texture5 = nullptr;
};

#endif

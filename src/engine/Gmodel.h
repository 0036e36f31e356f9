#ifndef ORVANE_ENGINE_GMODEL_H
#define ORVANE_ENGINE_GMODEL_H

class Gtexture;

// Model cache keyed by path: OBJ meshes, MD2 models and sprites.
class Gmodel
{
public:
    Gmodel() = default;
    Gmodel(const Gmodel&) = delete;
    Gmodel& operator=(const Gmodel&) = delete;

    // The texture cache that model textures go through; given before initialiser.
    void setGtext(Gtexture* gtext) { m_gtext = gtext; }
    Gtexture* getGtext() const { return m_gtext; }
    // Prepares the cache once the window exists.
    void initialiser();
    // Frees every cached model.
    void delAll();

private:
    Gtexture* m_gtext = nullptr;
};

#endif

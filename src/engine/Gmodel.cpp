/*
 * Caches meshes, MD2 models and sprites in lists searched by path, and draws two built-in shapes
 * directly in GL. Each add puts the new object in its list before loading it, so a path whose load
 * fails is found the next time and not read again. Clearing the cache only moves pointers to a
 * second set of lists, and the destructor frees both sets. Meshes and MD2 models are ignored until
 * initialiser() has run; sprites are not.
 */
#include "engine/Gmodel.h"

#include "engine/CMesh.h"
#include "engine/CObjLoader.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

template <typename T, typename Key>
T* findByKey(const std::vector<T*>& list, const std::string& path, Key key)
{
    for (T* item : list)
        if (key(item) == path)
            return item;
    return nullptr;
}

// Moves the pointers without deleting anything, so the old list grows with each clearing until the
// cache is destroyed.
template <typename T>
void forget(std::vector<T*>& list, std::vector<T*>& old)
{
    old.insert(old.end(), list.begin(), list.end());
    list.clear();
}

template <typename T>
void freeAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}

Texture* cached(Gtexture* gtext, const char* path)
{
    gtext->addTexture(path);
    return gtext->getTexture(path);
}

// A null texture leaves whatever was bound before in use.
void bindIf(Texture* t)
{
    if (t)
        t->bind(false);
}

} // namespace

Gmodel::Gmodel() = default;

Gmodel::~Gmodel()
{
    for (auto* list : {&meshes, &m_oldMeshes})
        freeAll(*list);
    for (auto* list : {&md2models, &m_oldMd2})
        freeAll(*list);
    for (auto* list : {&sprites, &m_oldSprites})
        freeAll(*list);
}

void Gmodel::initialiser()
{
    // A repeated call keeps the reader and only hands it the current texture cache.
    if (!loader)
        loader.reset(new CObjLoader);
    loader->setGtext(m_gtext);
}

void Gmodel::addMesh(const std::string& path)
{
    if (!loader || getMesh(path))
        return;
    CMesh* mesh = new CMesh;
    meshes.push_back(mesh);
    mesh->loadMesh(path, loader.get());
}

CMesh* Gmodel::getMesh(const std::string& path) const
{
    return findByKey(meshes, path, [](const CMesh* m) { return m->getRepertoire(); });
}

int Gmodel::meshLists() const
{
    // Forgotten meshes are not counted, even if they still hold a list.
    int n = 0;
    for (const CMesh* m : meshes)
        n += m->hasList() ? 1 : 0;
    return n;
}

void Gmodel::addMD2(const std::string& path)
{
    // The reader is not used for MD2 models; its presence only shows that initialiser() has run.
    if (!loader || getMD2(path))
        return;
    md2_model_t* model = new md2_model_t;
    md2models.push_back(model);
    model->setGtext(m_gtext);
    model->ReadMD2Model(path.c_str());
}

md2_model_t* Gmodel::getMD2(const std::string& path) const
{
    return findByKey(md2models, path, [](const md2_model_t* m) { return m->repertoire; });
}

void Gmodel::addSprite(const std::string& folder)
{
    if (getSprite(folder))
        return;
    Sprite* sprite = new Sprite;
    sprites.push_back(sprite);
    sprite->loadSprite(folder, m_gtext);
}

Sprite* Gmodel::getSprite(const std::string& folder) const
{
    return findByKey(sprites, folder, [](const Sprite* s) { return s->getChemin(); });
}

void Gmodel::drawSculpture(const std::string& name)
{
    if (!m_gtext)
        return;
    if (name == "rocket") {
        // The first texture stands for all four: while it is null, each draw looks them all up
        // again.
        if (!m_texture1) {
            m_texture1 = cached(m_gtext, "data/textures/rocket/6.jpg");
            m_texture2 = cached(m_gtext, "data/textures/rocket/5.jpg");
            m_texture3 = cached(m_gtext, "data/textures/rocket/4.jpg");
            m_texture4 = cached(m_gtext, "data/textures/rocket/3.jpg");
        }
        glDisable(GL_CULL_FACE);
        // The scaling and turns stay on the current matrix, so a caller that draws something else
        // afterwards must save and restore it.
        glScaled(0.5, 0.5, 0.5);
        bindIf(m_texture1);
        // Turns local z onto x. The pieces then join end to end along z: cone from 0 to 1.6, body
        // from -1.05 to 0, tail from -1.3 to -1.05, closed by a disk. Radii agree at the joins
        // (0.5, then 0.15), and the 2.9 units of length become 1.45 after the halving.
        glRotated(90, 0, 1, 0);
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricTexture(quadric, GL_TRUE);
        gluCylinder(quadric, 0.5, 0, 1.6, 20, 1);
        bindIf(m_texture3);
        glTranslated(0, 0, -1.05);
        gluCylinder(quadric, 0.15, 0.5, 1.05, 20, 1);
        bindIf(m_texture4);
        glTranslated(0, 0, -0.25);
        gluCylinder(quadric, 0.3, 0.15, 0.25, 20, 1);
        bindIf(m_texture2);
        gluDisk(quadric, 0, 0.3, 15, 1);
        gluDeleteQuadric(quadric);
        glEnable(GL_CULL_FACE);
    } else if (name == "tir") {
        if (!m_texture5)
            m_texture5 = cached(m_gtext, "data/textures/rocket/bullet.png");
        // The quad is 1/7 wide and 6/7 long in y; this turn lays its long side along x.
        glRotated(-90, 0, 0, 1);
        glRotated(-10, 1, 0, 0);
        glDisable(GL_CULL_FACE);
        bindIf(m_texture5);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBegin(GL_QUADS);
        glTexCoord2d(1, 1);
        glVertex3d(-0.5 / 7, -3.0 / 7, 0);
        glTexCoord2d(0, 1);
        glVertex3d(-0.5 / 7, 3.0 / 7, 0);
        glTexCoord2d(0, 0);
        glVertex3d(0.5 / 7, 3.0 / 7, 0);
        glTexCoord2d(1, 0);
        glVertex3d(0.5 / 7, -3.0 / 7, 0);
        glEnd();
        // Blending ends off and culling on, whatever their state before the call.
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
}

void Gmodel::delAll()
{
    forget(meshes, m_oldMeshes);
    forget(md2models, m_oldMd2);
    forget(sprites, m_oldSprites);
    // The built-in shapes' textures belong to the texture cache, which is
    // emptied alongside: look them up again on next use.
    m_texture1 = m_texture2 = m_texture3 = m_texture4 = m_texture5 = nullptr;
}

void Gmodel::reinitialiser()
{
    delAll();
}

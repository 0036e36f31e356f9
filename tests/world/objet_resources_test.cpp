/*
 * Object records that name textures, meshes, MD2 models and sprites are read into an Objet, and
 * the tests check what was loaded and what the writer gives back. The fixture writes small files
 * under data/, then builds one texture cache and one model cache, which lire hands to the object
 * before reading. A written record is read again through the same caches, so equal pointers show
 * that the resources are shared. The last test leaves records aside and follows one shadow through
 * copies of its object.
 */
#include <gtest/gtest.h>

#include <string>

#include "assemble/Image.h"
#include "assemble/Md2Writer.h"
#include "engine/CMesh.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/TempWorkDir.h"
#include "world/Objet.h"
#include "world/Ombre.h"

using testsupport::TempWorkDir;

namespace {

// Two triangles share the diagonal from vertex 1 to vertex 3. The fourth corner reuses texture
// coordinate 3, because only three are listed.
const char* const kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                            "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/3/1\n";

std::string md2()
{
    assemble::Md2Model m;
    m.triangles.push_back({{{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}});
    m.frames.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.frameNames.push_back("stand");
    return assemble::encodeMd2(m);
}

// Resource keys go through the caches: a record read with caches and written
// back names the same files.
class ObjetResources : public ::testing::Test
{
protected:
    ObjetResources() : dir("objres")
    {
        // gtest allows one stderr capture at a time, so the destructor has to end this one before
        // the next fixture starts its own.
        testing::internal::CaptureStderr();
        dir.write("data/models/square.obj", kSquare);
        dir.write("data/models/md2/a.md2", md2());
        dir.write("data/models/md2/b.md2", md2());
        const std::string png = assemble::encodePng(assemble::Image(4, 4));
        dir.write("data/textures/crate.png", png);
        dir.write("data/textures/a.png", png);
        dir.write("data/sprites/fire/1.png", png);
        gtext = new Gtexture;
        models.setGtext(gtext);
        models.initialiser();
    }
    ~ObjetResources() override
    {
        // The model cache was given gtext, so it is emptied while that texture cache still exists.
        models.delAll();
        delete gtext;
        testing::internal::GetCapturedStderr();
    }

    void lire(Objet& o, const std::string& record)
    {
        TokenReader in(record, "res.txt");
        std::string token;
        // The first call takes "@", the second the type with its colon, such as "objet:", whose
        // last character is cut off below.
        in.next(token);
        in.next(token);
        // Both caches have to be set before readObj, since without them the resource keys are read
        // and dropped.
        o.setGmodels(&models);
        o.setGtexture(gtext);
        o.setType(token.substr(0, token.size() - 1));
        o.readObj(in);
    }

    TempWorkDir dir;
    Gtexture* gtext;
    Gmodel models;
};

TEST_F(ObjetResources, KeysLoadThroughTheCachesAndAreWrittenBack)
{
    Objet o;
    // "md2: 0" adds no part and the tmd2 after it is dropped with it, so three md2 keys give two
    // parts.
    lire(o, "@ objet: text: data/textures/crate.png m: data/models/square.obj scale_mesh: 2 "
            "md2: data/models/md2/a.md2 tmd2: data/textures/a.png md2: 0 tmd2: data/textures/crate.png "
            "md2: data/models/md2/b.md2 sprite: data/sprites/fire/ @");
    ASSERT_NE(o.getTexture(), nullptr);
    EXPECT_EQ(o.getTexture()->getChemin(), "data/textures/crate.png");
    ASSERT_NE(o.getMesh(), nullptr);
    EXPECT_EQ(o.getMesh()->getRepertoire(), "data/models/square.obj");
    EXPECT_EQ(o.getScaleMesh(), 2);
    ASSERT_EQ(o.getEnsembleMD2().size(), 2);
    ASSERT_NE(o.getEnsembleMD2().parts()[0].t, nullptr);
    EXPECT_EQ(o.getEnsembleMD2().parts()[0].t->getChemin(), "data/textures/a.png");
    EXPECT_EQ(o.getEnsembleMD2().getScaleMesh(), 2);
    ASSERT_NE(o.getSprite(), nullptr);
    EXPECT_EQ(o.getSprite()->getChemin(), "data/sprites/fire/");

    const std::string ecrit = o.ecrireObj();
    EXPECT_EQ(ecrit, "@ objet: t: 0.5 text: data/textures/crate.png m: data/models/square.obj scale_mesh: 2 "
                     "md2: data/models/md2/a.md2 tmd2: data/textures/a.png md2: data/models/md2/b.md2 "
                     "sprite: data/sprites/fire/");
    Objet relu;
    // ecrireObj leaves out the closing mark, so it is added here for the reader.
    lire(relu, ecrit + " @");
    EXPECT_EQ(relu.ecrireObj(), ecrit);
    EXPECT_EQ(relu.getTexture(), o.getTexture());
    EXPECT_EQ(relu.getMesh(), o.getMesh());
    EXPECT_EQ(relu.getSprite(), o.getSprite());
}

// A file that is missing still keeps its name in the map when it is saved.
TEST_F(ObjetResources, MissingFilesKeepTheirNames)
{
    Objet o;
    lire(o, "@ objet: text: data/textures/none.png m: data/models/none.obj @");
    EXPECT_EQ(o.ecrireObj(), "@ objet: t: 0.5 text: data/textures/none.png m: data/models/none.obj");
}

TEST_F(ObjetResources, WithoutCachesTheKeysAreReadAndIgnored)
{
    Objet o;
    // Each path still has to be consumed with its key: otherwise it would be taken for a key
    // itself, and "x: 2" might not be reached.
    TokenReader in("text: data/textures/crate.png m: data/models/square.obj md2: data/models/md2/a.md2 "
                   "tmd2: data/textures/a.png sprite: data/sprites/fire/ x: 2 @ s",
                   "nocache.txt");
    o.readObj(in);
    EXPECT_EQ(in.peek(), "s");
    EXPECT_EQ(o.getTexture(), nullptr);
    EXPECT_EQ(o.getMesh(), nullptr);
    EXPECT_EQ(o.getEnsembleMD2().size(), 0);
    EXPECT_EQ(o.getSprite(), nullptr);
    EXPECT_EQ(o.getPos().X, 2);
}

TEST_F(ObjetResources, ShadowIsSharedByCopiesAndOutlivesTheOriginal)
{
    auto* o = new Objet;
    o->setGtexture(gtext);
    o->iniOmbre();
    Ombre* ombre = o->getOmbre();
    ASSERT_NE(ombre, nullptr);
    EXPECT_EQ(ombre->getParent(), o);
    o->setPos(Vector3D(2, 3, 0));
    Objet copie(*o);
    EXPECT_EQ(copie.getOmbre(), ombre);
    std::vector<Objet> parValeur(3, *o);
    delete o;
    // The copies keep a shadow that no longer follows a freed object.
    EXPECT_EQ(copie.getOmbre(), ombre);
    EXPECT_EQ(ombre->getParent(), nullptr);
    // With its parent gone, placer has to cope with a null parent instead of following the deleted
    // object.
    ombre->placer();
    parValeur.clear();
    // A new shadow replaces the old one for this object only.
    copie.iniOmbre();
    EXPECT_NE(copie.getOmbre(), nullptr);
    EXPECT_EQ(copie.getOmbre()->getParent(), &copie);
}

} // namespace

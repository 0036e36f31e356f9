/*
 * Loads small model files from a temporary work folder and checks what the model cache keeps, what
 * it refuses and what it reports. Gmodel takes a path through an add call, has the file read and
 * stores the result, and the get calls only look that result up. Meshes and MD2 models need
 * initialiser first. Much of the outcome shows only on the error stream, so the tests read it
 * through log(), which also empties it; a call whose result is unused just drops earlier messages.
 * Two tests use CObjLoader directly to follow the way from an OBJ file to its texture.
 */
#include "engine/CMesh.h"
#include "engine/CObjLoader.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/md2_model_t.h"

#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::TempWorkDir;

namespace {

// A unit square made of two triangles, with texture coordinates and normals.
const char* const kCarreObj =
    "# square\n"
    "mtllib square.mtl\n"
    "o Square\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "usemtl Material\n"
    "s off\n"
    "f 1/1/1 2/2/1 3/3/1\n"
    "f 1/1/1 3/3/1 4/4/1\n";

// Gives each test its own work folder, error capture and empty cache. The folder is declared
// before the capture and the models, so it is set up before them and goes away after them.
class GmodelTest : public ::testing::Test
{
protected:
    GmodelTest() : dir("gmodel")
    {
        gtext = new Gtexture;
        models.setGtext(gtext);
    }
    ~GmodelTest() override { delete gtext; }
    // The error stream since the last call.
    std::string log() { return errors.log(); }

    TempWorkDir dir;
    testsupport::CapturedErrors errors;
    Gtexture* gtext;
    Gmodel models;
};

TEST_F(GmodelTest, MeshesAndModelsWaitForTheReaderSpritesDoNot)
{
    dir.write("data/models/square.obj", kCarreObj);
    dir.write("data/sprites/fire/a.png", "x");
    models.addMesh("data/models/square.obj");
    models.addMD2("data/models/md2/x.md2");
    models.addSprite("data/sprites/fire/");
    EXPECT_EQ(models.getMesh("data/models/square.obj"), nullptr);
    EXPECT_EQ(models.getMD2("data/models/md2/x.md2"), nullptr);
    ASSERT_NE(models.getSprite("data/sprites/fire/"), nullptr);
    EXPECT_EQ(models.getSprite("data/sprites/fire/")->frameCount(), 1);

    // The add made before this call left no entry behind, not even an empty one; otherwise the
    // repeated add below would find the path taken and load nothing.
    models.initialiser();
    models.addMesh("data/models/square.obj");
    EXPECT_NE(models.getMesh("data/models/square.obj"), nullptr);
}

TEST_F(GmodelTest, AddsEachPathOnceAndGettersNeverLoad)
{
    dir.write("data/models/square.obj", kCarreObj);
    models.initialiser();
    // The file exists by now, so null shows that asking for a mesh does not load it.
    EXPECT_EQ(models.getMesh("data/models/square.obj"), nullptr);
    log();
    models.addMesh("data/models/square.obj");
    CMesh* mesh = models.getMesh("data/models/square.obj");
    models.addMesh("data/models/square.obj");
    const std::string text = log();
    // The full load line has to be the last place where "Mesh " occurs, so a second load, which
    // would write another such line, fails here.
    EXPECT_EQ(text.find("Mesh data/models/square.obj,2 faces("), text.rfind("Mesh ")) << text;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(models.getMesh("data/models/square.obj"), mesh);
    EXPECT_EQ(models.getMesh("data/models/Square.obj"), nullptr);
    EXPECT_TRUE(mesh->isLoaded());
    EXPECT_EQ(mesh->getRepertoire(), "data/models/square.obj");
    ASSERT_EQ(mesh->faces().size(), 2u);
    // The second face is 1/1/1 3/3/1 4/4/1: its corner 2 is the fourth vertex and its corner 1
    // takes the third texture coordinate, with Z filled in as 0.
    EXPECT_TRUE(mesh->faces()[1].isCreated());
    EXPECT_EQ(mesh->faces()[1].vertex(2), Vector3D(0, 1, 0));
    EXPECT_EQ(mesh->faces()[1].texCoord(1), Vector3D(1, 1, 0));
    EXPECT_EQ(mesh->faces()[1].normal(0), Vector3D(0, 0, 1));

    // After delAll the next add loads again; held meshes stay valid.
    models.delAll();
    EXPECT_EQ(models.getMesh("data/models/square.obj"), nullptr);
    // The cache has forgotten the path but the mesh object still exists, so a pointer fetched
    // before delAll may be used after it.
    EXPECT_TRUE(mesh->isLoaded());
    models.addMesh("data/models/square.obj");
    EXPECT_NE(models.getMesh("data/models/square.obj"), nullptr);
}

TEST_F(GmodelTest, FaceRecordsTable)
{
    models.initialiser();
    // Four vertices, three texture coordinates and one normal: 5, 4 and 2 are the first indices
    // out of range in the cases below.
    const std::string head = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n";
    // A face record that cannot be built keeps its place in the list with isCreated false, so the
    // positions of later faces do not shift. The same goes for vertices: in badVertexKeepsIndices
    // the unreadable first line still uses up index 1, and the face 2, 3, 4 finds its corners;
    // were it dropped, index 4 would be out of range.
    const struct {
        const char* name;
        std::string text;
        // Counts the face records read, built or not; this is the number in the load message.
        unsigned faces;
        std::vector<bool> created;
    } cases[] = {
        {"quad", head + "f 1/1/1 2/2/1 3/3/1 4/1/1\n", 1, {true}},
        {"index0", head + "f 0/1/1 2/2/1 3/3/1\nf 1/1/1 2/2/1 3/3/1\n", 2, {false, true}},
        {"vertexTooBig", head + "f 1/1/1 2/2/1 5/3/1\nf 1/1/1 2/2/1 3/3/1\n", 2, {false, true}},
        {"texTooBig", head + "f 1/1/1 2/4/1 3/3/1\n", 1, {false}},
        {"normalTooBig", head + "f 1/1/1 2/2/2 3/3/1\n", 1, {false}},
        {"negative", head + "f -1/1/1 2/2/1 3/3/1\n", 1, {false}},
        {"noTexCoordForm", head + "f 1//1 2//1 3//1\n", 1, {false}},
        {"twoCorners", head + "f 1/1/1 2/2/1\nf 1/1/1 2/2/1 3/3/1\n", 2, {false, true}},
        {"hugeIndex", head + "f 99999999999/1/1 2/2/1 3/3/1\n", 1, {false}},
        // Records only count at the start of a line; comments hold none.
        {"comment", head + "# f 1/1/1 2/2/1 3/3/1 v 1 2 3\nf 1/1/1 2/2/1 3/3/1\n", 1, {true}},
        {"badVertexKeepsIndices",
         "v 0 0 x\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nf 2/1/1 3/1/1 4/1/1\n", 1, {true}},
        {"noTexCoords", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", 1, {false}},
        {"nothingButFaces", "f 1 2 3\nf 1 2 3\n", 2, {false, false}},
        {"empty", "", 0, {}},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("data/models/") + c.name + ".obj";
        dir.write(path, c.text);
        models.addMesh(path);
        const std::string text = log();
        CMesh* mesh = models.getMesh(path);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_NE(text.find("Mesh " + path + "," + std::to_string(c.faces) + " faces("), std::string::npos)
            << c.name << ": " << text;
        ASSERT_EQ(mesh->faces().size(), c.created.size()) << c.name;
        for (size_t i = 0; i < c.created.size(); ++i)
            EXPECT_EQ(mesh->faces()[i].isCreated(), c.created[i]) << c.name << " face " << i;
        // Loaded means that at least one face record was read, even if none could be built:
        // nothingButFaces is loaded, empty is not.
        EXPECT_EQ(mesh->isLoaded(), c.faces > 0) << c.name;
    }
    // The quad keeps the triangle of its first three corners.
    const CFace& quad = models.getMesh("data/models/quad.obj")->faces()[0];
    EXPECT_EQ(quad.vertex(0), Vector3D(0, 0, 0));
    EXPECT_EQ(quad.vertex(2), Vector3D(1, 1, 0));
}

TEST_F(GmodelTest, MissingFileStaysCachedAndDrawsNothing)
{
    models.initialiser();
    models.addMesh("data/models/none.obj");
    EXPECT_NE(log().find("could not open file : data/models/none.obj"), std::string::npos);
    // The failure is cached as an empty mesh, so the getter returns an object and the caller has
    // to ask isLoaded.
    CMesh* mesh = models.getMesh("data/models/none.obj");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->isLoaded());
    // A second add finds that entry and does not try the file again; a file that turns up later is
    // not noticed this way.
    models.addMesh("data/models/none.obj");
    EXPECT_EQ(log().find("could not open"), std::string::npos);
}

TEST_F(GmodelTest, RefusedPathsAreNeverOpened)
{
    // A readable mesh outside data/, so the plain "outside.obj" case is turned down for its place
    // and not because the file is absent.
    dir.write("outside.obj", kCarreObj);
    models.initialiser();
    // The last path starts with data/ but climbs out again, so a check of the beginning alone
    // would let it through.
    for (const std::string path : {"../outside.obj", "/etc/passwd", "outside.obj", "data/../outside.obj"}) {
        models.addMesh(path);
        EXPECT_NE(log().find("refused path"), std::string::npos) << path;
        ASSERT_NE(models.getMesh(path), nullptr);
        EXPECT_FALSE(models.getMesh(path)->isLoaded()) << path;
    }
    models.addMD2("../x.md2");
    EXPECT_NE(log().find("refused path"), std::string::npos);
    models.addSprite("/tmp/");
    EXPECT_NE(log().find("refused path"), std::string::npos);
    EXPECT_EQ(models.getSprite("/tmp/")->frameCount(), 0);
}

TEST_F(GmodelTest, MtlTextureTable)
{
    CObjLoader reader;
    reader.setGtext(gtext);
    // Texture names are taken relative to the folder of the OBJ file and keep their spelling, as
    // wall.PNG shows. In lastwins the second map_Kd replaces the first, giving rock.jpg. A name
    // that leads out of the folder yields an empty path and a message.
    const struct {
        const char* name;
        const char* mtl; // nullptr: no MTL file
        const char* texture;
        const char* message;
    } cases[] = {
        {"lastwins", "newmtl Material_rock.png\nmap_Kd Material_rock.png\nmap_Kd rock.jpg\n", "data/models/rock.jpg",
         nullptr},
        {"subfolder", "map_Kd textures/wall.PNG\n", "data/models/textures/wall.PNG", nullptr},
        {"dds", "map_Kd wall.dds\n", "data/models/wall.dds", nullptr},
        {"notexture", "newmtl plain\nKd 1 0 0\n", "", nullptr},
        {"missing", nullptr, "", "can't not open file (model) : data/models/missing.mtl"},
        {"escape", "map_Kd ../../../etc/x.png\n", "", "refused path"},
        {"absolute", "map_Kd /../x.jpg\n", "", "refused path"},
    };
    for (const auto& c : cases) {
        // The OBJ text names square.mtl in each case, yet the material file written is named after
        // the case: the reader goes by the OBJ's own name, not by its mtllib line.
        const std::string obj = std::string("data/models/") + c.name + ".obj";
        dir.write(obj, kCarreObj);
        if (c.mtl)
            dir.write(std::string("data/models/") + c.name + ".mtl", c.mtl);
        std::vector<CFace> faces;
        ASSERT_TRUE(reader.loadMesh(obj, &faces));
        // Drops what loading the mesh reported, so the text read below comes from the texture
        // lookup alone.
        log();
        EXPECT_EQ(reader.texturePath(obj), c.texture) << c.name;
        const std::string text = log();
        if (c.message) {
            EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
        }
    }
}

TEST_F(GmodelTest, ObjWithoutTexCoordsOpensNoMtl)
{
    CObjLoader reader;
    reader.setGtext(gtext);
    dir.write("data/models/bare.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
    std::vector<CFace> faces;
    ASSERT_TRUE(reader.loadMesh("data/models/bare.obj", &faces));
    log();
    // No bare.mtl was written, so an attempt to open it would leave the message searched for
    // below; its absence shows the lookup stopped before that.
    EXPECT_EQ(reader.getTexture("data/models/bare.obj"), nullptr);
    EXPECT_EQ(log().find("can't not open"), std::string::npos);
}

TEST_F(GmodelTest, DrawSculptureWithoutTextureCacheDoesNothing)
{
    // Has no texture cache, as setGtext was not called; its two calls pass simply by returning.
    // The call on models does have one, and the count is taken from that cache.
    Gmodel bare;
    bare.drawSculpture("rocket");
    bare.drawSculpture("tir");
    models.drawSculpture("something");
    EXPECT_EQ(gtext->size(), 1u);
}

} // namespace

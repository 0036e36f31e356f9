// Drawing of the level objects in a real window: each kind puts pixels where
// its shape stands, leaves the GL state as it found it and makes no GL error.
#include "objects/Ambient.h"
#include "objects/Bonus.h"
#include "objects/Cone.h"
#include "objects/Cylindre.h"
#include "objects/Decor.h"
#include "objects/Eau.h"
#include "objects/Herbe.h"
#include "objects/LDC.h"
#include "objects/ObjectTypes.h"
#include "objects/Rock.h"

#include "assemble/Image.h"
#include "engine/CMesh.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "world/FTypes.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace {

// Writes a PNG below the test's work directory, creating the folders first. The stream is a
// temporary, so the file is closed when the statement ends and can be loaded straight after.
void ecrireImage(const std::string& relative, const Image& image)
{
    const fs::path p = fs::path(gltest::workDir()) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << assemble::encodePng(image);
}

// The text counterpart of ecrireImage, used for meshes and composite files. Binary mode keeps the
// line ends as given.
void ecrireTexte(const std::string& relative, const std::string& texte)
{
    const fs::path p = fs::path(gltest::workDir()) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texte;
}

// A square of side 2 around the origin, facing up.
const char* const kCarre = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                           "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";

using testsupport::fakeClock;
using testsupport::g_now;

// Orthographic view, 40 pixels per unit, looking at (0, 0, cz).
class LevelObjectsGl : public ::testing::Test
{
public:
    // The display comes first because GL calls need a current context, and the model store
    // receives the texture store before it is initialised.
    void SetUp() override
    {
        gltest::display();
        textures = std::make_unique<Gtexture>();
        models = std::make_unique<Gmodel>();
        models->setGtext(textures.get());
        models->initialiser();
        g_now = 5000;
        GTemps::setClock(&fakeClock);
        // Composites create their parts from type names, so the types must be registered before an
        // LDC line is read.
        registerObjectTypes();
        ecrireImage("data/textures/white.png", Image(8, 8, Rgba{255, 255, 255, 255}));
    }
    void TearDown() override
    {
        // The objects hold raw pointers to both stores, so they go before the stores are emptied.
        objets.clear();
        models->delAll();
        textures->delAll();
        // A null entry for each name undoes the registration made in SetUp, so that it does not
        // carry over to other tests.
        for (const char* n : {"block", "rock", "eau", "decor", "cylindre", "cone", "bonus", "ambient", "herbe", "LDC"})
            registerFType(n, nullptr);
        GTemps::setClock(nullptr);
    }

    // Builds an object from its keys as a map line would. The stores are set before readObj
    // because keys such as text: and m: load through them. The fixture owns the result; the
    // returned pointer is good until TearDown.
    template <class T>
    T* lire(const std::string& type, const std::string& keys)
    {
        auto o = std::make_unique<T>();
        o->setGtexture(textures.get());
        o->setGmodels(models.get());
        o->setType(type);
        // The added " @" marks the end of the object's keys, where the next record would start.
        TokenReader in(keys + " @", "gl.txt");
        testsupport::CapturedErrors capture;
        o->readObj(in);
        capture.end();
        o->updateTime(1.0);
        // The pointer is taken before the move, which leaves o empty.
        T* t = o.get();
        objets.push_back(std::move(o));
        return t;
    }

    // Puts the camera 10 units from the centre along dir and starts a new picture; tests rely on
    // this when they expect dessines() to be 0 after an earlier drawing. The half extents 4 and 3
    // at 40 pixels per unit put the centre at pixel (160, 120).
    void view(Vector3D dir, Vector3D up, double cz)
    {
        gltest::orthoLook(4, 3, 30, Vector3D(10 * dir.X, 10 * dir.Y, cz + 10 * dir.Z), Vector3D(0, 0, cz), up);
        glDisable(GL_ALPHA_TEST);
        textures->setLastBind(nullptr);
    }
    void dessus(double cz = 0) { view(Vector3D(0, 0, 1), Vector3D(0, 1, 0), cz); }
    // Seen from -y: x to the right, z up.
    void cote(double cz = 0) { view(Vector3D(0, -1, 0), Vector3D(0, 0, 1), cz); }

    // The background is exactly this grey, so any other colour counts as drawn. Test textures must
    // therefore not produce it.
    static bool gris(gltest::Rgb c) { return c.r == 128 && c.g == 128 && c.b == 128; }
    // Whether anything was drawn within two pixels of a point of the view plane.
    bool marque(double u, double v)
    {
        const auto pixels = gltest::readPixels();
        // For example, u = 0.8 and v = -1.3 give pixel (192, 68). The 5 by 5 square around it
        // absorbs rounding at edges, which amounts to 0.05 units either way.
        const int x = static_cast<int>(160 + u * 40), y = static_cast<int>(120 + v * 40);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (!gris(gltest::pixel(pixels, x + dx, y + dy)))
                    return true;
        return false;
    }
    // Colour of the single pixel at a point of the view plane, for tests that check the shade and
    // not just whether something is there.
    gltest::Rgb a(double u, double v)
    {
        const auto pixels = gltest::readPixels();
        return gltest::pixel(pixels, static_cast<int>(160 + u * 40), static_cast<int>(120 + v * 40));
    }
    // Counts the pixels that differ from the background over the whole window; 0 proves that
    // nothing visible was drawn.
    int dessines()
    {
        const auto pixels = gltest::readPixels();
        int n = 0;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = 0; x < gltest::kWidth; ++x)
                n += !gris(gltest::pixel(pixels, x, y));
        return n;
    }
    // Draws o and checks the GL error flag and the state it leaves.
    void montrer(Objet* o, const char* quoi)
    {
        SCOPED_TRACE(quoi);
        // GL can hold several error flags, and each call clears one. Emptying them first makes the
        // check below speak for display() alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        o->display();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // This is the state the next object expects: blending and alpha test off, culling and 2D
        // textures on.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        // Lighting is not checked, only switched off, so an object that leaves it on does not
        // affect what follows.
        glDisable(GL_LIGHTING);
    }

    // Members are destroyed in reverse order, so the objects declared last go before the stores
    // they point to.
    std::unique_ptr<Gtexture> textures;
    std::unique_ptr<Gmodel> models;
    std::vector<std::unique_ptr<Objet>> objets;
};

TEST_F(LevelObjectsGl, ConesStandPointedAndLogsLieAlongTheirLength)
{
    Cone* debout = lire<Cone>("cone", "tx: 1 ty: 1 tz: 1.5 text: data/textures/white.png");
    // The cone stands on z = 0 and reaches 3, twice its tz. Looking at 1.5 puts its base at v =
    // -1.5 and its tip at 1.5, so the two side probes sit 0.2 from either end.
    cote(1.5);
    montrer(debout, "upright cone");
    EXPECT_TRUE(marque(0.8, -1.3)) << "wide at its base";
    EXPECT_FALSE(marque(0.8, 1.3)) << "pointed at its top";
    EXPECT_TRUE(marque(0, 1.2));

    Cone* buche = lire<Cone>("cone", "tx: 3 ty: 0.5 tz: 0.5 text: data/textures/white.png");
    dessus(0);
    montrer(buche, "log along x");
    // The log reaches 3 each way along x, so 2.8 is just inside, while 1.2 across it is well
    // beyond its 0.5.
    EXPECT_TRUE(marque(2.8, 0));
    EXPECT_TRUE(marque(-2.8, 0));
    EXPECT_FALSE(marque(0, 1.2));

    Cylindre* cyl = lire<Cylindre>("cylindre", "tx: 0.5 ty: 3 tz: 0.5 text: data/textures/white.png");
    dessus(0);
    montrer(cyl, "log along y");
    EXPECT_TRUE(marque(0, 2.8));
    EXPECT_FALSE(marque(1.5, 0));

    Cylindre* tube = lire<Cylindre>("cylindre", "tx: 2 tz: 1 bg: 12 text: data/textures/white.png");
    // The tube spans z 0 to 2 and the view is centred on 1, so v = 1.3 looks 0.3 above its rim.
    cote(1);
    montrer(tube, "background tube");
    EXPECT_TRUE(marque(1.9, 0));
    EXPECT_TRUE(marque(-1.9, 0));
    EXPECT_FALSE(marque(0, 1.3)) << "no caps above";
}

TEST_F(LevelObjectsGl, RocksAreSpheresAboveTheirBase)
{
    Rock* r = lire<Rock>("rock", "t: 1 rx: 0 ry: 0 rz: 0 text: data/textures/white.png");
    cote(0);
    montrer(r, "rock");
    // Radius 1.5 around a centre 0.5 above its base.
    EXPECT_TRUE(marque(0, 1.8));
    // The sphere runs from 0.5 - 1.5 = -1 to 0.5 + 1.5 = 2, so -0.8 and 1.8 fall inside while -1.3
    // and 2.2 fall outside.
    EXPECT_TRUE(marque(0, -0.8));
    EXPECT_FALSE(marque(0, 2.2));
    EXPECT_FALSE(marque(0, -1.3));
}

TEST_F(LevelObjectsGl, DecorationsShowTheirMeshWhateverTheirFlags)
{
    ecrireTexte("data/models/carre.obj", kCarre);
    // dessin: 0 and setActive(false) both ask for no drawing, and a decoration must show its mesh
    // in spite of them.
    Decor* d = lire<Decor>("decor", "m: data/models/carre.obj dessin: 0");
    ASSERT_NE(d->getMesh(), nullptr);
    d->setActive(false);
    dessus(0);
    montrer(d, "decoration");
    EXPECT_TRUE(marque(0, 0));
    EXPECT_TRUE(marque(0.9, 0.9));
    EXPECT_FALSE(marque(1.3, 0));
}

TEST_F(LevelObjectsGl, PickUpsDrawByKindAndHideWhenTaken)
{
    // boost and fairy name these two textures themselves, so the files must exist before the items
    // are read.
    ecrireImage("data/textures/rollo.jpg", Image(8, 8, Rgba{40, 90, 200, 255}));
    ecrireImage("data/textures/fire.jpg", Image(8, 8, Rgba{255, 200, 50, 255}));
    for (const char* kind : {"gauntlet", "nova", "boost", "fairy", "new_vie", "rockets"}) {
        Bonus* b = lire<Bonus>("bonus", std::string("t: 1 bonus_type: ") + kind);
        dessus(0);
        montrer(b, kind);
        // The kinds differ in shape and the heading is random, so a minimum pixel count is used
        // instead of fixed points.
        EXPECT_GT(dessines(), 30) << kind;
    }
    // A gem with its mesh, hovering and turning from frame to frame.
    ecrireTexte("data/models/gemme.obj", kCarre);
    Bonus* gemme = lire<Bonus>("bonus", "t: 0.5 m: data/models/gemme.obj scale_mesh: 1");
    dessus(0);
    // display() also advances the hover, so a single drawing is enough to change the height.
    const double z0 = gemme->getZplus();
    montrer(gemme, "gem");
    EXPECT_TRUE(marque(0, 0));
    EXPECT_NE(gemme->getZplus(), z0) << "it hovers";

    // Taken, or a fourth kind without a mesh: nothing.
    gemme->specific(nullptr, 0);
    dessus(0);
    montrer(gemme, "taken gem");
    EXPECT_EQ(dessines(), 0);
    Bonus* quatre = lire<Bonus>("bonus", "t: 1 bonus_type: bonus4");
    dessus(0);
    montrer(quatre, "bonus4");
    EXPECT_EQ(dessines(), 0);
}

TEST_F(LevelObjectsGl, WaterIsAnAdditiveBoxWithItsTopAlwaysShown)
{
    // Only blue is set, so adding it to the grey leaves red at 128 and lifts blue towards 128 +
    // 100 = 228.
    ecrireImage("data/textures/eau.png", Image(8, 8, Rgba{0, 0, 100, 255}));
    Eau* e = lire<Eau>("eau", "tx: 2 ty: 1 tz: 0.5 text: data/textures/eau.png mosaic: 0");
    dessus(0);
    montrer(e, "water");
    const gltest::Rgb c = a(0, 0);
    EXPECT_EQ(c.r, 128) << "added to what lies behind";
    EXPECT_GT(c.b, 150);
    // The half width 2 is drawn as 2.1, so 2.05 is covered and 2.3 is not.
    EXPECT_TRUE(marque(2.05, 0)) << "drawn 0.1 larger";
    EXPECT_FALSE(marque(2.3, 0));
    Eau* vaste = lire<Eau>("eau", "tx: 1000 ty: 1 tz: 0.5 text: data/textures/eau.png");
    // Level with the top face, the camera sees it edge on, so only side faces could leave pixels
    // here.
    cote(0.5);
    montrer(vaste, "huge water from the side");
    EXPECT_EQ(dessines(), 0) << "a huge water has no sides";
}

TEST_F(LevelObjectsGl, GrassBladesAreAlphaTested)
{
    Image touffe(16, 16, Rgba{0, 0, 0, 0});
    touffe.rect(4, 0, 8, 16, Rgba{0, 200, 0, 255});
    ecrireImage("data/textures/touffe.png", touffe);
    // Alpha 20 of 255 is about 0.08 over the whole image. The alpha test must reject it
    // everywhere, so not even a faint tint remains.
    ecrireImage("data/textures/vide.png", Image(16, 16, Rgba{0, 255, 0, 20}));
    Herbe* h = lire<Herbe>("herbe", "tx: 2 ty: 2 tz: 1 text: data/textures/touffe.png");
    ASSERT_EQ(h->getBrins().size(), 4u);
    cote(1);
    montrer(h, "grass");
    EXPECT_GT(dessines(), 50);
    Herbe* rien = lire<Herbe>("herbe", "tx: 2 ty: 2 tz: 1 text: data/textures/vide.png");
    cote(1);
    montrer(rien, "see-through grass");
    EXPECT_EQ(dessines(), 0);
}

TEST_F(LevelObjectsGl, AmbientEmittersShowOnlyInTheEditor)
{
    ecrireImage("data/textures/objs/ambient.png", Image(8, 8, Rgba{250, 250, 0, 255}));
    ecrireImage("data/textures/blue.jpg", Image(8, 8, Rgba{0, 0, 255, 255}));
    ecrireImage("data/textures/herbe.jpg", Image(8, 8, Rgba{0, 255, 0, 255}));
    Ambient* a = lire<Ambient>("ambient", "dmin: 1 dmax: 2");
    dessus(0);
    montrer(a, "ambient in play");
    EXPECT_EQ(dessines(), 0);
    a->setFly(true);
    dessus(0);
    montrer(a, "ambient in the editor");
    EXPECT_TRUE(marque(0, 0));
    // Unselected, the marker stops short of 1.5. Once selected, the sphere for dmax: 2 is drawn as
    // well, and 1.8 lies within it.
    EXPECT_FALSE(marque(1.5, 0));
    a->select(true);
    dessus(0);
    montrer(a, "selected ambient");
    EXPECT_TRUE(marque(1.8, 0)) << "the far sphere";
}

TEST_F(LevelObjectsGl, CompositesDrawTheirPartsAtTheirPlace)
{
    ecrireTexte("data/models/ldc/paire.txt",
                "@ block: x: 2 y: 0 z: 0 t: 0.5 text: data/textures/white.png\n"
                "@ rock: x: -2 y: 0 z: 0 t: 0.3 rx: 0 ry: 0 rz: 0 text: data/textures/white.png\n@");
    // Part positions are relative to the composite, so its y of 1 moves the parts to (2, 1) and
    // (-2, 1). The two empty probes catch a wrong sign in y and anything drawn at the composite's
    // own centre.
    LDC* l = lire<LDC>("LDC", "x: 0 y: 1 z: 0 ldc: data/models/ldc/paire.txt");
    ASSERT_EQ(l->getComps().size(), 2u);
    dessus(0);
    montrer(l, "composite");
    EXPECT_TRUE(marque(2, 1));
    EXPECT_TRUE(marque(-2, 1));
    EXPECT_FALSE(marque(2, -1));
    EXPECT_FALSE(marque(0, 1));
}

} // namespace

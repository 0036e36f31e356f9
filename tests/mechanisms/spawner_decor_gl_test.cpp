// Spawners are scenery: the scenery's batches draw their tubes as quads in
// the world, and the picture is the one the spawners draw one by one (lit,
// textured, turned, in perspective, culled), whether drawn for a view or from
// the scenery's whole list. A spawner that must draw itself keeps its own
// drawing.
#include "mechanisms/Spawner.h"

#include "assemble/Image.h"
#include "engine/Frustum.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "world/DecorStatique.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace {

const Vector3D kOeil(-1, -6, 5);

class SpawnerDecorGl : public ::testing::Test
{
public:
    void SetUp() override
    {
        gltest::display();
        textures = std::make_unique<Gtexture>();
        // A picture that changes across both axes, so that a wrong texture
        // coordinate shows.
        Image image(16, 16, Rgba{0, 0, 0, 255});
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                image.set(x, y,
                          Rgba{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                               static_cast<std::uint8_t>((x + y) % 2 ? 255 : 40), 255});
        const fs::path p = fs::path(gltest::workDir()) / "data/textures/tube.png";
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << assemble::encodePng(image);
        gltest::writePicture("data/textures/tube2.png", 0xc08040);
    }
    void TearDown() override
    {
        decor.liberer();
        for (Objet* o : objets)
            delete o;
        objets.clear();
        textures->delAll();
    }

    Spawner* ajouter(const std::string& keys)
    {
        auto* s = new Spawner();
        s->setGtexture(textures.get());
        s->setType("spawner");
        TokenReader in(keys + " @", "tubes.txt");
        testsupport::CapturedErrors capture;
        s->readObj(in);
        capture.end();
        objets.push_back(s);
        return s;
    }

    // A lit perspective view from above and aside, as the game looks.
    void scene()
    {
        while (glGetError() != GL_NO_ERROR) {
        }
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, 4.0 / 3.0, 0.01, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(kOeil.X, kOeil.Y, kOeil.Z, 2, 3, 0, 0, 0, 1);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat lumiere[4] = {1, -2, 3, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, lumiere);
        glColor3ub(255, 255, 255);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures->setLastBind(nullptr);
    }
    std::vector<unsigned char> finScene()
    {
        erreur = glGetError();
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        return gltest::readPixels();
    }

    std::vector<unsigned char> unParUn()
    {
        scene();
        for (Objet* o : objets)
            o->display();
        return finScene();
    }
    std::vector<unsigned char> parVue()
    {
        scene();
        Frustum vue;
        vue.depuisGL();
        decor.dessiner(vue, kOeil);
        return finScene();
    }
    std::vector<unsigned char> parListe()
    {
        scene();
        glCallList(decor.liste());
        return finScene();
    }
    // Pixels that differ by more than a rounding step in some channel.
    static int ecarts(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
            if (std::abs(a[i] - b[i]) > 6 || std::abs(a[i + 1] - b[i + 1]) > 6 || std::abs(a[i + 2] - b[i + 2]) > 6)
                ++n;
        return n;
    }
    static int dessines(const std::vector<unsigned char>& a)
    {
        int n = 0;
        for (std::size_t i = 0; i + 2 < a.size(); i += 3)
            if (a[i] != 51 || a[i + 1] != 51 || a[i + 2] != 51)
                ++n;
        return n;
    }
    void memeImage(const char* quoi)
    {
        SCOPED_TRACE(quoi);
        const auto seuls = unParUn();
        ASSERT_EQ(erreur, static_cast<GLenum>(GL_NO_ERROR));
        decor.compiler(objets);
        const auto vus = dessines(seuls);
        EXPECT_GT(vus, 500) << "the scene shows its spawners";
        // Edges may round the other way on a few pixels, nothing more.
        const auto vue = parVue();
        EXPECT_EQ(erreur, static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_LE(ecarts(seuls, vue), vus / 100 + 4) << "drawn for the view";
        const auto liste = parListe();
        EXPECT_EQ(erreur, static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_LE(ecarts(seuls, liste), vus / 100 + 4) << "drawn from the whole list";
    }

    std::unique_ptr<Gtexture> textures;
    std::vector<Objet*> objets;
    DecorStatique decor;
    GLenum erreur = GL_NO_ERROR;
};

TEST_F(SpawnerDecorGl, TheBatchesDrawTheTubesTheSpawnersDraw)
{
    // Behind the eye: left out of the frame drawn for the view.
    ajouter("x: -1 y: -12 z: 0 t: 0.6 text: data/textures/tube.png");
    ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/tube.png");
    ajouter("x: 2.5 y: 1 z: 0 tx: 0.5 ty: 0.5 tz: 1.2 text: data/textures/tube.png");
    // Turned on all three axes, and spun about its height.
    ajouter("x: 4 y: 3 z: 1 t: 1 rx: 35 ry: -20 rz: 50 text: data/textures/tube.png");
    ajouter("x: 0.5 y: 4 z: 0 t: 0.9 rx: 90 text: data/textures/tube.png");
    // Lower than its floor: the floor stands above the tube's top.
    ajouter("x: -1.5 y: 2 z: 0 tx: 0.8 ty: 0.8 tz: 0.05 text: data/textures/tube2.png");
    // In another chunk of the ground, half out of the view's side.
    ajouter("x: 17 y: 20 z: 0 t: 2 text: data/textures/tube2.png");
    memeImage("spawners at rest");
    std::vector<SommetMonde> quads;
    SommetMonde reste{};
    for (Objet* o : objets)
        EXPECT_TRUE(o->quadsMonde(quads, reste)) << "every spawner here is batched";
    parVue();
    EXPECT_GT(decor.faces(), 0u);
    EXPECT_EQ(decor.dessines(), objets.size() - 1) << "the one behind the eye is skipped";
}

TEST_F(SpawnerDecorGl, ATubeWithoutATextureDrawsWithTheBindingItFinds)
{
    ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/tube.png");
    ajouter("x: 2 y: 1 z: 0 t: 0.8");
    ajouter("x: 4 y: 3 z: 0 t: 0.7 text: data/textures/tube2.png");
    ajouter("x: 1 y: 4 z: 0 t: 0.7");
    memeImage("untextured spawners");
}

TEST_F(SpawnerDecorGl, SpawnersThatMustDrawThemselvesKeepTheirOwnDrawing)
{
    ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/tube.png");
    Spawner* volant = ajouter("x: 2 y: 1 z: 0 t: 0.6 text: data/textures/tube.png");
    volant->setFly(true);
    Spawner* plat = ajouter("x: 4 y: 3 z: 0 tx: 0.6 ty: 0.6 tz: 0 text: data/textures/tube2.png");
    Spawner* choisi = ajouter("x: 1 y: 4 z: 0 t: 0.6 text: data/textures/tube2.png");
    choisi->select(true);
    Spawner* cache = ajouter("x: 3 y: 5 z: 0 t: 0.6 dessin: 0 text: data/textures/tube2.png");
    Spawner* eteint = ajouter("x: 5 y: 1 z: 0 t: 0.6 text: data/textures/tube2.png");
    eteint->activer(false);
    for (Spawner* s : {volant, plat, choisi, cache, eteint}) {
        std::vector<SommetMonde> quads;
        SommetMonde reste{};
        Vector3D centre;
        double rayon = 0;
        EXPECT_FALSE(s->quadsMonde(quads, reste));
        EXPECT_TRUE(quads.empty());
        EXPECT_FALSE(s->sphereDessin(centre, rayon)) << "always drawn by display()";
    }
    memeImage("spawners drawn by display()");
}

} // namespace

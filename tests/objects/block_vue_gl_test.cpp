/*
 * Draws single blocks through OpenGL and compares the pixels with the sphere that sphereDessin
 * reports for culling. In the random test, lire builds a block from record text, camera sets the
 * matrices and clears the frame, the frustum is taken from GL, and only then is the block
 * displayed and the frame read back. The second test draws nothing: it checks which block states
 * yield a sphere at all, and its exact centre and radius.
 */
#include "objects/Block.h"

#include "engine/Frustum.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Blocks seen by the game's camera: whenever a block colours a pixel, the
// sphere it tells must be in view, or skipping it would change the picture.
class BlockVueGl : public ::testing::Test
{
protected:
    void SetUp() override { gltest::display(); }

    std::unique_ptr<Block> lire(const std::string& keys)
    {
        auto b = std::make_unique<Block>();
        b->setType("block");
        // The " @" closes the record, so callers pass the keys alone.
        TokenReader in(keys + " @", "vue.txt");
        testsupport::CapturedErrors capture;
        b->readObj(in);
        capture.end();
        b->updateTime(1.0);
        return b;
    }
    // The game's projection, the eye at (0, 0, 1) looking along +x, z up.
    static void camera()
    {
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The 70 degrees are vertical: at depth d the view reaches tan(35) * d, about 0.70 d, up
        // and down, and 4/3 of that to each side. The random test places its blocks by this width,
        // so change both together.
        gluPerspective(70, 4.0 / 3.0, 0.01, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 1, 1, 0, 1, 0, 0, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glColor3ub(255, 255, 255);
    }
    // Counts non-zero bytes, not pixels, so one white pixel adds more than one; only the
    // comparison with 0 matters. It relies on the black clear and the unlit white colour set in
    // camera.
    static int lit()
    {
        const auto pixels = gltest::readPixels();
        int n = 0;
        for (unsigned char c : pixels)
            n += c != 0;
        return n;
    }
};

TEST_F(BlockVueGl, EveryBlockThatShowsTellsASphereInView)
{
    // A fixed seed repeats the same sequence on each run. The shift drops the low bits, which
    // repeat quickly in this kind of generator.
    unsigned seed = 2024;
    const auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    int montres = 0, evites = 0;
    for (int i = 0; i < 300; ++i) {
        std::ostringstream keys;
        // Around the edges of the view: at depth d the half-width is about 0.93 d.
        const int d = 1 + rnd(12);
        // With d = 4 the edge lies at 3.72, and y runs from 1.72 to 7.62 on either side.
        keys << "x: " << d << " y: " << (rnd(2) ? 1 : -1) * (d * 0.93 + (rnd(60) - 20) * 0.1) << " z: "
             << (rnd(30) - 15) * 0.2 << " tx: 0." << 1 + rnd(9) << " ty: " << 0.1 * (1 + rnd(20)) << " tz: 0."
             << 1 + rnd(9);
        if (rnd(2))
            keys << " rx: " << rnd(360) << " ry: " << rnd(360) << " rz: " << rnd(360);
        // Without this key a turned block collides through slope pieces and its size grows to
        // bound them; with it the box size stays as read. Both must give a large enough sphere.
        if (rnd(4) == 0)
            keys << " block: 0";
        auto b = lire(keys.str());
        if (rnd(5) == 0) {
            b->setAggrip(true);
            b->setFly(true);
        }
        camera();
        Frustum vue;
        vue.depuisGL();
        b->display();
        Vector3D centre;
        double rayon = 0;
        ASSERT_TRUE(b->sphereDessin(centre, rayon)) << keys.str();
        // The check goes one way: a lit pixel requires the sphere in view, but a sphere in view
        // may light nothing, since it is larger than its block.
        const bool voit = vue.voitSphere(centre, rayon);
        if (lit() > 0) {
            ++montres;
            EXPECT_TRUE(voit) << keys.str();
        } else if (!voit) {
            ++evites;
        }
    }
    // The cases reach both sides of the edges.
    EXPECT_GT(montres, 50);
    EXPECT_GT(evites, 50);
}

TEST_F(BlockVueGl, OnlyThePlainBoxTellsItsSphere)
{
    Gtexture textures;
    Gmodel models;
    models.setGtext(&textures);
    testsupport::CapturedErrors capture;
    textures.addTexture("data/textures/grille.png");
    textures.addTexture("data/textures/crate.jpg");
    capture.end();

    const struct
    {
        const char* keys;
        bool tells;
    } cases[] = {
        {"x: 1 y: 2 z: 3 t: 0.5", true},
        {"x: 1 y: 2 z: 3 t: 0.5 dessin: 0", false},
        {"x: 1 y: 2 z: 3 t: 0.5 sculpture: fireball", false},
        {"x: 1 y: 2 z: 3 t: 0.5 sculpture: teleport", false},
        {"x: 1 y: 2 z: 3 t: 0.5 text: data/textures/grille.png", false},
    };
    for (const auto& c : cases) {
        auto b = lire(c.keys);
        b->setGtexture(&textures);
        // lire reads the keys before the block has a texture cache, so the texture is set by hand
        // here.
        if (std::string(c.keys).find("text:") != std::string::npos)
            b->setTexture(textures.getTexture("data/textures/grille.png"));
        Vector3D centre;
        double rayon = 0;
        EXPECT_EQ(b->sphereDessin(centre, rayon), c.tells) << c.keys;
    }
    auto b = lire("x: 1 y: 2 z: 3 tx: 0.3 ty: 0.4 tz: 1.2");
    Vector3D centre;
    double rayon = 0;
    ASSERT_TRUE(b->sphereDessin(centre, rayon));
    // The position is the middle of the base and sizes are halves: the centre is at 3 + 1.2 = 4.2,
    // the radius sqrt(0.09 + 0.16 + 1.44) = 1.3.
    EXPECT_EQ(centre, Vector3D(1, 2, 4.2));
    EXPECT_NEAR(rayon, 1.3, 1e-12);
    b->setTexture(textures.getTexture("data/textures/crate.jpg"));
    EXPECT_TRUE(b->sphereDessin(centre, rayon));
    b->select(true);
    EXPECT_FALSE(b->sphereDessin(centre, rayon));
    // Deselected first, so that the next refusal comes from the inactive state alone.
    b->select(false);
    b->setActive(false);
    EXPECT_FALSE(b->sphereDessin(centre, rayon));
    textures.delAll();
}

} // namespace

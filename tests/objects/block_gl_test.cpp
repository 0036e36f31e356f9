#include "objects/Block.h"

#include "assemble/Image.h"
#include "engine/Explosion.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "support/FakeClock.h"
#include "support/ReferenceFrame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kSeeThroughGreen{0, 255, 0, 0};

using gltest::writePicture;

// 16 x 16: the left half (s below 0.5) one colour, the right half another.
Image halves(Rgba left, Rgba right)
{
    Image i(16, 16, right);
    i.rect(0, 0, 8, 16, left);
    return i;
}

using testsupport::fakeClock;
using testsupport::g_now;

// Orthographic view: 80 pixels per unit, the block's box centre in the middle
// of the window, seen from the direction given.
class BlockGl : public ::testing::Test
{
public:
    void SetUp() override
    {
        gltest::display();
        textures = std::make_unique<Gtexture>();
        models = std::make_unique<Gmodel>();
        models->setGtext(textures.get());
        models->initialiser();
        g_now = 5000;
        GTemps::setClock(&fakeClock);
    }
    void TearDown() override
    {
        blocks.clear();
        models->delAll();
        textures->delAll();
        GTemps::setClock(nullptr);
    }

    Block* lire(const std::string& keys)
    {
        blocks.push_back(std::make_unique<Block>());
        Block* b = blocks.back().get();
        b->setGtexture(textures.get());
        b->setGmodels(models.get());
        b->setType("block");
        TokenReader in(keys + " @", "gl.txt");
        testsupport::CapturedErrors capture;
        b->readObj(in);
        capture.end();
        b->updateTime(1.0);
        return b;
    }

    // Clears to grey and looks at (0, 0, cz) from dir, up along up.
    void view(Vector3D dir, Vector3D up, double cz)
    {
        gltest::orthoLook(2, 1.5, 20, Vector3D(5 * dir.X, 5 * dir.Y, cz + 5 * dir.Z), Vector3D(0, 0, cz), up);
        textures->setLastBind(nullptr);
    }
    void top(double cz = 0.5) { view(Vector3D(0, 0, 1), Vector3D(0, 1, 0), cz); }

    // The pixel at a point of the view plane, in units from the centre.
    gltest::Rgb at(double u, double v)
    {
        const auto pixels = gltest::readPixels();
        return gltest::pixel(pixels, static_cast<int>(160 + u * 80), static_cast<int>(120 + v * 80));
    }
    static bool grey(gltest::Rgb c) { return c.r == 128 && c.g == 128 && c.b == 128; }
    static bool red(gltest::Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
    static bool blue(gltest::Rgb c) { return c.r < 60 && c.g < 60 && c.b > 200; }
    static bool green(gltest::Rgb c) { return c.r < 60 && c.g > 200 && c.b < 60; }
    // Pixels of the frame that are not the clear colour.
    int drawn()
    {
        const auto pixels = gltest::readPixels();
        int n = 0;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = 0; x < gltest::kWidth; ++x)
                n += !grey(gltest::pixel(pixels, x, y));
        return n;
    }
    void expectCleanState(const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }
    // Draws the block and checks that it made no GL error.
    void show(Block* b)
    {
        while (glGetError() != GL_NO_ERROR) {
        }
        b->display();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Whether anything was drawn within two pixels across of a point.
    bool marked(double u, double v)
    {
        const auto pixels = gltest::readPixels();
        const int x = static_cast<int>(160 + u * 80), y = static_cast<int>(120 + v * 80);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (!grey(gltest::pixel(pixels, x + dx, y + dy)))
                    return true;
        return false;
    }

    std::unique_ptr<Gtexture> textures;
    std::unique_ptr<Gmodel> models;
    std::vector<std::unique_ptr<Block>> blocks;
};

TEST_F(BlockGl, EachFaceFacesOutAndHides)
{
    writePicture("data/textures/redface.png", Image(16, 16, kRed));
    struct Row
    {
        int face;
        Vector3D dir, up;
    };
    const Row rows[] = {
        {0, {0, 1, 0}, {0, 0, 1}},  {1, {1, 0, 0}, {0, 0, 1}}, {2, {0, -1, 0}, {0, 0, 1}},
        {3, {-1, 0, 0}, {0, 0, 1}}, {4, {0, 0, 1}, {0, 1, 0}}, {5, {0, 0, -1}, {0, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("face " + std::to_string(r.face));
        Block* b = lire("text: data/textures/redface.png");
        view(r.dir, r.up, 0.5);
        show(b);
        EXPECT_TRUE(red(at(0, 0)));
        EXPECT_TRUE(grey(at(0.7, 0))) << "the face is one unit wide";
        expectCleanState("box");

        // Hidden: the face behind it looks away and is culled.
        b->specific(nullptr, 40 + r.face);
        view(r.dir, r.up, 0.5);
        show(b);
        EXPECT_TRUE(grey(at(0, 0)));

        // The editor's picking draws the face alone inside its own quads.
        view(r.dir, r.up, 0);
        glBegin(GL_QUADS);
        b->specific(nullptr, 30 + r.face);
        glEnd();
        EXPECT_TRUE(red(at(0, 0)));
    }
}

TEST_F(BlockGl, AllFacesHiddenDrawsNothing)
{
    Block* b = lire("hideFace: 0 hideFace: 1 hideFace: 2 hideFace: 3 hideFace: 4 hideFace: 5");
    view(Vector3D(0.6, 0.5, 0.6), Vector3D(0, 0, 1), 0.5);
    show(b);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(BlockGl, MosaicTilesTheTexture)
{
    writePicture("data/textures/halves.png", halves(kRed, kBlue));
    // Top face: s runs from 0 at +y to 1 at -y.
    Block* once = lire("t: 1 text: data/textures/halves.png");
    top(1);
    show(once);
    EXPECT_TRUE(red(at(0, 0.75)));
    EXPECT_TRUE(red(at(0, 0.25)));
    EXPECT_TRUE(blue(at(0, -0.25)));
    EXPECT_TRUE(blue(at(0, -0.75)));

    // Once every unit: two copies across the face.
    Block* tiled = lire("t: 1 mosaic: 1 text: data/textures/halves.png");
    top(1);
    show(tiled);
    EXPECT_TRUE(red(at(0, 0.75)));
    EXPECT_TRUE(blue(at(0, 0.25)));
    EXPECT_TRUE(red(at(0, -0.25)));
    EXPECT_TRUE(blue(at(0, -0.75)));
    expectCleanState("mosaic");
}

TEST_F(BlockGl, SeeThroughPicturesAreAlphaTested)
{
    // The left half is see-through green, the right half red.
    const Image grid = halves(kSeeThroughGreen, kRed);
    writePicture("data/textures/grille.png", grid);
    writePicture("data/textures/Grille.png", grid);
    Block* b = lire("text: data/textures/grille.png");
    top();
    show(b);
    EXPECT_TRUE(grey(at(0, 0.3))) << "see-through pixels are not drawn";
    EXPECT_TRUE(red(at(0, -0.3)));
    expectCleanState("alpha test");

    // Only the exact paths are tested.
    Block* other = lire("text: data/textures/Grille.png");
    top();
    show(other);
    EXPECT_TRUE(green(at(0, 0.3)));
}

TEST_F(BlockGl, SpriteInsteadOfTheBox)
{
    writePicture("data/sprites/flame/1.png", Image(8, 8, kRed));
    Block* b = lire("hideFace: 1 spritenr: data/sprites/flame/");
    ASSERT_NE(b->getSprite(), nullptr);
    // From +x: the sprite stands in the plane x = 0 up to 2.5 times its z half-size.
    view(Vector3D(1, 0, 0), Vector3D(0, 0, 1), 0.5);
    show(b);
    EXPECT_TRUE(red(at(0, 0.6))) << "above the box: the sprite";
    EXPECT_TRUE(grey(at(0, 0.9)));
    expectCleanState("sprite");
}

TEST_F(BlockGl, SculpturesReplaceTheBox)
{
    writePicture("data/textures/fire.png", Image(8, 8, kRed));
    for (const char* name : {"fireball", "shield", "teleport", "rocket", "tir"}) {
        SCOPED_TRACE(name);
        // Every face hidden and a tiling: a sculpture block ignores both.
        Block* b = lire(std::string("t: 0.3 mosaic: 1 hideFace: 4 hideFace: 0 text: data/textures/fire.png sculpture: ") +
                        name);
        view(Vector3D(0.6, 0.5, 0.6), Vector3D(0, 0, 1), 0.3);
        show(b);
        EXPECT_GT(drawn(), 30);
        glEnable(GL_TEXTURE_2D);
        expectCleanState(name);
    }
}

TEST_F(BlockGl, OrbsAndGlowAnimate)
{
    std::vector<Explosion> bursts;
    Block* fire = lire("t: 0.2 sculpture: fireball");
    fire->setExplosions(&bursts);
    top(0.2);
    show(fire);
    ASSERT_EQ(bursts.size(), 1u) << "the first drawing trails a burst";
    EXPECT_EQ(bursts[0].getType(), "explosion");
    g_now += 50;
    show(fire);
    EXPECT_EQ(bursts.size(), 1u) << "at most one burst per 100 ms";
    g_now += 60;
    show(fire);
    EXPECT_EQ(bursts.size(), 2u);
    EXPECT_EQ(fire->getRZ(), 18);
    EXPECT_EQ(fire->getRota().X, 3);

    // Without the game's burst list the orb is drawn all the same.
    Block* shield = lire("t: 0.2 sculpture: shield");
    top(0.2);
    show(shield);
    EXPECT_GT(drawn(), 30);

    Block* glow = lire("t: 0.4 sculpture: teleport rz: 10");
    show(glow);
    show(glow);
    EXPECT_EQ(glow->getRZ(), 12);
}

TEST_F(BlockGl, WhenABlockIsDrawn)
{
    writePicture("data/textures/redface.png", Image(16, 16, kRed));
    Block* b = lire("text: data/textures/redface.png");
    b->setActive(false);
    top();
    show(b);
    EXPECT_EQ(drawn(), 0) << "switched off";
    b->setFly(true);
    show(b);
    EXPECT_TRUE(red(at(0, 0))) << "the editor shows it";

    Block* ghost = lire("dessin: 0 text: data/textures/redface.png");
    top();
    show(ghost);
    EXPECT_EQ(drawn(), 0) << "not drawn";
    ghost->setFly(true);
    show(ghost);
    EXPECT_GT(drawn(), 0);
    expectCleanState("ghost");

    // The ledge mark of the editor: a line along the grab heading.
    Block* ledge = lire("hideFace: 4 hideFace: 5 aggrip! angle_aggrip: 90");
    ledge->setFly(true);
    top();
    glDisable(GL_TEXTURE_2D);
    show(ledge);
    glEnable(GL_TEXTURE_2D);
    EXPECT_TRUE(marked(0, 1.2)) << "the line runs along +y";
    EXPECT_FALSE(marked(1.2, 0));
    EXPECT_FALSE(marked(0, -1.2));
}

TEST_F(BlockGl, ATurnedBlockIsDrawnWithItsOwnSize)
{
    writePicture("data/textures/redface.png", Image(16, 16, kRed));
    Block* b = lire("rz: 90 text: data/textures/redface.png");
    ASSERT_TRUE(b->getRotatedCollision());
    const Vector3D bounding = b->getTaille();
    ASSERT_GT(bounding.X, 1.2);
    top();
    show(b);
    EXPECT_TRUE(red(at(0.3, 0.3)));
    EXPECT_TRUE(grey(at(0.7, 0)));
    EXPECT_TRUE(grey(at(0, 0.9)));
    EXPECT_EQ(b->getTaille(), bounding);
}

} // namespace

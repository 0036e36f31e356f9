/*
 * Draws bursts, fades and the hero's shadow into the test window and judges them by the pixels
 * read back. The fixture replaces the GTemps clock by a fake one, so fades advance only when a
 * test moves g_now and then calls update. Pictures are written to disk first, loaded through the
 * fixture's texture cache and lent to the effects. Several tests also check the GL switches left
 * after drawing, because what is drawn next depends on them.
 */
#include "engine/Explosion.h"
#include "engine/Fade.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "world/Grille.h"
#include "world/Objet.h"
#include "world/Ombre.h"
#include "engine/PresentationGl.h"
#include "support/GlTestWindow.h"
#include "support/TerrainText.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// Gives each test a fixed start time and an empty cache. The teardown gives the clock back,
// empties the cache, ends the error capture, and fails the test if any GL error was left behind.
class EffectsGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();
        g_now = 1000;
        GTemps::setClock(&fakeClock);
    }
    void TearDown() override
    {
        GTemps::setClock(nullptr);
        cache.delAll();
        // Ends the capture begun in SetUp and drops its text; a capture still open would abort the
        // program when the next one starts.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Clears to a grey level from 0 to 1 and looks from the origin along +x, so a burst placed at
    // (3, 0, -1) is ahead and a little below the centre.
    void scene(double grey)
    {
        const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
        presgl::beginFrame(grey, grey, grey, eye, at);
    }

    Gtexture cache;
};

TEST_F(EffectsGl, BurstIsSeenThenGone)
{
    Explosion e;
    e.setGtexture(&cache);
    e.initialiser("gauntlet", 0.025, Vector3D(3, 0, -1), Vector3D(0, 0, 0.5), 4000, 100, 0.25);
    e.updateTime(1);
    scene(0);
    e.update();
    e.dessiner();
    // The wide tolerance of 60 also counts shaded or partly blended reds.
    const int red = presgl::countNear(gltest::readPixels(), 255, 0, 0, 60);
    EXPECT_GT(red, 100);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    int frames = 0;
    // The limit of 1000 updates turns a burst that never ends into a failed check instead of a
    // hang.
    while (e.getActive() && frames < 1000) {
        e.update();
        ++frames;
    }
    EXPECT_FALSE(e.getActive());
    scene(0);
    glDisable(GL_LIGHTING);
    e.dessiner();
    // With tolerance 0, the count equals the window's area only if the ended burst changed no
    // pixel at all.
    EXPECT_EQ(presgl::countNear(gltest::readPixels(), 0, 0, 0, 0), gltest::kWidth * gltest::kHeight);
}

TEST_F(EffectsGl, FireBurstAddsLight)
{
    ASSERT_TRUE(presgl::writePicture("data/textures/fire.jpg", 255, 160, 40));
    Explosion e;
    e.setGtexture(&cache);
    e.initialiser("explosion", 0.085, Vector3D(3, 0, -1), Vector3D(0, 0, 0.5), 700, 70, 0.3);
    ASSERT_NE(e.getTexture(), nullptr);
    // On a black background, any colour found afterwards comes from the burst itself.
    scene(0);
    e.dessiner();
    const auto px = gltest::readPixels();
    int orange = 0;
    for (int y = 0; y < gltest::kHeight; ++y)
        for (int x = 0; x < gltest::kWidth; ++x) {
            const gltest::Rgb p = gltest::pixel(px, x, y);
            // Tests the hue rather than an exact colour, as brightness varies with overlap and
            // blending: the picture's 255, 160, 40 dimmed to half still has red near 127 and blue
            // near 20.
            if (p.r > 100 && p.r > p.b + 50)
                ++orange;
        }
    EXPECT_GT(orange, 100);
}

TEST_F(EffectsGl, FadeToBlackAndBack)
{
    ASSERT_TRUE(presgl::writePicture("data/textures/white.jpg", 255, 255, 255));
    cache.addTexture("data/textures/white.jpg");
    Fade f;
    f.m_texture = cache.getTexture("data/textures/white.jpg");
    f.initialiser(gltest::kWidth, gltest::kHeight);
    // Redraws a white scene with the fade over it and reads the middle pixel, so red is 255 times
    // the part not covered. It leaves the clock alone and can be called between steps.
    auto centre = [&]() {
        scene(1);
        f.display();
        return gltest::pixel(gltest::readPixels(), gltest::kWidth / 2, gltest::kHeight / 2);
    };
    // Each step is 50 ms and one update, a tenth of the 500 ms fades below. Moving the clock by
    // several steps before a single update would not test the same path.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            g_now += 50;
            f.update();
        }
    };

    EXPECT_EQ(centre().r, 255);  // no fade yet
    f.startFade(0, 500, "rqmap");
    step(5);                     // half way: grey
    EXPECT_NEAR(centre().r, 127, 3);
    step(6);                     // opacity between 1 and 1.1: black
    EXPECT_FALSE(f.endFade());
    EXPECT_EQ(centre().r, 0);
    // The twelfth step ends the fade; the eleventh still drew full black, so the screen is covered
    // for at least one drawing before endFade reports true.
    step(1);
    EXPECT_TRUE(f.endFade());
    EXPECT_EQ(f.getBut(), "rqmap");
    EXPECT_EQ(centre().r, 255);  // an ended fade draws nothing

    f.startFade(1, 500, "remap");
    EXPECT_EQ(centre().r, 0);    // starts fully covered
    // Six steps to half cover, against five in the other direction: this fade starts one step
    // above full cover, and 1.1 less 0.6 leaves 0.5.
    step(6);
    EXPECT_NEAR(centre().r, 127, 3);
    step(7);
    EXPECT_TRUE(f.endFade());
    EXPECT_EQ(centre().r, 255);

    // A white cover over a black scene.
    f.setColor("white");
    f.startFade(0, 500, "");
    // Eleven steps reach full cover without ending the fade, since an ended one would draw nothing
    // and leave the scene black.
    step(11);
    scene(0);
    f.display();
    EXPECT_EQ(gltest::pixel(gltest::readPixels(), 10, 10).g, 255);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(EffectsGl, HeroShadowLiesUnderTheHero)
{
    ASSERT_TRUE(presgl::writePicture("data/textures/ombre.png", 255, 255, 255));
    cache.addTexture("data/textures/ombre.png");
    Objet hero;
    hero.setPos(Vector3D(40, 25, 2));
    hero.setTaille(Vector3D(0.5, 0.5, 0.9));
    Ombre shadow;
    shadow.setTexture(cache.getTexture("data/textures/ombre.png"));
    shadow.setParent(&hero);

    // Seen from above the hero: the square fills the middle of the view.
    const double eye[3] = {40, 25, 6}, at[3] = {40, 25.001, 0};
    // The target is 0.001 off in y because looking straight down would be parallel to the z-up
    // vector, and gluLookAt could not build a view from that.
    presgl::beginFrame(0, 0, 0, eye, at);
    // Lets the square show whichever way its vertices turn; culling is enabled again afterwards
    // because other tests expect it on.
    glDisable(GL_CULL_FACE);
    shadow.display();
    glEnable(GL_CULL_FACE);
    const auto px = gltest::readPixels();
    EXPECT_TRUE(presgl::near(gltest::pixel(px, gltest::kWidth / 2, gltest::kHeight / 2), 255, 255, 255, 10));
    // The black corner shows that the square is limited in size and does not just fill the window.
    EXPECT_TRUE(presgl::near(gltest::pixel(px, 5, 5), 0, 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Seen from above, a shadow on the ground looks the same size whether the
// hero stands or jumps: it lies on the floor, not at the hero's feet.
TEST_F(EffectsGl, HeroShadowStaysOnTheGroundWhileHeJumps)
{
    ASSERT_TRUE(presgl::writePicture("data/textures/ombre.png", 255, 255, 255));
    cache.addTexture("data/textures/ombre.png");
    Grille grid;
    TokenReader in(testsupport::gridLine(48, 32, 8) + testsupport::flatCells(36, 44, 21, 29), "shadow.txt");
    // The flat cells span 36 to 44 by 21 to 29, which puts the hero at (40, 25) in their middle
    // with floor all round the shadow.
    grid.readCases(in, &cache);
    grid.loadFields();
    Objet hero;
    hero.setTaille(Vector3D(0.5, 0.5, 0.9));
    Ombre shadow;
    shadow.setTexture(cache.getTexture("data/textures/ombre.png"));
    shadow.setParent(&hero);

    // Counts the white pixels of the shadow for a hero at height z, with the eye fixed at height 9
    // so that counts can be compared. A null sol leaves the shadow without a ground to lie on.
    const auto whiteSeen = [&](double z, const Grille* sol) {
        hero.setPos(Vector3D(40, 25, z));
        shadow.setSol(sol);
        const double eye[3] = {40, 25, 9}, at[3] = {40, 25.001, 0};
        presgl::beginFrame(0, 0, 0, eye, at);
        glDisable(GL_CULL_FACE);
        shadow.display();
        glEnable(GL_CULL_FACE);
        return presgl::countNear(gltest::readPixels(), 255, 255, 255, 10);
    };
    const int standing = whiteSeen(1, &grid);
    const int jumping = whiteSeen(5, &grid);
    // From height 9, a square near 5 is about half as far away as one near 1, so it covers about
    // four times the area; the check below asks for more than twice.
    const int atHisFeet = whiteSeen(5, nullptr);
    EXPECT_GT(standing, 100);
    // Allows 2 percent plus two pixels for edge rounding: 22 pixels when standing is 1000.
    EXPECT_NEAR(jumping, standing, standing / 50 + 2);
    // Drawn at his feet instead, four units nearer the eye, it would look far larger.
    EXPECT_GT(atHisFeet, standing * 2);
    // Empties the grid while the cache it was read with is still filled; TearDown empties the
    // cache later.
    grid.delAll();
}

} // namespace

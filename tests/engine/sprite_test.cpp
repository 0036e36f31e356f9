/*
 * Checks sprites loaded from a folder of pictures: which files become frames, when the current
 * frame moves on, and the angle worked out from the camera and sprite positions. Time comes from a
 * fake clock that the tests advance through g_now, so nothing sleeps. The fixture installs that
 * clock and a stderr capture, and undoes both when destroyed. Frames point at the fixture's gtext,
 * which outlives the sprites local to the test bodies.
 */
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include "support/TempWorkDir.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using testsupport::TempWorkDir;

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

class SpriteTest : public ::testing::Test
{
protected:
    SpriteTest() : dir("sprite")
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
        testing::internal::CaptureStderr();
    }
    ~SpriteTest() override
    {
        // googletest holds one stderr capture at a time and this call ends it, so a test that
        // reads its log midway must start a new capture.
        testing::internal::GetCapturedStderr();
        GTemps::setClock(nullptr);
    }
    TempWorkDir dir;
    Gtexture gtext;
};

TEST_F(SpriteTest, FramesArePngNamesInOrderAndStepEvery100Ms)
{
    for (const char* name : {"d.png", "a.png", "c.png", "b.png", "fire.PNG", "notes.txt", "e.png.bak"})
        dir.write(std::string("data/textures/sprites/fire/") + name, "x");
    Sprite sprite;
    sprite.loadSprite("data/textures/sprites/fire/", &gtext);
    const std::string log = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(log.rfind("Chargement du sprite data/textures/sprites/fire/\n", 0), 0u) << log;
    EXPECT_NE(log.find("frame data/textures/sprites/fire/a.png\n"), std::string::npos);
    EXPECT_NE(log.find("\n\n"), std::string::npos);

    ASSERT_EQ(sprite.frameCount(), 5); // a, b, c, d and e.png.bak hold ".png"
    const char* expected[] = {"a.png", "b.png", "c.png", "d.png", "e.png.bak"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sprite.getFrame(i)->getChemin(), std::string("data/textures/sprites/fire/") + expected[i]);
        // Frames are owned by the sprite, not cached, but bind through the cache.
        EXPECT_EQ(sprite.getFrame(i)->getGtext(), &gtext);
        EXPECT_EQ(gtext.getTexture(sprite.getFrame(i)->getChemin()), nullptr);
    }
    EXPECT_EQ(sprite.getChemin(), "data/textures/sprites/fire/");

    // The start frame is random, so steps are checked relative to it, modulo 5: a start of 4 moves
    // on to 0.
    const int start = sprite.getCurrentFrame();
    sprite.update();
    EXPECT_EQ(sprite.getCurrentFrame(), start);
    g_now += 99;
    sprite.update();
    EXPECT_EQ(sprite.getCurrentFrame(), start);
    g_now += 1;
    sprite.update();
    EXPECT_EQ(sprite.getCurrentFrame(), (start + 1) % 5);
    // At most one step per call, however long it has been.
    g_now += 1000;
    sprite.update();
    EXPECT_EQ(sprite.getCurrentFrame(), (start + 2) % 5);
}

TEST_F(SpriteTest, StartFrameIsRandomAndEmptyFoldersAreSafe)
{
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"})
        dir.write(std::string("data/sprites/s/") + name, "x");
    std::set<int> starts;
    // With four equally likely starts, 60 loads would miss one of them about once in eight million
    // runs.
    for (int i = 0; i < 60; ++i) {
        Sprite s;
        s.loadSprite("data/sprites/s/", &gtext);
        starts.insert(s.getCurrentFrame());
    }
    EXPECT_EQ(starts.size(), 4u);

    Sprite empty;
    empty.loadSprite("data/sprites/none/", &gtext);
    EXPECT_EQ(empty.frameCount(), 0);
    EXPECT_EQ(empty.getCurrentFrame(), 0);
    // 500 ms makes a step due while there are no frames; an index taken modulo a count of 0 would
    // be undefined.
    g_now += 500;
    empty.update();
    EXPECT_EQ(empty.getCurrentFrame(), 0);
    EXPECT_EQ(empty.getFrame(0), nullptr);
}

TEST_F(SpriteTest, FacingAngleTable)
{
    // The expected values equal 90 - atan(dx / dy) * 180 / 3.14, where dx and dy are position
    // minus camera. For (1, 1) that is 90 - 45.023 = 44.977; a finer pi would give 45 and miss the
    // 1e-3 tolerance.
    const struct {
        Vector3D camera, position;
        double angle;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, -0.0456},  // same Y, positive X difference
        {{0, 0, 0}, {-1, 0, 0}, 180.0456},
        {{0, 0, 0}, {1, 1, 0}, 44.977},   // 45 degrees
        {{2, 2, 0}, {1, 1, 0}, 44.977},   // the mirror image gives the same angle
        {{0, 0, 0}, {0, 5, 0}, 90},
    };
    for (const auto& c : cases) {
        Sprite s;
        s.setPositions(c.camera, c.position);
        EXPECT_NEAR(s.getAngleZ(), c.angle, 1e-3);
    }
    // The camera right above the sprite keeps the last angle (no NaN).
    Sprite s;
    // Sets a known angle first; in the next call dx and dy are both 0, so their quotient would be
    // 0 / 0.
    s.setPositions({0, 0, 0}, {1, 1, 0});
    s.setPositions({3, 3, 9}, {3, 3, 0});
    EXPECT_NEAR(s.getAngleZ(), 44.977, 1e-3);
}

TEST_F(SpriteTest, DefaultsAndSetters)
{
    Sprite s;
    EXPECT_TRUE(s.getGoRota());
    s.setGoRota(false);
    EXPECT_FALSE(s.getGoRota());
    EXPECT_EQ(s.getTaille(), Vector3D(1, 1, 1));
    s.setTaille(Vector3D(0.5, 2, 3));
    EXPECT_EQ(s.getTaille(), Vector3D(0.5, 2, 3));
}

} // namespace

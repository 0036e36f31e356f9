#include "engine/Fade.h"
#include "engine/GTemps.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

class FadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
    }
    void TearDown() override { GTemps::setClock(nullptr); }

    // Advances the clock by 50 ms per call and updates until the fade ends.
    int stepsUntilEnd(Fade& f, int limit = 1000)
    {
        int steps = 0;
        while (!f.endFade() && steps < limit) {
            g_now += 50;
            f.update();
            ++steps;
        }
        return steps;
    }
};

TEST_F(FadeTest, NeverStartedFadeHasEndedAndKeepsItsDefaults)
{
    Fade f;
    EXPECT_TRUE(f.endFade());
    EXPECT_EQ(f.getBut(), "");
    EXPECT_DOUBLE_EQ(f.getAlpha(), 1.0);
    EXPECT_EQ(f.getSpeed(), 10);
    EXPECT_TRUE(f.stuckavance);
    EXPECT_EQ(f.getColor(), Vector3D(0, 0, 0));
}

TEST_F(FadeTest, FadeOutAndInTakeTheirStepsAndKeepTheGoal)
{
    struct Case
    {
        int type, time, speed, steps;
        double endAlpha;
    };
    const Case cases[] = {
        {0, 500, 10, 12, 1.2},  // eleven tenths stay just below 1.1
        {1, 500, 10, 13, -0.2},
        {0, 500, 20, 6, 1.2},   // twice as fast: steps of 0.2
        {1, 1000, 10, 24, -0.1},
    };
    for (const Case& c : cases) {
        Fade f;
        f.setSpeed(c.speed);
        f.startFade(c.type, c.time, "rqmap");
        EXPECT_FALSE(f.endFade());
        EXPECT_EQ(stepsUntilEnd(f), c.steps) << "type " << c.type << " speed " << c.speed;
        EXPECT_NEAR(f.getAlpha(), c.endAlpha, 1e-9);
        EXPECT_EQ(f.getBut(), "rqmap");
    }
}

TEST_F(FadeTest, OneStepPerFiftyMillisecondsAtMost)
{
    Fade f;
    f.startFade(0, 500, "remap");
    g_now += 49;
    f.update();
    EXPECT_DOUBLE_EQ(f.getAlpha(), 0.0);
    g_now += 1;
    f.update();
    EXPECT_NEAR(f.getAlpha(), 0.1, 1e-12);
    // A long frame still takes one step only.
    g_now += 400;
    f.update();
    EXPECT_NEAR(f.getAlpha(), 0.2, 1e-12);
    f.update();
    EXPECT_NEAR(f.getAlpha(), 0.2, 1e-12);
    EXPECT_EQ(f.timeFadePast(), 450);
}

TEST_F(FadeTest, GoalIsReplacedAndClearedByItsReader)
{
    Fade f;
    f.startFade(0, 100, "rqmap");
    stepsUntilEnd(f);
    EXPECT_EQ(f.getBut(), "rqmap");
    f.setBut("");
    EXPECT_EQ(f.getBut(), "");
    f.startFade(1, 100, "remap");
    EXPECT_EQ(f.getBut(), "remap");
    EXPECT_DOUBLE_EQ(f.getAlpha(), 1.1);
}

TEST_F(FadeTest, ColourNames)
{
    Fade f;
    f.setColor("white");
    EXPECT_EQ(f.getColor(), Vector3D(255, 255, 255));
    f.setColor("red");
    EXPECT_EQ(f.getColor(), Vector3D(0, 0, 0));
}

TEST_F(FadeTest, SpeedsThatWouldNeverEndAreClamped)
{
    // Speed 0 divided by zero; a negative speed ran the opacity the wrong way;
    // a speed far above the duration gave a step of 50 / 0.
    const int speeds[] = {0, -5, 100000};
    for (int s : speeds) {
        Fade f;
        f.setSpeed(s);
        EXPECT_GE(f.getSpeed(), 1);
        f.startFade(0, 500, "rqmap");
        EXPECT_GE(f.getTempsRequis(), 1);
        const int steps = stepsUntilEnd(f);
        EXPECT_TRUE(f.endFade()) << "speed " << s;
        EXPECT_LE(steps, 111); // speed 1: 5000 ms in steps of 0.01
        EXPECT_TRUE(std::isfinite(f.getAlpha()));
    }
    Fade negativeTime;
    negativeTime.startFade(1, -300, "remap");
    stepsUntilEnd(negativeTime);
    EXPECT_TRUE(negativeTime.endFade());
}

// A too small speed asked for at every map change of a play is one line,
// then counted; the next play sums the count up and may say it once more.
TEST_F(FadeTest, ATooSmallSpeedIsReportedOncePerPlay)
{
    Fade f;
    testsupport::CapturedErrors capture;
    for (int i = 0; i < 52; ++i)
        f.setSpeed(0);
    f.setSpeed(-3);
    EXPECT_EQ(capture.end(), "fade speed 0 is too small, using 1\n");
    testsupport::CapturedErrors capture2;
    f.initialiser(640, 480);
    f.setSpeed(0);
    EXPECT_EQ(capture2.end(),
              "fade: the lines above came 52 more times and were not repeated\n"
              "fade speed 0 is too small, using 1\n");
}

} // namespace

#include "engine/GTemps.h"
#include "engine/Notif.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

class GTempsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 0;
        GTemps::setClock(&fakeClock);
    }
    void TearDown() override { GTemps::setClock(nullptr); }
};

TEST_F(GTempsTest, NeverResetCountsFromProgramStart)
{
    GTemps t;
    g_now = 1234;
    EXPECT_EQ(t.timePast(), 0);
    t.couler();
    EXPECT_EQ(t.timePast(), 1234);
}

TEST_F(GTempsTest, ResetThenNoSampleIsZero)
{
    GTemps t;
    g_now = 500;
    t.reset();
    g_now = 900;
    EXPECT_EQ(t.timePast(), 0);
    EXPECT_TRUE(t.ecouler(0));
    t.couler();
    EXPECT_EQ(t.timePast(), 400);
}

TEST_F(GTempsTest, StepEveryNMilliseconds)
{
    // The owners' usual step: sample, test, reset when due.
    GTemps t;
    t.reset();
    int steps = 0;
    for (g_now = 0; g_now <= 1000; g_now += 10) {
        t.couler();
        if (t.ecouler(100)) {
            ++steps;
            t.reset();
        }
    }
    EXPECT_EQ(steps, 10);
}

// A period seen to run out in a frame restarts at the moment it ran out,
// so that frames of any length give the same number of periods; a period
// that ran out longer than a frame ago (a pause) restarts from now.
TEST_F(GTempsTest, RelancerKeepsThePeriodAtAnyFrameLength)
{
    for (const unsigned frame : {5u, 15u, 50u, 70u}) {
        GTemps t;
        g_now = 1000;
        t.reset();
        int steps = 0;
        for (g_now = 1000 + frame; g_now <= 1000 + 6600; g_now += frame) {
            t.couler();
            if (t.ecouler(460)) {
                ++steps;
                const int retard = t.relancer(460, frame);
                EXPECT_GE(retard, 0);
                EXPECT_LT(retard, static_cast<int>(frame));
                EXPECT_EQ(t.timePast(), retard);
            }
        }
        // 460, 920, ... 6440
        EXPECT_EQ(steps, 14) << "frames of " << frame << " ms";
    }
    GTemps t;
    g_now = 0;
    t.reset();
    g_now = 520;
    t.couler();
    EXPECT_EQ(t.relancer(460, 50), 0) << "60 ms late with frames of 50 ms";
    EXPECT_EQ(t.timePast(), 0);
    g_now = 990;
    t.couler();
    EXPECT_EQ(t.relancer(460, 50), 10);
    g_now = 1400;
    t.couler();
    EXPECT_TRUE(t.ecouler(420));
    EXPECT_FALSE(t.ecouler(421));
}

TEST_F(GTempsTest, SetTimePastThenGrows)
{
    GTemps t;
    g_now = 10000;
    t.setTimePast(500);
    EXPECT_EQ(t.timePast(), 500);
    EXPECT_TRUE(t.ecouler(500));
    EXPECT_FALSE(t.ecouler(501));
    g_now = 10250;
    t.couler();
    EXPECT_EQ(t.timePast(), 750);
}

TEST_F(GTempsTest, CopiesKeepTheirOwnTime)
{
    GTemps a;
    g_now = 100;
    a.reset();
    GTemps b = a;
    g_now = 300;
    a.couler();
    EXPECT_EQ(a.timePast(), 200);
    EXPECT_EQ(b.timePast(), 0);
}

TEST_F(GTempsTest, RapportAndNotifLines)
{
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    GTemps t;
    t.setTimePast(42);
    t.rapport("chargement");
    Notif notif;
    notif.noter("hidden");
    notif.active = true;
    notif.noter("shown");
    notif.noter(2.5);
    std::cerr.rdbuf(old);
    EXPECT_EQ(captured.str(), "chargement: 42\nshown\n2.5\n");
}

} // namespace

// The test programs start every test with the real clock as a day-old game
// reads it, so no test passes only because its program is young.
TEST(GTempsRealClock, EveryTestStartsWithTheClockADayOn)
{
    const unsigned debut = GTemps::now();
    EXPECT_GE(debut, 24u * 3600u * 1000u);
    EXPECT_LT(debut, 25u * 3600u * 1000u);
    GTemps t;
    t.reset();
    EXPECT_EQ(t.timePast(), 0);
}

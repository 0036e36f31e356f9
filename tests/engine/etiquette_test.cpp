#include "engine/Etiquette.h"
#include "engine/GTemps.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

class EtiquetteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 10000;
        GTemps::setClock(&fakeClock);
    }
    void TearDown() override { GTemps::setClock(nullptr); }

    // Runs frames of 15 ms (ft 1) for ms milliseconds.
    void run(Etiquette& e, int ms)
    {
        for (int t = 0; t < ms; t += 5) {
            g_now += 5;
            if (t % 15 == 10)
                e.bouger(1.0);
        }
    }
};

TEST_F(EtiquetteTest, CountsUpOneStepPerStepTimeStaysAndSlidesOut)
{
    int counter = 0;
    Etiquette e;
    e.setValeur(&counter);
    e.bouger(1.0);
    EXPECT_FALSE(e.getActive());  // watching alone does not show it

    counter = 5;
    e.bouger(1.0);  // shows itself; first step 100 ms later
    EXPECT_TRUE(e.getActive());
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        g_now += 99;
        e.bouger(1.0);
        EXPECT_EQ(e.getValeur(), i) << "no step before 100 ms";
        g_now += 1;
        e.bouger(1.0);
        seen.push_back(e.getValeur());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(e.getTexteObj().getTexte(), "5 ");

    // Stays until 2100 ms after showing 5.
    const double x = e.getX();
    g_now += 2099;
    e.bouger(1.0);
    EXPECT_TRUE(e.getActive());
    EXPECT_DOUBLE_EQ(e.getX(), x);
    g_now += 1;
    e.bouger(1.0);  // sliding out, back towards the right edge
    EXPECT_TRUE(e.getActive());
    EXPECT_NEAR(e.getX(), x + 0.01, 1e-12);
    g_now += 99;
    e.bouger(1.0);
    EXPECT_TRUE(e.getActive());
    g_now += 1;
    e.bouger(1.0);
    EXPECT_FALSE(e.getActive());
}

TEST_F(EtiquetteTest, CountsDown)
{
    int counter = 3;
    Etiquette e;
    e.setValeur(3);
    e.setValeur(&counter);
    counter = 1;
    e.bouger(1.0);
    g_now += 100;
    e.bouger(1.0);
    EXPECT_EQ(e.getValeur(), 2);
    g_now += 100;
    e.bouger(1.0);
    EXPECT_EQ(e.getValeur(), 1);
    EXPECT_TRUE(e.valeuratteinte());
    g_now += 100;
    e.bouger(1.0);
    EXPECT_EQ(e.getValeur(), 1);
}

TEST_F(EtiquetteTest, PendingRequestBlocksReshowAndFreezesTheNumber)
{
    int counter = 0;
    Etiquette e;
    e.setValeur(&counter);
    e.faireRQ(false);
    counter = 4;
    for (int i = 0; i < 5; ++i) {
        g_now += 200;
        e.bouger(1.0);
    }
    EXPECT_FALSE(e.getActive());
    EXPECT_EQ(e.getValeur(), 0);
    e.activer();
    EXPECT_TRUE(e.getActive());
    EXPECT_FALSE(e.getRQ());
}

TEST_F(EtiquetteTest, ImmediateRequestHidesAt200MsAndRestoresTheStay)
{
    Etiquette e;
    e.setTexte("saving");
    e.activer();
    e.faireRQ(true);
    EXPECT_EQ(e.getTimeStay(), 0);
    g_now += 199;
    e.bouger(1.0);
    EXPECT_TRUE(e.getActive());
    g_now += 1;
    e.bouger(1.0);
    EXPECT_FALSE(e.getActive());
    EXPECT_EQ(e.getTimeStay(), 2000);
    EXPECT_FALSE(e.getRQ());
}

TEST_F(EtiquetteTest, ActivateWhileCountingKeepsTheStayClock)
{
    int counter = 0;
    Etiquette e;
    e.setValeur(&counter);
    counter = 2;
    e.bouger(1.0);
    g_now += 100;
    e.bouger(1.0);  // shows 1, still counting
    g_now += 50;
    e.activer();     // does not restart the step clock
    g_now += 50;
    e.bouger(1.0);
    EXPECT_EQ(e.getValeur(), 2);
    // Once settled, activer restarts the stay.
    g_now += 2000;
    e.activer();
    g_now += 150;
    e.bouger(1.0);
    EXPECT_TRUE(e.getActive());
}

TEST_F(EtiquetteTest, StayMinusOneNeverHides)
{
    Etiquette e;
    e.setTimeStay(-1);
    e.activer();
    run(e, 10000);
    EXPECT_TRUE(e.getActive());
}

TEST_F(EtiquetteTest, SlidesBySide)
{
    struct Case
    {
        int ou;
        double startX, startY;  // place after activer
        double inX, inY;        // after the slide-in
    };
    // Frames at 15, 30 ... 90 ms fall in the first 100 ms: moves of 0.01 each;
    // the label then rests where a 100 ms slide at 15 ms frames takes it,
    // 1/15 of the window in from its edge, well short of the 0.1 stop.
    const double in = 1.0 / 15;
    const Case cases[] = {
        {0, 1.0, 0.3, 1 - in, 0.3},
        {1, 0.0, 0.3, in, 0.3},
        {2, 1.0, 1.0, 1.0, 1 - in},
        {3, 1.0, 0.0, 1.0, in},
    };
    for (const Case& c : cases) {
        Etiquette e;
        e.setOu(c.ou);
        e.setTimeStay(500);
        e.activer();
        EXPECT_DOUBLE_EQ(e.getX(), c.startX) << "side " << c.ou;
        EXPECT_DOUBLE_EQ(e.getY(), c.startY) << "side " << c.ou;
        run(e, 110);
        EXPECT_NEAR(e.getX(), c.inX, 1e-9) << "side " << c.ou;
        EXPECT_NEAR(e.getY(), c.inY, 1e-9) << "side " << c.ou;
        run(e, 700);
        EXPECT_FALSE(e.getActive()) << "side " << c.ou;
        EXPECT_NEAR(e.getX(), c.startX, 1e-9) << "side " << c.ou;
        EXPECT_NEAR(e.getY(), c.startY, 1e-9) << "side " << c.ou;
    }
}

// Long frames (a slow window, a heavy first frame) move a label less per
// frame; it still comes to rest at its place, and hides back at its edge.
TEST_F(EtiquetteTest, RestsAtItsPlaceWhateverTheFrameLength)
{
    struct Case
    {
        int ou;
        double xp, yp;
        double rest;  // along the side's axis
        double out;
    };
    const Case cases[] = {
        {0, 0, 0, 1 - 1.0 / 15, 1.0},
        {1, 0, 0, 1.0 / 15, 0.0},
        {2, 0, 0, 1 - 1.0 / 15, 1.0},
        {2, 0, -0.05, 0.95 - 1.0 / 15, 0.95},
        {3, 0, 0, 1.0 / 15, 0.0},
    };
    for (int frame : {40, 120, 400}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("side " + std::to_string(c.ou) + ", frames of " + std::to_string(frame) + " ms");
            Etiquette e;
            e.setOu(c.ou);
            e.setYP(static_cast<float>(c.yp));
            e.setTimeStay(3000);
            e.activer();
            const auto axe = [&] { return c.ou < 2 ? e.getX() : e.getY(); };
            for (int t = 0; t < 600; t += frame) {
                g_now += static_cast<unsigned>(frame);
                e.bouger(1.0);  // the frame factor stops at 1
            }
            EXPECT_TRUE(e.getActive());
            EXPECT_NEAR(axe(), c.rest, 1e-9);
            // Moved elsewhere while shown (a new play lays the labels out again):
            // back at its place on the next update.
            if (c.ou < 2)
                e.setX(1.0f);
            else
                e.setY(1.0f);
            g_now += static_cast<unsigned>(frame);
            e.bouger(1.0);
            EXPECT_NEAR(axe(), c.rest, 1e-9);
            for (int t = 0; t < 5000 && e.getActive(); t += frame) {
                g_now += static_cast<unsigned>(frame);
                e.bouger(1.0);
            }
            EXPECT_FALSE(e.getActive());
            EXPECT_NEAR(axe(), c.out, 1e-9);
        }
    }
}

} // namespace

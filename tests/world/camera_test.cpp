#include "engine/GTemps.h"
#include "world/Camera.h"
#include "world/Objet.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// A followed object that answers the hero's codes as a test sets them.
class Followed : public Objet
{
public:
    // Answer to code 17 in specificBool; armedBall below answers code 8.
    bool ledge = false;
    bool armedBall = false;
    std::vector<int> codes;

    bool specificBool(int lequel, Objet*) override
    {
        if (lequel == 17)
            return ledge;
        if (lequel == 8)
            return armedBall;
        return false;
    }
    // Records the code without calling the base, so a test can compare the exact sequence the
    // camera sent.
    void specific(Objet*, int lequel) override { codes.push_back(lequel); }
    bool frozen() const { return m_freez; }
};

// Bases are built before members, so FakeClockFirst receives the fake clock and g_now before hero
// and cam are constructed.
class CameraTest : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    CameraTest() : FakeClockFirst(&fakeClock, g_now, 5000) {}

    void SetUp() override
    {
        hero.setType("heros");
        hero.setPos(Vector3D(10, 20, 3));
        // 7 matches no heading computed from a view yaw in these tests, so reading it back means
        // the hero was not turned.
        hero.setRZ(7);
        cam.setCible(&hero);
    }

    // Declared before cam and so destroyed after it: the pointer handed to setCible stays valid
    // for the camera's whole life.
    Followed hero;
    Camera cam;
};

void expectNear(const Vector3D& a, const Vector3D& b, double eps = 1e-9)
{
    EXPECT_NEAR(a.X, b.X, eps);
    EXPECT_NEAR(a.Y, b.Y, eps);
    EXPECT_NEAR(a.Z, b.Z, eps);
}

TEST_F(CameraTest, OrbitPlacesTheEyeAndGivesTheGroundDirection)
{
    struct Case
    {
        double yaw, pitch, distance;
    };
    // For yaw 90, pitch 0, distance 2, the eye is at (10, 22, 4.5) and the ground direction is (0,
    // -1, 0).
    const Case cases[] = {{0, 0, 3.8}, {90, 0, 2}, {45, 30, 3.8}, {-120, -60, 1}, {180, 89, 3.8}};
    for (const Case& c : cases) {
        cam.setAlpha(c.yaw);
        cam.setBeta(c.pitch);
        cam.setDistance(c.distance);
        cam.iniPos();
        const double a = c.yaw * M_PI / 180, b = c.pitch * M_PI / 180;
        // The camera aims 1.5 above the hero's position, hence 3 + 1.5 = 4.5.
        const Vector3D target(10, 20, 4.5);
        expectNear(cam.getTarget(), target);
        expectNear(cam.getPos(), target + Vector3D(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b),
                                                   std::sin(b)) * c.distance);
        EXPECT_NEAR((cam.getPos() - target).length(), c.distance, 1e-9);
        // Pitch has no part in the direction: it stays horizontal and of length 1 even at pitch
        // 89.
        expectNear(cam.getDir(), Vector3D(-std::cos(a), -std::sin(a), 0));
        expectNear(hero.getDir(), cam.getDir());
        EXPECT_DOUBLE_EQ(hero.m_alpha, c.yaw);
    }
}

TEST_F(CameraTest, HeadingFollowsTheKeys)
{
    struct Case
    {
        bool left, right, forward, back;
        double heading;
    };
    const double h = 100;
    // Headings are relative to the view yaw: right with forward gives 100 - 45 = 55. With no key
    // the hero keeps 7, and with left and right both held, right wins.
    const Case cases[] = {
        {false, true, true, false, h - 45},  {false, true, false, true, h - 135}, {true, false, true, false, h + 45},
        {true, false, false, true, h + 135}, {false, true, false, false, h - 90}, {true, false, false, false, h + 90},
        {false, false, false, true, h - 180}, {false, false, true, false, h},     {false, false, false, false, 7},
        {true, true, false, false, h - 90},
    };
    for (const Case& c : cases) {
        // Heading and all four keys are set again for each case, because the hero is shared and
        // the no-key case expects the starting 7.
        hero.setRZ(7);
        hero.nextGauche(c.left);
        hero.nextDroite(c.right);
        hero.nextHaut(c.forward);
        hero.nextBas(c.back);
        cam.setAlpha(h);
        cam.iniPos();
        EXPECT_DOUBLE_EQ(hero.getRZ(), c.heading) << c.left << c.right << c.forward << c.back;
    }
}

TEST_F(CameraTest, DeadHeroKeepsHeadingArmedBallFacesTheView)
{
    hero.nextDroite(true);
    hero.setVie(0);
    cam.setAlpha(50);
    cam.iniPos();
    EXPECT_DOUBLE_EQ(hero.getRZ(), 7);

    // Right is still held, which would give 50 - 90 = -40; the armed ball takes precedence over
    // the keys and yields the yaw itself.
    hero.setVie(1);
    hero.armedBall = true;
    cam.iniPos();
    EXPECT_DOUBLE_EQ(hero.getRZ(), 50);
}

TEST_F(CameraTest, LedgeViewsFromBehindTheHeading)
{
    hero.ledge = true;
    hero.nextDroite(true);
    cam.setAlpha(100);
    cam.setBeta(-10);
    cam.iniPos();
    // On a ledge the pitch of -10 is replaced by 30 and the yaw of 100 by the hero's heading, so
    // the camera follows the hero instead of steering him.
    EXPECT_DOUBLE_EQ(cam.getBeta(), 30);
    EXPECT_DOUBLE_EQ(cam.getAlpha(), 7);
    EXPECT_DOUBLE_EQ(hero.getRZ(), 7);  // keys do not turn him
    // A flying hero is never on a ledge.
    hero.setFly(true);
    // The ledge flag is still true and right still held, so 100 - 90 = 10 shows that flying brings
    // back key steering.
    cam.setAlpha(100);
    cam.iniPos();
    EXPECT_DOUBLE_EQ(hero.getRZ(), 10);
}

TEST_F(CameraTest, MouseLookClampsPitchAndWrapsYaw)
{
    cam.onMouseMotion(0, 2000);
    EXPECT_DOUBLE_EQ(cam.getBeta(), 89);
    EXPECT_DOUBLE_EQ(hero.m_beta, 89);
    cam.onMouseMotion(0, -5000);
    EXPECT_DOUBLE_EQ(cam.getBeta(), -89);
    // One unit of mouse motion turns the yaw by 0.1 degree in the opposite direction: -70 adds 7,
    // and 362 wraps to 2.
    cam.setAlpha(355);
    cam.onMouseMotion(-70, 0);  // yaw 362
    EXPECT_NEAR(cam.getAlpha(), 2, 1e-9);
    cam.setAlpha(-355);
    cam.onMouseMotion(50, 0);  // yaw -360
    EXPECT_NEAR(cam.getAlpha(), 0, 1e-9);
    // While forward is held by the camera, mouse motion is ignored; otherwise 100 units would turn
    // the yaw by 10 degrees.
    cam.stuckAvance();
    cam.onMouseMotion(100, 100);
    EXPECT_NEAR(cam.getAlpha(), 0, 1e-9);
}

TEST_F(CameraTest, DistanceAndZoomBounds)
{
    // avancer reduces the distance and stops at 0.15 and at the current maximum, 3.8 by default.
    cam.avancer(10);
    EXPECT_DOUBLE_EQ(cam.getDistance(), 0.15);
    cam.avancer(-10);
    EXPECT_DOUBLE_EQ(cam.getDistance(), 3.8);
    cam.setDistance(50);  // no clamping
    EXPECT_DOUBLE_EQ(cam.getDistance(), 50);

    struct Case
    {
        double start, z, max;
    };
    // zoom subtracts z from the maximum distance: 3.8 - 1 = 2.8. The top is capped, so 3.8 + 11.2
    // = 15 becomes 14.9. Near the bottom the result drops to 0.1, even though 3.8 - 3 would leave
    // 0.8.
    const Case cases[] = {{3.8, 1, 2.8}, {3.8, 3, 0.1}, {3.8, -5, 8.8}, {3.8, -11, 14.8}, {3.8, -11.2, 14.9},
                          {14.9, -100, 14.9}};
    for (const Case& c : cases) {
        Camera k;
        // Brings a new camera from its default maximum of 3.8 to the start value; 14.9 takes a
        // zoom of -11.1.
        k.zoom(3.8 - c.start);
        k.zoom(c.z);
        EXPECT_NEAR(k.getDistanceMax(), c.max, 1e-9) << c.z;
    }
}

TEST_F(CameraTest, ScriptedMoveRunsItsTimeAndFreezesTheHero)
{
    cam.iniPos();
    const Vector3D eye = cam.getPos();
    testsupport::CapturedErrors capture;
    cam.newQuest(Vector3D(-1, -1, -1), Vector3D(1, 2, 3), 1000, true, true, Vector3D(0.1, 0, 0));
    EXPECT_EQ(capture.end(), "");
    EXPECT_TRUE(cam.getQuest().questactive);
    EXPECT_TRUE(hero.frozen());
    expectNear(cam.getPos(), eye);  // (-1, -1, -1) keeps the eye

    cam.setAlpha(90);
    cam.iniPos();  // inert during a move
    expectNear(cam.getPos(), eye);

    // The shift is the step given to newQuest times the frame time, 0.1 * 2 = 0.2. The zoom must
    // leave the maximum at 3.8 during a move.
    cam.updateTime(2);
    cam.zoom(-3);
    cam.moveQuest();
    expectNear(cam.getPos(), eye + Vector3D(0.2, 0, 0));
    EXPECT_DOUBLE_EQ(cam.getDistanceMax(), 3.8);

    // The end is inclusive: still running after 999, over at exactly 1000, which also unfreezes
    // the hero.
    g_now += 999;
    cam.checkQuest();
    EXPECT_TRUE(cam.getQuest().questactive);
    g_now += 1;
    cam.checkQuest();
    EXPECT_FALSE(cam.getQuest().questactive);
    EXPECT_FALSE(hero.frozen());
}

TEST_F(CameraTest, MoveWithoutEndLastsUntilReplacedAndMayMoveTheEye)
{
    testsupport::CapturedErrors capture;
    // With the fifth argument false the duration of 10 is ignored. Giving a real eye position also
    // writes a message, unlike (-1, -1, -1).
    cam.newQuest(Vector3D(4, 5, 6), Vector3D(0, 0, 0), 10, false, false, Vector3D());
    EXPECT_EQ(capture.end(), "changement de position camera\n");
    expectNear(cam.getPos(), Vector3D(4, 5, 6));
    g_now += 100000;
    cam.checkQuest();
    EXPECT_TRUE(cam.getQuest().questactive);
    cam.newQuest(Vector3D(-1, -1, -1), Vector3D(), 10, false, true, Vector3D());
    g_now += 10;
    cam.checkQuest();
    EXPECT_FALSE(cam.getQuest().questactive);
}

TEST_F(CameraTest, ForwardHoldAndRelease)
{
    cam.stuckAvance();
    EXPECT_TRUE(hero.nextmove[2]);
    // The argument is the state the forward key is left in, so a player already pressing it does
    // not stop.
    cam.destuckAvance(true);  // the player holds forward himself
    EXPECT_TRUE(hero.nextmove[2]);
    EXPECT_FALSE(cam.getStuckAvance());
    cam.stuckAvance();
    cam.destuckAvance(false);
    EXPECT_FALSE(hero.nextmove[2]);
}

TEST_F(CameraTest, ProbeAndKillView)
{
    cam.iniPos();
    Objet* probe = cam.getObjThis();
    EXPECT_EQ(probe->getType(), "camera");
    expectNear(probe->getTaille(), Vector3D(0.4, 0.4, 0.45));
    expectNear(probe->getPos(), cam.getPos() + Vector3D(0, 0, -0.15));
    // Repeated calls return the same object, not a new probe each time.
    EXPECT_EQ(cam.getObjThis(), probe);

    cam.killCam();
    EXPECT_TRUE(cam.killed());
    cam.rezCam();
    EXPECT_FALSE(cam.killed());
}

TEST_F(CameraTest, LookHidesTheHeroWhenTheEyeIsInside)
{
    // setDistance does not clamp, so 0.1 can go below the 0.15 that avancer allows. look then
    // sends code 4, and code 3 once the eye is back at 3.8.
    cam.setDistance(0.1);
    cam.iniPos();
    cam.look();
    cam.setDistance(3.8);
    cam.iniPos();
    cam.look();
    EXPECT_EQ(hero.codes, (std::vector<int>{4, 3}));
}

} // namespace

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "world/Camera.h"
#include "world/Grille.h"
#include "world/Objet.h"

#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/TerrainText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// A flat floor under a followed object, the camera orbiting it, and a wall
// that can be put between the object and the eye.
class CameraOnGrid : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    CameraOnGrid() : FakeClockFirst(&fakeClock, g_now, 1000) {}

    void SetUp() override
    {
        testsupport::CapturedErrors capture;
        textures = std::make_unique<Gtexture>();
        TokenReader in(testsupport::gridLine(24, 24, 12) + testsupport::flatCells(1, 22, 1, 22), "camera.txt");
        grid.readCases(in, textures.get());
        followed.setType("objet");
        followed.setTaille(Vector3D(0.3, 0.3, 0.4));
        followed.setPos(Vector3D(12, 12, 2.5));
        grid.addInst(&followed);
        grid.loadFields();
        capture.end();
        cam.setCible(&followed);
        cam.setBeta(10);
    }
    void TearDown() override
    {
        grid.findAndDeleteObj(&followed);
        if (wall)
            grid.findAndDeleteObj(wall.get());
        grid.delAll();
    }
    // A blocking pillar on the line from the object to where the eye stands
    // at the full distance, `along` units from the object.
    void wallAt(double along)
    {
        cam.setDistance(cam.getDistanceMax());
        cam.iniPos();
        Vector3D way = cam.getPos() - followed.getPos();
        way.normalize();
        wall = std::make_unique<Objet>();
        wall->setType("objet");
        wall->setBlock(true);
        wall->setTaille(Vector3D(0.5, 0.5, 3));
        wall->setPos(followed.getPos() + way * along);
        testsupport::CapturedErrors capture;
        grid.addInst(wall.get());
        capture.end();
    }

    std::unique_ptr<Gtexture> textures;
    Grille grid;
    Objet followed;
    Camera cam;
    std::unique_ptr<Objet> wall;
};

TEST_F(CameraOnGrid, WithNothingInTheWayTheCameraBacksOutSlowlyToItsMaximum)
{
    cam.setDistance(1.0);
    grid.adjustCam(&cam);
    EXPECT_NEAR(cam.getDistance(), 1.1, 1e-9);
    for (int frame = 0; frame < 100; ++frame)
        grid.adjustCam(&cam);
    EXPECT_NEAR(cam.getDistance(), cam.getDistanceMax(), 1e-9);
}

TEST_F(CameraOnGrid, AWallBetweenObjectAndEyePullsTheCameraInAtOnce)
{
    wallAt(2.2);
    cam.setDistance(cam.getDistanceMax());
    grid.adjustCam(&cam);
    // In front of the wall's near face (2.2 - 0.5), never through it: the
    // eye may look from higher to see the object whole so close, but it
    // stands on the object's side of the wall.
    cam.iniPos();
    Vector3D way = wall->getPos() - followed.getPos();
    way.Z = 0;
    way.normalize();
    const Vector3D eye = cam.getPos() - followed.getPos();
    EXPECT_LT(eye.X * way.X + eye.Y * way.Y, 1.7);
    EXPECT_GT(cam.getDistance(), 0.15);
    const double pulledIn = cam.getDistance();
    for (int frame = 0; frame < 20; ++frame)
        grid.adjustCam(&cam);
    EXPECT_NEAR(cam.getDistance(), pulledIn, 0.11) << "the camera must stay in front of the wall";
}

TEST_F(CameraOnGrid, AWallBeyondTheEyeChangesNothing)
{
    wallAt(cam.getDistanceMax() + 2.5);
    cam.setDistance(cam.getDistanceMax());
    grid.adjustCam(&cam);
    EXPECT_NEAR(cam.getDistance(), cam.getDistanceMax(), 1e-9);
}

// The eye keeps out of every living monster's body, small as a slime or big
// as the king (from inside one the picture is the body), whatever distance
// the camera came from: no point of the line from the head to the eye lies
// in it.
TEST_F(CameraOnGrid, TheEyeKeepsOutOfEveryMonstersBody)
{
    const double demis[] = {0.5, 0.9, 1.0, 3.0};  // the monster's half-width
    cam.setBeta(0);
    for (const double demi : demis) {
        SCOPED_TRACE("half-width " + std::to_string(demi));
        cam.libererBetaVue();
        cam.setDistance(cam.getDistanceMax());
        cam.iniPos();
        Vector3D way = cam.getPos() - cam.getTarget();
        way.normalize();
        Objet monstre;
        monstre.setType("monstre");
        monstre.setTaille(Vector3D(demi, demi, 2));
        // Its near face 2 from the head, on the line to the eye.
        const Vector3D centre = cam.getTarget() + way * (2 + demi);
        monstre.setPos(Vector3D(centre.X, centre.Y, followed.getPos().Z - 1));
        testsupport::CapturedErrors capture;
        grid.addInst(&monstre);
        capture.end();
        const Vector3D p = monstre.getPos();
        const auto dedans = [&](const Vector3D& v) {
            return std::fabs(v.X - p.X) < demi && std::fabs(v.Y - p.Y) < demi && v.Z > p.Z && v.Z < p.Z + 4;
        };
        for (const double depart : {cam.getDistanceMax(), 1.0, 2.5}) {
            cam.setDistance(depart);
            for (int frame = 0; frame < 40; ++frame) {
                grid.adjustCam(&cam);
                const Vector3D head = cam.getTarget(), eye = cam.getPos();
                for (int k = 0; k <= 50; ++k)
                    ASSERT_FALSE(dedans(head + (eye - head) * (k / 50.0)))
                        << "from " << depart << ", frame " << frame << ", " << k * 2 << "% of the way to the eye";
            }
        }
        grid.findAndDeleteObj(&monstre);
    }
    // A dead one (no longer blocking) lets the eye through.
    cam.libererBetaVue();
    Objet mort;
    mort.setType("monstre");
    mort.setTaille(Vector3D(3, 3, 2));
    mort.setBlock(false);
    cam.setDistance(cam.getDistanceMax());
    cam.iniPos();
    mort.setPos(cam.getPos() - Vector3D(0, 0, 1));
    testsupport::CapturedErrors capture;
    grid.addInst(&mort);
    capture.end();
    grid.adjustCam(&cam);
    EXPECT_NEAR(cam.getDistance(), cam.getDistanceMax(), 1e-9);
    grid.findAndDeleteObj(&mort);
}

TEST_F(CameraOnGrid, WithoutAFollowedObjectNothingHappens)
{
    Camera lone;
    lone.setDistance(2);
    grid.adjustCam(&lone);
    grid.adjustCam(nullptr);
    EXPECT_EQ(lone.getDistance(), 2);
}

} // namespace

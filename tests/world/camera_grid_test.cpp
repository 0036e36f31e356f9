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
    // In front of the wall's near face (2.2 - 0.5), never through it.
    EXPECT_LT(cam.getDistance(), 1.8);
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

// The eye passes through monsters, except a body two units across or more,
// which would fill the view from inside: it stays in front of that one as
// in front of a wall, whatever distance the camera came from.
TEST_F(CameraOnGrid, TheEyePassesThroughASmallMonsterButNotIntoABigOne)
{
    const struct
    {
        double demi;      // the monster's half-width
        bool tireDedans;  // the camera is pulled in
    } cas[] = {{0.5, false}, {0.9, false}, {1.0, true}, {3.0, true}};
    // Level with the head: the line to the eye meets the near face square on.
    cam.setBeta(0);
    for (const auto& c : cas) {
        SCOPED_TRACE("half-width " + std::to_string(c.demi));
        cam.setDistance(cam.getDistanceMax());
        cam.iniPos();
        Vector3D way = cam.getPos() - cam.getTarget();
        way.normalize();
        Objet monstre;
        monstre.setType("monstre");
        monstre.setTaille(Vector3D(c.demi, c.demi, 2));
        // Its near face 2 from the head, on the line to the eye.
        const Vector3D centre = cam.getTarget() + way * (2 + c.demi);
        monstre.setPos(Vector3D(centre.X, centre.Y, followed.getPos().Z - 1));
        testsupport::CapturedErrors capture;
        grid.addInst(&monstre);
        capture.end();
        for (const double depart : {cam.getDistanceMax(), 1.0, 2.5}) {
            cam.setDistance(depart);
            for (int frame = 0; frame < 40; ++frame) {
                grid.adjustCam(&cam);
                const Vector3D eye = cam.getPos(), p = monstre.getPos();
                const bool dedans = std::fabs(eye.X - p.X) < c.demi && std::fabs(eye.Y - p.Y) < c.demi &&
                                    eye.Z > p.Z && eye.Z < p.Z + 4;
                if (c.tireDedans) {
                    ASSERT_FALSE(dedans) << "from " << depart << ", frame " << frame;
                }
            }
            // A probe's width (0.4) in front of the face.
            const double attendue = c.tireDedans ? 2 - 0.4 : cam.getDistanceMax();
            EXPECT_NEAR(cam.getDistance(), attendue, 1e-6) << "from " << depart;
        }
        grid.findAndDeleteObj(&monstre);
    }
    // A dead one (no longer blocking) lets the eye through.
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

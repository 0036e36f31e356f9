/*
 * Checks the rules of the sky, its sun and its weather by reading numbers back through getters,
 * without drawing a frame. Time reaches the objects in two ways: a fake clock, moved by hand,
 * measures how long clouds wait, while a step set through updateTime or updateTimes, or passed to
 * a cloud's deplacer, scales each movement. The tests run frames by calling the movement methods
 * in a loop and then compare positions, lengths, life or names. Random placement is checked by
 * ranges, and fixed rules by exact values.
 */
#include "engine/GTemps.h"
#include "engine/Meteo.h"
#include "engine/Skybox.h"
#include "engine/Soleil.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// Installs the fake clock at 1000 and captures stderr for each test, then undoes both, so that no
// test sees the time or the output of another.
class SkyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 1000;
        GTemps::setClock(&fakeClock);
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        // The capture has to end here even though its text is not used, since the next SetUp
        // starts a new one.
        testing::internal::GetCapturedStderr();
        GTemps::setClock(nullptr);
    }
};

// One sky goes through the rows in order, and the order matters: the last row expects the moon
// that the night row left behind.
TEST_F(SkyTest, TimeOfDayChoosesSetSunAndFogColour)
{
    struct Case
    {
        const char* moment;
        int set;
        const char* sun;
        Vector3D fog;
    };
    const Case cases[] = {
        {"day", 0, "sun", {0.26, 0.39, 0.67}},
        {"dusk", 2, "orange", {0.95, 0.39, 0.14}},
        {"night", 1, "moon", {0.05, 0.12, 0.22}},
        {"noon", 0, "moon", {0.05, 0.12, 0.22}},  // unknown: keeps the sun type of before
    };
    Skybox sky;
    sky.addMeteo("sunfog");
    for (const Case& c : cases) {
        sky.setTime(c.moment);
        EXPECT_EQ(sky.getMoment(), c.moment);
        EXPECT_EQ(Skybox::setFor(c.moment), c.set);
        EXPECT_EQ(sky.getSoleil().getType(), c.sun) << c.moment;
        // preset gets only the two names, so the night colour for "noon" is its fallback for an
        // unknown moment. The sun type, in contrast, is carried over from the row before.
        EXPECT_EQ(Skybox::preset(sky.getFog(), sky.getMoment()).colour, c.fog) << c.moment;
    }
    EXPECT_EQ(sky.getFog(), "sunfog");
}

TEST_F(SkyTest, SetTimeLogsTheTime)
{
    // The fixture's capture is closed first, because two cannot run at once. It is opened again at
    // the end so that TearDown has one to close.
    testing::internal::GetCapturedStderr();
    testsupport::CapturedErrors capture;
    Skybox sky;
    sky.setTime("dusk");
    EXPECT_EQ(capture.end(), "time set to dusk\n");
    testing::internal::CaptureStderr();
}

// A preset is a plain value worked out from the fog name and the moment. "snowfog" is exponential
// and described by its density, while the others checked here are described by the distances where
// they start and end.
TEST_F(SkyTest, FogPresets)
{
    const Brouillard snow = Skybox::preset("snowfog", "day");
    EXPECT_TRUE(snow.on);
    EXPECT_TRUE(snow.exp2);
    EXPECT_DOUBLE_EQ(snow.density, 0.1);
    EXPECT_EQ(snow.clear, Vector3D(0.7, 0.7, 0.7));
    EXPECT_EQ(snow.colour, Vector3D(0.5, 0.5, 0.5));
    const Brouillard light = Skybox::preset("lightsunfog", "dusk");
    EXPECT_EQ(light.clear, Vector3D(0, 0, 0));
    EXPECT_DOUBLE_EQ(light.start, 150);
    EXPECT_DOUBLE_EQ(light.end, 400);
    EXPECT_EQ(light.colour, Vector3D(0.95, 0.39, 0.14));
    // "nofog" is a known name that turns fog off and leaves the clear colour alone, unlike "fog"
    // below, which is no preset at all.
    const Brouillard none = Skybox::preset("nofog", "day");
    EXPECT_FALSE(none.on);
    EXPECT_FALSE(none.setsClear);
    EXPECT_DOUBLE_EQ(none.end, 60000);
    EXPECT_FALSE(Skybox::preset("fog", "day").known);
    EXPECT_DOUBLE_EQ(Skybox::preset("voidfog", "day").end, 40);
    EXPECT_DOUBLE_EQ(Skybox::preset("blackfog", "day").end, 60);
    EXPECT_DOUBLE_EQ(Skybox::preset("lightfog", "day").end, 150);
}

// One entry point sorts names three ways: a sun or moon sets the sun, a fog preset sets the fog,
// and other names become weather layers.
TEST_F(SkyTest, AddMeteoRoutesSunsLayersAndFogNames)
{
    Skybox sky;
    sky.addMeteo("moon");
    EXPECT_TRUE(sky.getSolActive());
    EXPECT_EQ(sky.getSoleil().getType(), "moon");
    EXPECT_TRUE(sky.getMeteos().empty());
    sky.addMeteo("fog");  // no preset: kept as a layer, remembered as the fog name
    sky.addMeteo("snow");
    ASSERT_EQ(sky.getMeteos().size(), 2u);
    // "snow" was added later but does not replace the remembered fog name.
    EXPECT_EQ(sky.getFog(), "fog");

    sky.active("Grove");
    EXPECT_EQ(sky.getChemin(), "data/skybox/Grove/");
    sky.setTime("night");
    // Clearing puts the moment back to day and switches cube and sun off, but keeps the folder
    // path, as the last check shows.
    sky.clearMeteos();
    EXPECT_TRUE(sky.getMeteos().empty());
    EXPECT_FALSE(sky.getActive());
    EXPECT_FALSE(sky.getSolActive());
    EXPECT_EQ(sky.getFog(), "");
    EXPECT_EQ(sky.getMoment(), "day");
    EXPECT_EQ(sky.getChemin(), "data/skybox/Grove/");
}

// "dynamic" is a flag beside the moment, not a moment itself: setting it leaves "night" and its
// moon in place.
TEST_F(SkyTest, DynamicBeforeSkyboxIsLostAndDynamicKeepsTheMoment)
{
    Skybox sky;
    sky.setTime("dynamic");
    // active clears the flag, so a map has to name its skybox before it asks for a dynamic sky.
    sky.active("Grove");
    EXPECT_FALSE(sky.getDynamic());

    sky.setTime("night");
    sky.setTime("dynamic");
    EXPECT_TRUE(sky.getDynamic());
    EXPECT_EQ(sky.getMoment(), "night");
    EXPECT_EQ(sky.getSoleil().getType(), "moon");
    sky.switchDay();
    EXPECT_EQ(sky.getMoment(), "day");
    EXPECT_EQ(sky.getSoleil().getType(), "sun");

    Skybox dusk;
    dusk.setTime("dusk");
    // Dusk goes to day, just as night does above.
    dusk.switchDay();
    EXPECT_EQ(dusk.getMoment(), "day");
}

// A long run checks the whole loop of the sun through its lowest point and its switches of the
// moment. Short runs then check the exact numbers of the first leg and that a hidden sun stays
// put.
TEST_F(SkyTest, DynamicSunTravelsItsPathAndSwitchesDayOnce)
{
    Skybox sky;
    sky.addMeteo("sun");
    sky.setTime("day");
    sky.setTime("dynamic");
    sky.updateTimes(1);
    // Up to 280 first, then across, down, back under and up again.
    int switches = 0;
    std::string last = sky.getMoment();
    // Starts above any height the sun can reach, so the first frame replaces it.
    double lowest = 1e9;
    for (int frame = 0; frame < 20000; ++frame) {
        sky.passerTemps();
        lowest = std::min(lowest, sky.getSoleil().getPos().Z);
        if (sky.getMoment() != last) {
            ++switches;
            last = sky.getMoment();
        }
    }
    // The first change leaves the day, so a second one shows that the cycle goes on and does not
    // stop after one switch.
    EXPECT_GE(switches, 2);
    EXPECT_LE(lowest, -50);
    // One leg: (280, 280, 200) rises by 0.5 a frame to 280 in 160 frames.
    Skybox one;
    one.addMeteo("sun");
    one.setTime("dynamic");
    one.updateTimes(1);
    // The rise is 280 - 200 = 80, and 80 / 0.5 = 160 frames.
    for (int i = 0; i < 160; ++i)
        one.passerTemps();
    EXPECT_NEAR(one.getSoleil().getPos().Z, 280, 1e-9);
    // Frame 161 turns the sun and already moves it the new way: a direction of -0.5 times the
    // speed of 0.5 takes 280 to 279.75.
    one.passerTemps();
    EXPECT_EQ(one.getSoleil().getDir(), Vector3D(-0.5, -0.5, 0));
    EXPECT_NEAR(one.getSoleil().getPos().X, 279.75, 1e-9);
    // Without the sun shown nothing moves.
    Skybox still;
    // The flag is set but no sun was added, so passerTemps must leave the position at its default.
    still.setTime("dynamic");
    still.updateTimes(1);
    still.passerTemps();
    EXPECT_EQ(still.getSoleil().getPos(), Vector3D(280, 280, 200));
}

// Faces come in a fixed order of six, with the bottom at index 2 and the top at 3. An ordinary
// folder uses back.png for the four sides, while Brudslojan has a picture of its own for face 5.
TEST_F(SkyTest, SkyFolders)
{
    const auto own = Skybox::facePaths(0, "data/skybox/Grove/");
    EXPECT_EQ(own, (std::vector<std::string>{"data/skybox/Grove/back.png", "data/skybox/Grove/back.png",
                                             "data/skybox/Grove/bottom.png", "data/skybox/Grove/top.png",
                                             "data/skybox/Grove/back.png", "data/skybox/Grove/back.png"}));
    EXPECT_EQ(Skybox::facePaths(0, "data/skybox/Brudslojan/")[5], "data/skybox/Brudslojan/left.jpg");
    // Sets 1 and 2 have fixed folders, so the path given here has no effect.
    EXPECT_EQ(Skybox::facePaths(1, "x")[2], "data/skybox/night/bottom.png");
    EXPECT_EQ(Skybox::facePaths(2, "x")[3], "data/skybox/twillight/top.png");
}

TEST_F(SkyTest, SunMovesAlongItsDirectionAndGlowTables)
{
    Soleil s;
    s.setDirecteur(Vector3D(-0.5, -0.5, 0));
    // The step has to be set before moving, as it scales the move: 280 - 0.5 * 0.5 * 1 = 279.75,
    // while Z keeps 200 because its direction is 0.
    s.updateTime(1);
    s.deplacer(0.5, 0.5, 0.5);
    EXPECT_EQ(s.getPos(), Vector3D(279.75, 279.75, 200));
    EXPECT_FALSE(s.hasGlow());

    struct Case
    {
        const char* type;
        int times;
        float inc;
        int quads;
    };
    const Case cases[] = {{"sun", 10, 0.1f, 8}, {"orange", 10, 0.1f, 8}, {"moon", 5, 0.02f, 4},
                          {"no sun", 25, 0.02f, 23}};
    for (const Case& c : cases) {
        // Both values go in already filled. For "no sun" they come out as they went in.
        int times = 25;
        float inc = 0.02f;
        Soleil::blurFor(c.type, times, inc);
        EXPECT_EQ(times, c.times) << c.type;
        EXPECT_FLOAT_EQ(inc, c.inc) << c.type;
        // The number of quads is not simply two less than times: 10 gives 8 and 25 gives 23, but 5
        // gives 4.
        EXPECT_EQ(Soleil::blurQuads(times), c.quads) << c.type;
    }
}

// Checks the bounds of new drops, then recycler on single drops, then the fall and the recycling
// of a whole shower.
TEST_F(SkyTest, RainRecyclesAroundThePlayerWithClampedStreaks)
{
    Meteo rain;
    rain.set("rainy");
    rain.initialiser();
    ASSERT_EQ(rain.getGouttes().size(), 10000u);
    for (const goutte& g : rain.getGouttes()) {
        EXPECT_GE(g.longueur, 0.2);
        EXPECT_LE(g.longueur, 2.5);
    }
    const Vector3D p(100, -50, 10);
    for (int i = 0; i < 500; ++i) {
        goutte g;
        // A recycled drop lands in a box around the player, up to 30 away on X and Y and 30 to 60
        // above him.
        Meteo::recycler(g, p);
        const double dx = g.x - p.X, dy = g.y - p.Y;
        EXPECT_LE(std::fabs(dx), 30);
        EXPECT_LE(std::fabs(dy), 30);
        EXPECT_GE(g.z, p.Z + 30);
        EXPECT_LE(g.z, p.Z + 60);
        const double spread = std::fabs(dx) + std::fabs(dy);
        // The streak length is spread * spread / 500, held between 0.2 and 2.5. A spread of 10
        // gives 100 / 500 = 0.2, a spread of 20 gives 0.8, and the upper limit is reached at the
        // root of 1250, about 35.4. The margin of 1e-9 keeps rounding from picking the wrong
        // branch.
        if (spread <= 10 - 1e-9) {
            EXPECT_DOUBLE_EQ(g.longueur, 0.2);
        } else if (spread >= std::sqrt(1250.0) + 1e-9) {
            EXPECT_DOUBLE_EQ(g.longueur, 2.5);
        } else {
            EXPECT_NEAR(g.longueur, spread * spread / 500, 1e-9);
        }
    }
    // Drops fall by 5/13 per frame unit and are recycled below the player - 20.
    rain.updateTime(1);
    // The first call gathers the drops around the player, so the starting height is read only
    // after it. The second call then shows one plain step of the fall.
    rain.fairePleuvoir(Vector3D(0, 0, 0));
    const double z0 = rain.getGouttes()[0].z;
    rain.fairePleuvoir(Vector3D(0, 0, 0));
    EXPECT_NEAR(rain.getGouttes()[0].z, z0 - 5.0 / 13.0, 1e-12);
    // Drops below 100 - 20 = 80 are recycled. They were gathered at 60 or lower, so all of them
    // go, and come back at 100 + 30 = 130 or higher.
    rain.fairePleuvoir(Vector3D(0, 0, 100));  // player far above: every drop recycled up there
    for (const goutte& g : rain.getGouttes())
        EXPECT_GE(g.z, 130);
    rain.clean();
    EXPECT_TRUE(rain.getGouttes().empty());
}

// Rain starts around the player, wherever he stands, with streaks of their
// length from the very first frame: none waits at the world's origin.
TEST_F(SkyTest, FirstRainFallsAroundThePlayerWithLength)
{
    const Vector3D p(250, 180, 40);
    Meteo rain;
    rain.set("rainy");
    rain.initialiser();
    // With a step of 0 nothing falls during the first call, so the heights can be checked against
    // the exact limits of the box.
    rain.updateTime(0);
    rain.fairePleuvoir(p);
    for (const goutte& g : rain.getGouttes()) {
        const double dx = g.x - p.X, dy = g.y - p.Y;
        // ASSERT stops at the first bad drop, where EXPECT could print thousands of failures.
        ASSERT_LE(std::fabs(dx), 30);
        ASSERT_LE(std::fabs(dy), 30);
        ASSERT_GE(g.z, p.Z + 30);
        ASSERT_LE(g.z, p.Z + 60);
        const double spread = std::fabs(dx) + std::fabs(dy);
        ASSERT_NEAR(g.longueur, std::clamp(spread * spread / 500, 0.2, 2.5), 1e-9);
    }
    // Only the first frame gathers them: later ones let them fall where they are.
    const goutte first = rain.getGouttes()[0];
    rain.updateTime(1);
    // The player moves by 5 on X. A second gathering would shift the drop, but its X must stay the
    // same while Z loses one step of 5/13.
    rain.fairePleuvoir(Vector3D(p.X + 5, p.Y, p.Z));
    EXPECT_DOUBLE_EQ(rain.getGouttes()[0].x, first.x);
    EXPECT_NEAR(rain.getGouttes()[0].z, first.z - 5.0 / 13.0, 1e-12);
    rain.clean();
}

// A cloud whose wait is 0 fades out, comes back, grows whole again and keeps
// cycling; it is never left invisible.
TEST_F(SkyTest, CloudWithoutWaitKeepsComingBack)
{
    Meteo clouds;
    clouds.set("cloudy");
    clouds.initialiser();
    // A copy, so the wait set on it does not touch the cloud in the list.
    Nuage c = clouds.getNuages()[0];
    c.setTimeRepop(0);
    double most = 0;
    int returns = 0;
    int fullAgain = 0;
    bool wasRepoping = false;
    for (int frame = 0; frame < 20000; ++frame) {
        g_now += 15;
        c.deplacer(1);
        // Counts the moments when the flag goes up, not the frames it stays up, so one return
        // counts once.
        if (c.getRepoping() && !wasRepoping)
            ++returns;
        // The cloud starts at full life, so life is recorded only after the first return.
        // Otherwise the start alone would satisfy the check.
        if (returns > 0)
            most = std::max(most, c.getVie());
        // The comparison is exact: growing back has to end on 1 itself and not just near it.
        if (returns > 0 && c.getVie() == 1)
            ++fullAgain;
        wasRepoping = c.getRepoping();
    }
    EXPECT_GE(returns, 2);
    EXPECT_DOUBLE_EQ(most, 1);
    EXPECT_GE(fullAgain, 2);
    clouds.clean();
}

// What is left out as out of view is told by the sphere that holds the
// cloud: every one of its spheres lies inside it, at full life and half faded
// (the cloud is drawn scaled by its life about its centre).
TEST_F(SkyTest, ACloudsEnvelopeHoldsEverySphereItDraws)
{
    Meteo clouds;
    clouds.set("cloudy");
    clouds.initialiser();
    Nuage c = clouds.getNuages()[4];
    c.setTimeRepop(0);
    for (const double vieVoulue : {1.0, 0.5}) {
        // At a target of 1 a whole cloud needs no frame. For 0.5 the cloud is moved until it has
        // faded that far.
        while (c.getVie() > vieVoulue) {
            g_now += 15;
            c.deplacer(1);
        }
        // The last frame may step past the target, so the real life is read back and used below.
        const double vie = c.getVie();
        Vector3D centre;
        double rayon = 0;
        c.enveloppe(centre, rayon);
        EXPECT_EQ(centre, c.getPos());
        // Without a sphere the loop below would pass and prove nothing.
        ASSERT_FALSE(c.getSpheres().empty());
        for (const sphere_nuage& s : c.getSpheres()) {
            const Vector3D milieu = c.getPos() + Vector3D(s.x, s.y, s.z) * vie;
            // The farthest point of a sphere is the distance of its centre plus its radius, both
            // scaled by life. For an offset of (3, 4, 0), a size of 5 and a life of 0.5, that is
            // 2.5 + 2.5 = 5.
            EXPECT_LE((milieu - centre).length() + s.taille * vie, rayon + 1e-9);
        }
    }
    clouds.clean();
}

// A cloud is sent as one list of triangles: each sphere whole, every corner
// on its sphere with the sphere's own normal there, and every face wound to
// be seen from outside (faces seen from behind are culled).
TEST_F(SkyTest, ACloudsMeshHoldsEachSphereWoundOutwards)
{
    // Different sizes, places and turns, so a triangle built from the wrong sphere would miss its
    // radius or its centre.
    std::vector<sphere_nuage> spheres(3);
    spheres[0] = {4, 0, 0, 0, 0};
    spheres[1] = {6, -13, 7, 3, 90};
    spheres[2] = {3, 20, -20, -2, 217.5};
    const std::vector<float> m = Nuage::maillage(spheres);
    constexpr int n = Nuage::kTranches;
    // The caps give 2n and the bands 2n(n - 2), together 2n(n - 1). With n = 10 that would be 20 +
    // 160 = 180 triangles.
    const size_t parSphere = 2 * n * (n - 1);  // two caps of n faces, n - 2 bands of 2n
    ASSERT_EQ(m.size(), spheres.size() * parSphere * 3 * 6);
    for (size_t t = 0; t < m.size() / 18; ++t) {
        // The spheres follow one another in the list, so dividing the triangle's index finds the
        // one it belongs to.
        const sphere_nuage& s = spheres[t / parSphere];
        const Vector3D centre(s.x, s.y, s.z);
        Vector3D coin[3];
        for (int k = 0; k < 3; ++k) {
            // A corner is six floats, the normal first and then the point, so a triangle takes 18.
            const float* v = &m[(t * 3 + k) * 6];
            const Vector3D normale(v[0], v[1], v[2]);
            coin[k] = Vector3D(v[3], v[4], v[5]);
            EXPECT_NEAR((coin[k] - centre).length(), s.taille, 1e-4) << "triangle " << t;
            EXPECT_NEAR((normale - (coin[k] - centre) * (1.0 / s.taille)).length(), 0, 1e-4) << "triangle " << t;
        }
        const Vector3D a = coin[1] - coin[0], b = coin[2] - coin[0];
        // The cross product of two edges points to the side from which the corners run
        // anticlockwise, which is GL's default front. A positive product with the direction from
        // the sphere's centre means that side faces out. A triangle without area gives 0 and fails
        // too.
        const Vector3D face(a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X);
        const Vector3D milieu = (coin[0] + coin[1] + coin[2]) * (1.0 / 3) - centre;
        EXPECT_GT(face.X * milieu.X + face.Y * milieu.Y + face.Z * milieu.Z, 0) << "triangle " << t;
    }
    // The caps reach the poles: the sphere is closed.
    for (size_t si = 0; si < spheres.size(); ++si) {
        double haut = -1e9, bas = 1e9;
        for (size_t c = si * parSphere * 3; c < (si + 1) * parSphere * 3; ++c) {
            // Offset 5 in a corner is the Z of its point.
            haut = std::max(haut, static_cast<double>(m[c * 6 + 5]));
            bas = std::min(bas, static_cast<double>(m[c * 6 + 5]));
        }
        EXPECT_NEAR(haut, spheres[si].z + spheres[si].taille, 1e-4);
        EXPECT_NEAR(bas, spheres[si].z - spheres[si].taille, 1e-4);
    }
    EXPECT_TRUE(Nuage::maillage({}).empty());
}

// Checks where new clouds stand and what they are made of, then follows one cloud through
// drifting, fading and its jump back.
TEST_F(SkyTest, CloudsTakeTheirGridCellsAndFadeInCycles)
{
    Meteo clouds;
    clouds.set("cloudy");
    clouds.initialiser();
    const auto& n = clouds.getNuages();
    ASSERT_EQ(n.size(), 15u);
    const Vector3D dir = n[0].getDir();
    EXPECT_NEAR(dir.length(), 1, 1e-12);
    for (size_t i = 0; i < n.size(); ++i) {
        // Five cells along X and three along Y. Cloud 7 has a = 2 and b = 1, so its X lies from 80
        // - 37 = 43 to 120 - 37 = 83, and its Y from 3 to 23.
        const int a = static_cast<int>(i % 5), b = static_cast<int>(i / 5);
        const Vector3D p = n[i].getPos();
        EXPECT_EQ(n[i].getDir(), dir);
        // In cell 0 both ends of the range are 0, so the place is exactly -37.
        if (a == 0) {
            EXPECT_DOUBLE_EQ(p.X, -37);
        } else {
            EXPECT_GE(p.X, 40.0 * a - 37);
            EXPECT_LE(p.X, 60.0 * a - 37);
        }
        if (b == 0) {
            EXPECT_DOUBLE_EQ(p.Y, -37);
        } else {
            EXPECT_GE(p.Y, 40.0 * b - 37);
            EXPECT_LE(p.Y, 60.0 * b - 37);
        }
        EXPECT_GE(p.Z, 80);
        EXPECT_LE(p.Z, 100);
        EXPECT_EQ(n[i].getDepart(), p);
        const auto& spheres = n[i].getSpheres();
        EXPECT_GE(spheres.size(), 10u);
        EXPECT_LE(spheres.size(), 20u);
        for (const sphere_nuage& s : spheres) {
            EXPECT_GE(s.x, -20);
            EXPECT_LE(s.x, 20);
            EXPECT_GE(s.z, -2);
            EXPECT_LE(s.z, 5);
            EXPECT_GE(s.taille, 3);
            EXPECT_LE(s.taille, 7);
        }
        EXPECT_EQ(n[i].getTimeRepop() % 10000, 0);
    }

    // A cloud drifts, then fades out, jumps back and fades in again.
    Nuage c = n[3];
    c.setTimeRepop(1000);
    g_now += 10;
    c.deplacer(1);
    EXPECT_TRUE(c.getRepoping() || c.getVie() == 1);
    // The clock stands still during these frames, so the cloud drifts without starting to fade.
    for (int i = 0; i < 100; ++i)
        c.deplacer(1);
    EXPECT_DOUBLE_EQ(c.getVie(), 1);
    EXPECT_NE(c.getPos(), c.getDepart());
    // Now the wait of 1000 has passed, and the next move must take away some life.
    g_now += 1000;
    c.deplacer(1);
    EXPECT_LT(c.getVie(), 1);
    int frames = 0;
    // The frame limit ends the loop if the cloud never gets back. The checks after it require the
    // jump to come in the same move that uses up the life.
    while (c.getVie() > 0 && c.getPos() != c.getDepart() && frames < 100000) {
        c.deplacer(1);
        ++frames;
    }
    // Exact equality holds because the cloud is put back on its starting point and does not drift
    // there.
    EXPECT_EQ(c.getPos(), c.getDepart());
    EXPECT_TRUE(c.getRepoping());
    clouds.clean();
}

TEST_F(SkyTest, StarsSurroundThePlayerAboveHim)
{
    Meteo stars;
    stars.initialiser();  // the default name is "stars"
    ASSERT_EQ(stars.getEtoiles().size(), 50u);
    for (const Etoile& e : stars.getEtoiles()) {
        // The distance is a whole number, so d / 2 rounds down: 251 gives a lowest height of 125.
        // That lower bound keeps the stars well above the player.
        const int d = e.getDistance();
        EXPECT_GE(d, 200);
        EXPECT_LE(d, 300);
        EXPECT_LE(std::fabs(e.getPos().X), d);
        EXPECT_LE(std::fabs(e.getPos().Y), d);
        EXPECT_GE(e.getPos().Z, d / 2);
        EXPECT_LE(e.getPos().Z, d);
    }
    Meteo snow;
    // "snow" is accepted as a layer name but fills none of the three lists.
    snow.set("snow");
    snow.initialiser();
    EXPECT_TRUE(snow.getGouttes().empty());
    EXPECT_TRUE(snow.getNuages().empty());
    EXPECT_TRUE(snow.getEtoiles().empty());
}

} // namespace

/*
 * Checks which spheres and boxes a view volume lets through, and how many pixels a unit covers at
 * a given place. Projection and model-view matrices are built here by plain arithmetic, so no
 * OpenGL context is needed, and depuisMatrices turns them into the volume that voitSphere,
 * voitBoite and pixelsParUnite then consult. Each new call of depuisMatrices replaces the earlier
 * view, which several tests rely on when they reuse one object.
 */
#include "engine/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The matrices gluPerspective and gluLookAt make, column-major.
void perspective(double fovy, double aspect, double near, double far, double m[16])
{
    // Dividing by 360 converts to radians and halves the angle in one go: 70 degrees gives 1 /
    // tan(35 degrees), about 1.428.
    const double f = 1.0 / std::tan(fovy * kPi / 360.0);
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (far + near) / (near - far);
    // Makes the clip-space w equal to the depth in front of the eye (-z), which is what shrinks
    // distant things.
    m[11] = -1;
    m[14] = 2 * far * near / (near - far);
}

void lookAt(const Vector3D& eye, const Vector3D& centre, const Vector3D& up, double m[16])
{
    Vector3D f = centre - eye;
    f.normalize();
    Vector3D s(f.Y * up.Z - f.Z * up.Y, f.Z * up.X - f.X * up.Z, f.X * up.Y - f.Y * up.X);
    // Needed because the cross product is shorter than 1 whenever up is not at right angles to the
    // view; u then has unit length without a step of its own.
    s.normalize();
    const Vector3D u(s.Y * f.Z - s.Z * f.Y, s.Z * f.X - s.X * f.Z, s.X * f.Y - s.Y * f.X);
    // Written column by column: the rows of the rotation are s, u and -f, so the eye looks down
    // its own -z.
    const double r[16] = {s.X, u.X, -f.X, 0, s.Y, u.Y, -f.Y, 0, s.Z, u.Z, -f.Z, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
    // Then the translation by -eye.
    for (int row = 0; row < 3; ++row)
        m[12 + row] = -(r[row] * eye.X + r[4 + row] * eye.Y + r[8 + row] * eye.Z);
}

// The game's projection, the camera at the origin looking down -z.
Frustum vueDeBase()
{
    double p[16], mv[16];
    perspective(70, 4.0 / 3.0, 0.01, 1000, p);
    lookAt(Vector3D(0, 0, 0), Vector3D(0, 0, -1), Vector3D(0, 1, 0), mv);
    Frustum f;
    f.depuisMatrices(p, mv);
    return f;
}

TEST(Frustum, SpheresAgainstEveryPlaneWithTheMargin)
{
    const Frustum vue = vueDeBase();
    // The right plane at depth 10 is at x = 10 tan(35 degrees) 4/3.
    const double bord = 10 * std::tan(35 * kPi / 180) * 4.0 / 3.0;
    // The distance that counts is the one at right angles to the plane. At the right edge, bord is
    // about 9.34, and 0.5 further in x is only 0.37 from the slanted plane, so radius 0.5 reaches
    // in; 2 further is 1.46 away and does not. The far and near cases bracket the margin: 0.005
    // outside still passes, 0.05 does not.
    const struct
    {
        const char* what;
        Vector3D centre;
        double rayon;
        bool vu;
    } cases[] = {
        {"ahead", {0, 0, -10}, 0.1, true},
        {"behind", {0, 0, 10}, 1, false},
        {"behind but reaching past the eye", {0, 0, 2}, 3, true},
        {"beyond the far plane", {0, 0, -2000}, 1, false},
        {"just inside the far plane", {0, 0, -999.5}, 0, true},
        {"behind the far plane by less than the margin", {0, 0, -1000.005}, 0, true},
        {"behind the far plane by more than the margin", {0, 0, -1000.05}, 0, false},
        {"behind the near plane by less than the margin", {0, 0, -0.005}, 0, true},
        {"behind the near plane by more than the margin", {0, 0, 0.05}, 0, false},
        {"far to the right", {100, 0, -10}, 1, false},
        {"far to the left", {-100, 0, -10}, 1, false},
        {"far above", {0, 100, -10}, 1, false},
        {"far below", {0, -100, -10}, 1, false},
        {"large enough to reach in from the right", {100, 0, -10}, 200, true},
        {"centre just outside the right edge, reaching in", {bord + 0.5, 0, -10}, 0.5, true},
        {"wholly outside the right edge", {bord + 2, 0, -10}, 0.5, false},
        {"wholly inside near the right edge", {bord - 0.6, 0, -10}, 0.5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vue.voitSphere(c.centre, c.rayon), c.vu) << c.what;
}

TEST(Frustum, BoxesAgainstThePlanes)
{
    const Frustum vue = vueDeBase();
    // A box is out when it lies wholly beyond one plane, not when its corners are all outside: the
    // sideways strip has every corner out of view yet crosses it. At depth 20 the view reaches
    // about 18.7 to the side, so the strip at x = 50 is missed; at depth 900 it reaches about 840
    // and the longer strip is seen.
    const struct
    {
        const char* what;
        Vector3D bas, haut;
        bool vu;
    } cases[] = {
        {"ahead", {-1, -1, -11}, {1, 1, -9}, true},
        {"behind", {-1, -1, 1}, {1, 1, 3}, false},
        {"around the eye", {-1, -1, -1}, {1, 1, 1}, true},
        {"a long strip crossing the view sideways", {-500, -0.5, -20}, {500, 0.5, -19}, true},
        {"a long strip wholly to the left", {-500, -0.5, -20}, {-100, 0.5, -19}, false},
        {"a strip along the view, right of it", {50, -0.5, -20}, {51, 0.5, -1}, false},
        {"the same strip reaching far enough to come into view", {50, -0.5, -900}, {51, 0.5, -1}, true},
        {"beyond the far plane", {-1, -1, -1200}, {1, 1, -1100}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vue.voitBoite(c.bas, c.haut), c.vu) << c.what;
}

TEST(Frustum, TheModelViewPlacesTheVolumeInTheWorld)
{
    // The game's camera: z up, here at (5, 5, 1) looking along +x.
    double p[16], mv[16];
    perspective(70, 4.0 / 3.0, 0.01, 1000, p);
    lookAt(Vector3D(5, 5, 1), Vector3D(6, 5, 1), Vector3D(0, 0, 1), mv);
    Frustum vue;
    vue.depuisMatrices(p, mv);
    EXPECT_TRUE(vue.voitSphere(Vector3D(15, 5, 1), 0.5));
    // Ten ahead, the view reaches about 9.3 sideways and 7 up, so 4 and 2 are inside; the point at
    // height 30 below is 29 up and out.
    EXPECT_TRUE(vue.voitSphere(Vector3D(15, 9, 3), 0.5));
    EXPECT_FALSE(vue.voitSphere(Vector3D(-5, 5, 1), 0.5));
    EXPECT_FALSE(vue.voitSphere(Vector3D(5, 30, 1), 0.5));
    EXPECT_FALSE(vue.voitSphere(Vector3D(15, 5, 30), 0.5));
    EXPECT_TRUE(vue.voitBoite(Vector3D(0, 0, 0), Vector3D(20, 1, 1)));
    EXPECT_FALSE(vue.voitBoite(Vector3D(0, 0, 0), Vector3D(4, 10, 1)));
}

TEST(Frustum, WithoutUsableMatricesEverythingIsInView)
{
    const Frustum neuf;
    EXPECT_TRUE(neuf.voitSphere(Vector3D(0, 0, 1e9), 0));
    EXPECT_TRUE(neuf.voitBoite(Vector3D(1e9, 1e9, 1e9), Vector3D(2e9, 2e9, 2e9)));

    double zero[16] = {};
    double mv[16];
    lookAt(Vector3D(0, 0, 0), Vector3D(0, 0, -1), Vector3D(0, 1, 0), mv);
    // Starts from a working view, so planes left over from it would hide the sphere behind the
    // eye; the zero projection must discard them.
    Frustum plat = vueDeBase();
    plat.depuisMatrices(zero, mv);
    EXPECT_TRUE(plat.voitSphere(Vector3D(0, 0, 10), 0));

    double p[16];
    perspective(70, 4.0 / 3.0, 0.01, 1000, p);
    // Only the left and right planes depend on this entry. The near plane would still hide the
    // sphere, so seeing it shows that one bad number puts the whole set out of use.
    p[0] = std::nan("");
    Frustum nan;
    nan.depuisMatrices(p, mv);
    EXPECT_TRUE(nan.voitSphere(Vector3D(0, 0, 10), 0));
}

TEST(Frustum, PixelsAUnitSpansWhereItIsDrawn)
{
    // A 90 degree view 600 pixels high: at depth d a unit spans 300 / d
    // pixels up the window; 4:3, as many across.
    double p[16], mv[16];
    perspective(90, 4.0 / 3.0, 0.01, 1000, p);
    lookAt(Vector3D(0, 0, 0), Vector3D(0, 0, -1), Vector3D(0, 1, 0), mv);
    Frustum vue;
    vue.depuisMatrices(p, mv, 800, 600);
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(0, 0, -10), 0), 30, 1e-9);
    // The straight distance would be about 10.63 and give 28.2 pixels.
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(3, -2, -10), 0), 30, 1e-9) << "the depth, not the distance";
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(0, 0, -10), 2), 300.0 / 8, 1e-9) << "at the sphere's nearest";
    // The eye moved and turned: the same depth in front of it.
    lookAt(Vector3D(5, 5, 5), Vector3D(5, 6, 5), Vector3D(0, 0, 1), mv);
    vue.depuisMatrices(p, mv, 800, 600);
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(5, 25, 5), 0), 15, 1e-9);
    // Reaching the eye's plane or behind it: as large as can be.
    EXPECT_TRUE(std::isinf(vue.pixelsParUnite(Vector3D(5, 6, 5), 1.5)));
    EXPECT_TRUE(std::isinf(vue.pixelsParUnite(Vector3D(5, 0, 5), 0)));
    // A wider window than the projection's aspect: the larger scale holds.
    vue.depuisMatrices(p, mv, 1200, 600);
    // Across, 0.75 is the projection's own scale (1 over 4/3) and 600 half the width: 22.5 pixels,
    // against 15 up the window.
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(5, 25, 5), 0), 0.75 * 600 / 20, 1e-9);
    // The viewport unknown: no scale to go by.
    vue.depuisMatrices(p, mv);
    EXPECT_TRUE(std::isinf(vue.pixelsParUnite(Vector3D(5, 25, 5), 0)));
    EXPECT_TRUE(std::isinf(Frustum().pixelsParUnite(Vector3D(0, 0, -10), 0)));

    // A parallel projection ten units high: sixty pixels a unit everywhere.
    double o[16] = {};
    // A scale of 0.2 over half of 600 pixels gives 60 per unit. With o[11] left at 0 and o[15] at
    // 1, w stays 1, so neither depth nor radius changes the result.
    o[0] = 2.0 / 10;
    o[5] = 2.0 / 10;
    o[10] = -2.0 / 100;
    o[15] = 1;
    lookAt(Vector3D(0, 0, 0), Vector3D(0, 0, -1), Vector3D(0, 1, 0), mv);
    vue.depuisMatrices(o, mv, 600, 600);
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(0, 0, -3), 1), 60, 1e-9);
    EXPECT_NEAR(vue.pixelsParUnite(Vector3D(4, 1, -50), 1), 60, 1e-9);
}

} // namespace

/*
 * Checks Vector3D's arithmetic, comparisons, normalizing and text output. Results of arithmetic go
 * through expectVec, while the comparison operators are tested directly because they must be
 * exact.
 */
#include "engine/Vector3D.h"
#include "support/VectorChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace {

using testsupport::expectVec;

TEST(Vector3D, ArithmeticTable)
{
    const Vector3D a(1, 2, 3);
    const Vector3D b(2, 0, -1);
    // Two rows are easy to misread: vector times vector is component-wise, not a dot product, and
    // toLeft swaps Y and Z, so applying it twice restores a.
    struct Case {
        const char* what;
        Vector3D got;
        Vector3D want;
    } cases[] = {
        {"default", Vector3D(), Vector3D(0, 0, 0)},
        {"sum", a + b, Vector3D(3, 2, 2)},
        {"difference", a - b, Vector3D(-1, 2, 4)},
        {"times scalar", a * 2.0, Vector3D(2, 4, 6)},
        {"scalar times", 2.0 * a, Vector3D(2, 4, 6)},
        {"divided", a / 2.0, Vector3D(0.5, 1, 1.5)},
        {"component-wise", a * b, Vector3D(2, 0, -3)},
        {"toLeft", a.toLeft(), Vector3D(1, 3, 2)},
        {"toLeft twice", a.toLeft().toLeft(), a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectVec(c.got, c.want.X, c.want.Y, c.want.Z);
    }
}

TEST(Vector3D, InPlaceOperatorsReturnTheTarget)
{
    // Chaining works only if each operator returns v itself and not a copy: (2, 3, 4) doubled is
    // (4, 6, 8), then (0, 2, 4) halved is (0, 1, 2).
    Vector3D v(1, 1, 1);
    (v += Vector3D(1, 2, 3)) *= 2.0;
    expectVec(v, 4, 6, 8);
    (v -= Vector3D(4, 4, 4)) /= 2.0;
    expectVec(v, 0, 1, 2);
}

TEST(Vector3D, ExactComparisons)
{
    EXPECT_TRUE(Vector3D(1, 2, 3) == Vector3D(1, 2, 3));
    EXPECT_FALSE(Vector3D(1, 2, 3) != Vector3D(1, 2, 3));
    // No tolerance: a difference of 1e-12 already makes the vectors unequal.
    EXPECT_TRUE(Vector3D(1, 2, 3) != Vector3D(1, 2, 3 + 1e-12));
    EXPECT_TRUE(Vector3D(0, 0, 0).isNull(0));
    EXPECT_FALSE(Vector3D(0, 0, 1e-9).isNull(0));
    // The argument is the value the components are compared with, not a tolerance.
    EXPECT_TRUE(Vector3D(-1, -1, -1).isNull(-1));
}

TEST(Vector3D, LengthAndNormalize)
{
    Vector3D v(3, 4, 0);
    EXPECT_DOUBLE_EQ(v.length(), 5.0);
    EXPECT_EQ(&v.normalize(), &v);
    expectVec(v, 0.6, 0.8, 0);
}

TEST(Vector3D, NormalizingTheZeroVectorGivesNoNaN)
{
    // The length is 0 here, and 0 / 0 would give NaN.
    Vector3D v;
    v.normalize();
    EXPECT_FALSE(std::isnan(v.X) || std::isnan(v.Y) || std::isnan(v.Z));
    EXPECT_TRUE(v.isNull(0));
}

TEST(Vector3D, WriteFormat)
{
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    Vector3D(1, 2.5, -3).write("pos");
    Vector3D(1.0 / 3.0, 0, 1e7).write("");
    // The old buffer must return before captured is destroyed, or cerr would write into a dead
    // object.
    std::cerr.rdbuf(old);
    // Numbers have the stream's default six significant digits, and an empty label drops the "pos:
    // " part.
    EXPECT_EQ(captured.str(), "pos: X: 1, Y: 2.5, Z: -3\nX: 0.333333, Y: 0, Z: 1e+07\n");
}

} // namespace

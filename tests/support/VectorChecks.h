#ifndef ORVANE_TESTS_VECTORCHECKS_H
#define ORVANE_TESTS_VECTORCHECKS_H

#include "engine/Vector3D.h"

#include <gtest/gtest.h>

namespace testsupport {

// Expects v to be (x, y, z), each coordinate to the last bits.
inline void expectVec(const Vector3D& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.X, x);
    EXPECT_DOUBLE_EQ(v.Y, y);
    EXPECT_DOUBLE_EQ(v.Z, z);
}

} // namespace testsupport

#endif

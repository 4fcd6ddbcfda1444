// The wrap of an angle into -pi..pi.
#include <gtest/gtest.h>

#include "platform/angle.h"

namespace {

TEST(Angle, WrapIntoMinusPiToPi) {
    const struct {
        float in, out;
    } cases[] = {{0.0f, 0.0f}, {3.0f, 3.0f}, {3.3f, 3.3f - 2.0f * kPi}, {-3.3f, -3.3f + 2.0f * kPi},
                 {7.0f * kPi + 0.25f, -kPi + 0.25f}};
    for (const auto& c : cases) EXPECT_NEAR(wrapAngle(c.in), c.out, 1e-4f) << c.in;
}

}  // namespace

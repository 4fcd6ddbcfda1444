// The blend of two vectors: each component blended as a float is.
#include <gtest/gtest.h>

#include "ecs/vector2d.h"

namespace {

TEST(Vector2DLerp, BlendsEachComponentAsAFloat) {
    const Vector2D from(10.0f, -4.0f), to(30.0f, 8.0f);
    EXPECT_EQ(lerp(from, to, 0.0f), from);
    EXPECT_EQ(lerp(from, to, 1.0f), to);
    EXPECT_EQ(lerp(from, to, 0.25f), Vector2D(15.0f, -1.0f));
    const Vector2D odd(0.3f, 1234.567f), other(-17.25f, 1e-20f);
    const Vector2D blended = lerp(odd, other, 0.1f);
    EXPECT_EQ(blended.x, lerp(odd.x, other.x, 0.1f));
    EXPECT_EQ(blended.y, lerp(odd.y, other.y, 0.1f));
}

}  // namespace

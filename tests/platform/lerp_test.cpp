// The linear blend: its ends, a point between, and the bits of the written-out
// blends it stands for (layouts and highlights kept pictures were made with).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/lerp.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Lerp, GivesItsEndsAndThePointBetween) {
    EXPECT_EQ(lerp(-3.5f, 12.0f, 0.0f), -3.5f);
    EXPECT_EQ(lerp(-3.5f, 12.0f, 1.0f), 12.0f);
    EXPECT_FLOAT_EQ(lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(lerp(10.0f, 20.0f, 1.5f), 25.0f);  // beyond the ends too
}

TEST(Lerp, ABlendByAConstantHasTheBitsOfTheBlendWrittenOut) {
    const float values[] = {0.0f, -0.0f, 1.0f, 0.3f, -17.25f, 359.0f, 1234.567f, -98765.4f, 1e-20f};
    for (float a : values) {
        for (float b : values) {
            EXPECT_TRUE(sameBits(lerp(a, b, 0.1f), 0.9f * a + 0.1f * b)) << a << " " << b;
            EXPECT_TRUE(sameBits(lerp(a, b, 0.2f), 0.8f * a + 0.2f * b)) << a << " " << b;
            EXPECT_TRUE(sameBits(lerp(a, b, 0.05f), 0.95f * a + 0.05f * b)) << a << " " << b;
        }
    }
}

}  // namespace

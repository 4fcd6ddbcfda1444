// The model matrix of a Transform and its decomposition.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "platform/angle.h"

namespace {

// glm matrices are column-major, so [3][2] is the z translation: the default matrix moves to z =
// 1.
TEST(TransformTest, DefaultMatrixIsIdentityWithZOne) {
    Transform t;
    glm::mat4 expected(1.0f);
    expected[3][2] = 1.0f;
    EXPECT_EQ(t.getTransformMatrix(), expected);
}

// The corner (0.5, 0.5) is scaled by size to (1, 1.5), turned π/2, then moved by (5, −2) to (3.5,
// −1). Its z of 1 comes from the translation.
TEST(TransformTest, MatrixIsTranslateRotateScale) {
    Transform t;
    t.position = Vector2D(5, -2);
    t.size = Vector2D(2, 3);
    t.rotation = kPi / 2;
    const glm::vec4 corner = t.getTransformMatrix() * glm::vec4(0.5f, 0.5f, 0.0f, 1.0f);
    // (1, 1.5) turned a quarter towards +y is (-1.5, 1), then moved
    EXPECT_NEAR(corner.x, 3.5f, 1e-5f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 1.0f, 1e-6f);
}

// Round trips through the matrix: (size, rotation) in, (size, rotation) out.
TEST(TransformTest, RoundTripsThroughTheMatrix) {
    // Decomposition normalises the results. For example, rotation 4.0 returns as 4 − 2π. Size (−2,
    // −3) at 0.5 returns as (2, 3) at 0.5 − π, because negating both axes equals a half turn.
    struct Case { Vector2D size; float rotation; Vector2D size2; float rotation2; };
    const Case cases[] = {
        {{2, 3}, 0.5f, {2, 3}, 0.5f},
        {{1, 1}, 4.0f, {1, 1}, 4.0f - 2 * kPi},
        {{-2, 3}, 0.5f, {-2, -3}, 0.5f},
        {{2, -3}, 0.5f, {-2, -3}, 0.5f - kPi},
        {{-2, -3}, 0.5f, {2, 3}, 0.5f - kPi},
    };
    for (const Case& c : cases) {
        Transform t;
        t.position = Vector2D(12.5f, -7.0f);
        t.size = c.size;
        t.rotation = c.rotation;
        Transform back;
        back.setTransformFromMatrix(t.getTransformMatrix());
        SCOPED_TRACE(testing::Message() << c.size.x << "," << c.size.y << " r " << c.rotation);
        EXPECT_NEAR(back.position.x, 12.5f, 1e-4f);
        EXPECT_NEAR(back.position.y, -7.0f, 1e-4f);
        EXPECT_NEAR(back.size.x, c.size2.x, 1e-4f);
        EXPECT_NEAR(back.size.y, c.size2.y, 1e-4f);
        EXPECT_NEAR(back.rotation, c.rotation2, 1e-4f);
    }
}

// A matrix whose [3][3] is 0, and the all-zero matrix, both leave position, size and rotation
// untouched.
TEST(TransformTest, SingularMatrixLeavesTheTransformUnchanged) {
    Transform t;
    t.position = Vector2D(1, 2);
    t.size = Vector2D(3, 4);
    t.rotation = 0.25f;
    glm::mat4 singular(1.0f);
    singular[3][3] = 0.0f;
    t.setTransformFromMatrix(singular);
    t.setTransformFromMatrix(glm::mat4(0.0f));
    EXPECT_EQ(t.position, Vector2D(1, 2));
    EXPECT_EQ(t.size, Vector2D(3, 4));
    EXPECT_EQ(t.rotation, 0.25f);
}

// isPrefabName is true when "PREFAB" appears in capitals at the start, middle or end of the name.
// Other casings and the empty name are false.
TEST(BaseInfoTest, PrefabNameRule) {
    const std::pair<const char*, bool> cases[] = {
        {"crateBoxPREFAB", true}, {"WallPREFAB2", true}, {"PREFABwall", true},
        {"DoorPREFABcopy", true}, {"wallPrefab", false}, {"prefab", false}, {"", false},
    };
    for (const auto& [name, prefab] : cases) EXPECT_EQ(isPrefabName(name), prefab) << name;
    BaseInfo info;
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.tag, MAP);
    EXPECT_TRUE(info.active);
    EXPECT_EQ(info.group, -1);
    EXPECT_FALSE(info.spawned);
}

}  // namespace

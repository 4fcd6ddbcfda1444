// Whole scenes over many steps: a stack that stays standing, bounces that
// follow restitution, resting and sliding on slopes, and a determinism hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ecs/transform.h"
#include "platform/angle.h"
#include "physics_scenes.h"
#include "world_fixture.h"

// The single sequential pass leaves small alternating spins at resting
// contacts, which topple a tower of freely turning boxes within seconds; a
// tower of boxes that do not turn must stand, in order and upright, jittering
// and settling only by the contacts' steady overlap.
TEST_F(WorldTest, StackOfFiveStaysStanding) {
    addBox(0, -10, 400, 10, false);  // floor, top at y = 0
    std::vector<unsigned> stack;
    for (int i = 0; i < 5; ++i) {
        stack.push_back(addBox(0, 20.0f + 40.5f * i, 20, 20));
        body(stack.back()).fixedRotation = true;
    }
    steps(600);
    float below = 0.0f;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Transform& t = transform(stack[i]);
        EXPECT_NEAR(t.position.x, 0.0f, 0.01f);
        EXPECT_EQ(t.rotation, 0.0f);
        // Each box rests on the one below, overlapping it by less than a quarter.
        EXPECT_GT(t.position.y - below, i == 0 ? 15.0f : 30.0f);
        EXPECT_LT(t.position.y - below, i == 0 ? 20.5f : 40.5f);
        below = t.position.y;
    }
}

// Highest point of a ball dropped from 200 units onto a floor that does not
// bounce, after its first bounce; the ball's restitution decides.
TEST_F(WorldTest, BounceHeightFollowsRestitution) {
    const unsigned floor = addBox(0, -10, 4000, 10, false);
    body(floor).restitution = 0.0f;
    std::vector<float> apex;
    const std::vector<float> restitutions = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};
    for (float e : restitutions) {
        const unsigned ball = addCircle(300.0f * (e * 10 - 5), 210.0f, 10);
        body(ball).restitution = e;
        float top = 0.0f;
        bool rising = false;
        for (int i = 0; i < 300; ++i) {
            steps(1);
            if (body(ball).velocity.y > 0) rising = true;
            if (rising) top = std::fmax(top, transform(ball).position.y - 10.0f);
        }
        apex.push_back(top);
    }
    EXPECT_EQ(apex[0], 0.0f);
    EXPECT_LT(apex.back(), 200.0f);  // damping takes energy; nothing adds it
    // The rebound speed scales with e, so the height with e squared.
    for (size_t i = 1; i + 1 < apex.size(); ++i) {
        SCOPED_TRACE(restitutions[i]);
        EXPECT_NEAR(apex[i] / apex.back(), restitutions[i] * restitutions[i], 0.05f);
    }
}

// Crates that do not turn: on the gentle slope static friction holds (only the
// resting contacts' micro-bounces let it creep), on the steep one it slides.
TEST_F(WorldTest, BoxRestsOnAGentleSlopeAndSlidesOnASteepOne) {
    struct Case {
        float degrees;
        bool slides;
    };
    for (const Case& c : {Case{15, false}, Case{35, true}}) {
        SCOPED_TRACE(c.degrees);
        const float angle = c.degrees * kPi / 180.0f;
        const float x0 = 4000.0f * (c.degrees > 20);  // the two slopes far apart
        const Vector2D down(-std::cos(angle), -std::sin(angle));  // along the slope, downhill
        const Vector2D up(-std::sin(angle), std::cos(angle));     // the slope's normal
        addBox(x0, 0, 400, 10, false, true, angle);
        const Vector2D start = Vector2D(x0, 0) + up * 25.5f;  // half heights 10 + 15, a hair above
        const unsigned crate = addBox(start.x, start.y, 15, 15, true, true, angle);
        body(crate).fixedRotation = true;
        steps(300);
        const Vector2D moved = transform(crate).position - start;
        const float along = moved.x * down.x + moved.y * down.y;
        if (c.slides) {
            EXPECT_GT(along, 500.0f);
        } else {
            EXPECT_LT(std::fabs(along), 20.0f);
        }
    }
}

namespace {

uint64_t fnv(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

// 100 boxes and balls dropped into a walled pit, 600 steps; a hash of every
// position, rotation and velocity.
uint64_t runPit() {
    ECS store;
    registerPhysicsComponents(store);
    PhysicsWorld world;
    world.store = &store;
    const std::vector<unsigned> all = scenes::addPit(store);
    const std::vector<unsigned> bodies(all.begin() + 3, all.end());  // the walls do not move
    for (int i = 0; i < 600; ++i) world.update(1.0f / 60.0f);
    uint64_t h = 1469598103934665603ull;
    for (unsigned e : bodies) {
        const Transform& t = *store.GetComponent<Transform>(e);
        const RigidBody& b = *store.GetComponent<RigidBody>(e);
        for (float v : {t.position.x, t.position.y, t.rotation, b.velocity.x, b.velocity.y, b.angularVelocity})
            h = fnv(h, v);
    }
    return h;
}

}  // namespace

TEST(PhysicsDeterminism, SameSceneSameState) {
    const uint64_t first = runPit();
    const uint64_t second = runPit();
    EXPECT_EQ(first, second);
}

// Circles created on one spot (a spawner or an explosion can stack them) once
// got no normal and never moved apart; now they are pushed apart along +y and
// within two seconds stand as a column, each pressed into the next by the
// weight above it (less than 8 of 20 units at the bottom) but none inside
// another.
TEST_F(WorldTest, CirclesCreatedOnOneSpotSeparate) {
    addBox(0, -10, 600, 10, false);
    std::vector<unsigned> balls;
    for (int i = 0; i < 10; ++i) balls.push_back(addCircle(0, 100, 10));
    steps(120);
    for (size_t i = 0; i < balls.size(); ++i) {
        for (size_t j = i + 1; j < balls.size(); ++j) {
            const Vector2D d = transform(balls[i]).position - transform(balls[j]).position;
            EXPECT_GT(std::sqrt(d.x * d.x + d.y * d.y), 12.0f) << i << " and " << j;
        }
    }
}

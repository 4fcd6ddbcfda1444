// Contact resolution: normal impulses with restitution, static and dynamic
// friction, several points, separating points, static bodies, fixed rotation,
// linked bodies, zero denominators, and the fist's spin impulse.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/contact_solver.h"
#include "physics/rigid_body.h"
#include "world_fixture.h"

namespace {

Manifold manifold(Vector2D normal, std::vector<Vector2D> points) {
    Manifold m;
    m.normal = normal;
    m.points = std::move(points);
    m.hit = true;
    return m;
}

RigidBody staticBody() {
    RigidBody b;
    b.isDynamic = false;
    b.inverseMass = 0;
    return b;
}

// A falling dynamic body at the origin touching a static body below it.
struct Landing {
    RigidBody falling;
    RigidBody ground = staticBody();
    Landing() {
        falling.velocity = Vector2D(0, -1);
        falling.inverseInertia = 0.5f;
    }
    void resolve(std::vector<Vector2D> points) {
        resolveContact(falling, Vector2D(0, 0), ground, Vector2D(0, -2), manifold({0, -1}, std::move(points)));
    }
};

}  // namespace

TEST(ContactSolver, RestitutionUsesTheLargerValue) {
    struct Case {
        float restitutionA, restitutionB, bounce;
    };
    for (const Case& c : {Case{0.3f, 0.3f, 0.3f}, Case{0.3f, 0.8f, 0.8f}, Case{0.8f, 0.0f, 0.8f}}) {
        Landing l;
        l.falling.restitution = c.restitutionA;
        l.ground.restitution = c.restitutionB;
        l.resolve({Vector2D(0, -1)});
        EXPECT_FLOAT_EQ(l.falling.velocity.y, c.bounce);
        EXPECT_EQ(l.falling.velocity.x, 0.0f);  // no tangential motion, no friction
        EXPECT_EQ(l.falling.angularVelocity, 0.0f);
    }
}

TEST(ContactSolver, TwoPointsShareTheImpulse) {
    Landing l;
    l.falling.inverseInertia = 0;  // keeps the points' angular terms out
    l.resolve({Vector2D(-1, -1), Vector2D(1, -1)});
    // The first point takes half of 1.3; the second sees what is left.
    const float afterFirst = -1.0f + 0.65f;
    EXPECT_FLOAT_EQ(l.falling.velocity.y, afterFirst - 1.3f * afterFirst / 2.0f);
}

TEST(ContactSolver, SeparatingOrRestingPointsChangeNothing) {
    for (float vy : {0.0f, 0.5f}) {
        Landing l;
        l.falling.velocity = Vector2D(3, vy);  // sliding, but not approaching
        l.resolve({Vector2D(0, -1)});
        EXPECT_EQ(l.falling.velocity, Vector2D(3, vy));
        EXPECT_EQ(l.falling.angularVelocity, 0.0f);
    }
}

TEST(ContactSolver, FrictionIsStaticWhenSmallAndDynamicWhenSliding) {
    // Static: a slow slide is stopped outright (no angular terms).
    Landing slow;
    slow.falling.inverseInertia = 0;
    slow.falling.velocity = Vector2D(0.1f, -1);
    slow.resolve({Vector2D(0, -1)});
    EXPECT_NEAR(slow.falling.velocity.x, 0.0f, 1e-7f);

    // Dynamic: j = 1.3, friction impulse = j * 0.18 against the slide.
    Landing fast;
    fast.falling.inverseInertia = 0;
    fast.falling.velocity = Vector2D(5, -1);
    fast.resolve({Vector2D(0, -1)});
    EXPECT_FLOAT_EQ(fast.falling.velocity.x, 5.0f - 1.3f * 0.18f);
    EXPECT_FLOAT_EQ(fast.falling.velocity.y, 0.3f);
}

TEST(ContactSolver, FrictionTurnsABodyUnlessItsRotationIsFixed) {
    Landing free;
    free.falling.velocity = Vector2D(5, -1);
    free.resolve({Vector2D(0, -1)});
    EXPECT_NE(free.falling.angularVelocity, 0.0f);

    Landing fixed;
    fixed.falling.velocity = Vector2D(5, -1);
    fixed.falling.fixedRotation = true;
    fixed.falling.angularVelocity = 0.25f;
    fixed.resolve({Vector2D(0, -1)});
    EXPECT_EQ(fixed.falling.angularVelocity, 0.25f);
}

TEST(ContactSolver, StaticBodiesLeaveWithZeroVelocity) {
    Landing l;
    l.ground.velocity = Vector2D(4, 4);
    l.ground.angularVelocity = 2;
    l.resolve({Vector2D(0, -1)});
    EXPECT_EQ(l.ground.velocity, Vector2D(0, 0));
    EXPECT_EQ(l.ground.angularVelocity, 0.0f);
    EXPECT_FLOAT_EQ(l.falling.velocity.y, 0.3f);
}

TEST(ContactSolver, MasslessBodyOnStaticGroundGetsNoImpulse) {
    Landing l;
    l.falling.inverseMass = 0;
    l.falling.inverseInertia = 0;
    l.falling.velocity = Vector2D(2, -1);
    l.resolve({Vector2D(0.5f, -1)});
    EXPECT_EQ(l.falling.velocity, Vector2D(2, -1));
    EXPECT_EQ(l.falling.angularVelocity, 0.0f);
}

TEST_F(WorldTest, FrictionCopiesSpinToTheLinkedBody) {
    const unsigned wheel = addCircle(0, 0, 1);
    const unsigned partner = addCircle(50, 0, 1);
    RigidBody& w = body(wheel);
    w.linkedEntity = static_cast<int>(partner);
    w.inverseInertia = 0.5f;
    w.velocity = Vector2D(5, -1);
    RigidBody ground = staticBody();
    resolveContact(w, Vector2D(0, 0), ground, Vector2D(0, -2), manifold({0, -1}, {Vector2D(0, -1)}), store);
    EXPECT_NE(w.angularVelocity, 0.0f);
    EXPECT_EQ(body(partner).angularVelocity, w.angularVelocity);

    // With fixed rotation nothing is copied.
    w.fixedRotation = true;
    body(partner).angularVelocity = 7;
    w.velocity = Vector2D(5, -1);
    resolveContact(w, Vector2D(0, 0), ground, Vector2D(0, -2), manifold({0, -1}, {Vector2D(0, -1)}), store);
    EXPECT_EQ(body(partner).angularVelocity, 7.0f);
}

TEST(SpinImpulse, OnlyOffCentrePointsTurnTheBody) {
    RigidBody b;
    b.inverseInertia = 0.5f;
    applySpinImpulse(&b, Vector2D(0, 0), manifold({1, 0}, {Vector2D(1, 0)}), Vector2D(-3, 0));
    EXPECT_EQ(b.angularVelocity, 0.0f);  // r x n = 0

    applySpinImpulse(&b, Vector2D(0, 0), manifold({1, 0}, {Vector2D(1, 1)}), Vector2D(-3, 0));
    // r = (1, 1), vn = -3, r x n = -1: j = 1.3 * 3 / 1.5, w -= 0.5 * (r x j n) = 0.5 * j.
    EXPECT_FLOAT_EQ(b.angularVelocity, 0.5f * (1.3f * 3.0f / 1.5f));
    EXPECT_EQ(b.velocity, Vector2D(0, 0));  // the linear velocity is left alone
}

TEST(SpinImpulse, SeparatingBodiesStillSpin) {
    RigidBody b;
    b.inverseInertia = 0.5f;
    b.velocity = Vector2D(-10, 0);  // already moving away from the striker
    applySpinImpulse(&b, Vector2D(0, 0), manifold({1, 0}, {Vector2D(1, 1)}), Vector2D(0, 0));
    EXPECT_NE(b.angularVelocity, 0.0f);
}

TEST(SpinImpulse, SkipsMissingUnsimulatedAndEmptyCases) {
    applySpinImpulse(nullptr, Vector2D(0, 0), manifold({1, 0}, {Vector2D(1, 1)}), Vector2D(-3, 0));
    RigidBody b;
    b.inverseInertia = 0.5f;
    b.isSimulated = false;
    applySpinImpulse(&b, Vector2D(0, 0), manifold({1, 0}, {Vector2D(1, 1)}), Vector2D(-3, 0));
    EXPECT_EQ(b.angularVelocity, 0.0f);
    b.isSimulated = true;
    applySpinImpulse(&b, Vector2D(0, 0), manifold({1, 0}, {}), Vector2D(-3, 0));
    EXPECT_EQ(b.angularVelocity, 0.0f);
    b.inverseMass = 0;
    b.inverseInertia = 0;
    applySpinImpulse(&b, Vector2D(0, 0), manifold({1, 0}, {Vector2D(1, 1)}), Vector2D(-3, 0));
    EXPECT_EQ(b.angularVelocity, 0.0f);
    EXPECT_FALSE(std::isnan(b.angularVelocity));
}

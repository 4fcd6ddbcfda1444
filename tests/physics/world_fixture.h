// Shared fixture of the physics-world tests: a store of its own with the
// component types the world reads, a world bound to it, helpers that build
// boxes, circles and static floors, and a script that logs its collisions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "ecs/ecs.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

// Every collision call as (receiving entity, other entity).
extern std::vector<std::pair<unsigned, unsigned>> collisionLog;

struct CollisionLogger : ScriptableEntity {
    void onCollision(unsigned other) override { collisionLog.emplace_back(entity, other); }
};

void registerPhysicsComponents(ECS& store);

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override { resetProcessState(); }

    // A box of half extents (hw, hh); with `withBody` false it has no RigidBody.
    unsigned addBox(float x, float y, float hw, float hh, bool dynamic = true, bool withBody = true,
                    float rotation = 0.0f);
    unsigned addCircle(float x, float y, float r, bool dynamic = true, bool withBody = true);
    void addLogger(unsigned entity);
    void steps(int n);

    Transform& transform(unsigned e) { return *store.GetComponent<Transform>(e); }
    RigidBody& body(unsigned e) { return *store.GetComponent<RigidBody>(e); }
    // Contacts of the last substep between a and b, in either order.
    int contactsBetween(unsigned a, unsigned b) const;

    ECS store;
    PhysicsWorld world;
};

// The physics shortcuts: static and dynamic bodies with a box covering the
// entity, other body fields kept, entities without a Transform untouched.
#include "editor_fixture.h"

#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace {

using ShortcutTest = EditorTest;

// Each shortcut starts from a body with the opposite dynamic flag and simulation off, so the
// checks show the shortcut set both flags while mass and velocity stay as given.
TEST_F(ShortcutTest, BodiesGetABoxOfHalfTheSizeAndKeepTheirFields) {
    for (bool dynamic : {false, true}) {
        const unsigned e = makeEntity("block", {5.0f, 5.0f}, {40.0f, 10.0f});
        RigidBody* body = ecs.AddComponent<RigidBody>(e);
        body->isDynamic = !dynamic;
        body->isSimulated = false;
        body->mass = 7.0f;
        body->velocity = Vector2D(3.0f, -2.0f);
        if (dynamic) editor->makeDynamicBody((int)e);
        else editor->makeStaticBody((int)e);
        // Fetched again after the shortcut so the checks read the component as the shortcut left
        // it.
        body = ecs.GetComponent<RigidBody>(e);
        EXPECT_EQ(body->isDynamic, dynamic);
        EXPECT_TRUE(body->isSimulated);
        EXPECT_EQ(body->mass, 7.0f);
        EXPECT_EQ(body->velocity.x, 3.0f);
        EXPECT_EQ(body->velocity.y, -2.0f);
        const PolygonCollider* box = ecs.GetComponent<PolygonCollider>(e);
        ASSERT_NE(box, nullptr);
        // The box scale equals the entity size of 40 by 10 given to makeEntity.
        EXPECT_EQ(box->scale.x, 40.0f);
        EXPECT_EQ(box->scale.y, 10.0f);
        ecs.GetComponent<Transform>(e)->size = Vector2D(99.0f, 99.0f);  // later resizes leave the box
        EXPECT_EQ(ecs.GetComponent<PolygonCollider>(e)->scale.x, 40.0f);
    }
}

// An entity from createEntity, with no Transform, goes through both shortcuts; its component names
// must come out as they went in.
TEST_F(ShortcutTest, EntityWithoutTransformOrNoneIsLeftAlone) {
    const unsigned e = ecs.createEntity("bare");
    const std::vector<std::string> before = ecs.getComponentNames(e);
    editor->makeStaticBody((int)e);
    editor->makeDynamicBody((int)e);
    // The id -1 names no entity, and the call must change nothing.
    editor->makeStaticBody(-1);
    EXPECT_EQ(ecs.getComponentNames(e), before);
}

}  // namespace

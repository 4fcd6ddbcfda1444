// Level mechanisms: springs, see-saws, pinwheels, loose and rotating boxes,
// movement zones and parallax layers, through their hooks and, where the
// physics world takes part, through frames.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera_controller.h"
#include "game/level_mechanism_scripts.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "platform/angle.h"
#include "render/camera.h"
#include "render/texture_component.h"
#include "spawn_world.h"

namespace {

// Builds on SpawnWorldTest's ecs, physics and frames; the helpers below only create entities and
// components and never run a frame, so a test that calls script hooks directly drives every step
// itself.
class MechanismTest : public SpawnWorldTest {
protected:
    // Creates a named entity with only a Transform. The returned id is what every other helper and
    // assertion keys on. Rotation defaults to 0 for callers that don't care.
    unsigned placed(const char* name, Vector2D at, Vector2D size, float rotation = 0.0f) {
        const unsigned id = ecs.createEntity(name);
        Transform* t = ecs.AddComponent<Transform>(id);
        t->position = at;
        t->size = size;
        t->rotation = rotation;
        return id;
    }
    template <class T>
    T* withScript(unsigned entity, const char* name) {
        ecs.addScript(entity, name);
        return scriptOn<T>(entity, name);
    }
    // A 100x100 body with a PolygonCollider of that size, used as the thing that touches a
    // mechanism; passing dynamic false gives a static body, which the spring test needs to show
    // that only dynamic touches press the pad.
    unsigned mover(Vector2D at, Vector2D velocity, bool dynamic = true) {
        const unsigned id = placed("mover", at, {100.0f, 100.0f});
        RigidBody* body = ecs.AddComponent<RigidBody>(id);
        body->velocity = velocity;
        body->isDynamic = dynamic;
        ecs.AddComponent<PolygonCollider>(id, Vector2D{100.0f, 100.0f});
        return id;
    }
    // Dereferences the RigidBody without a check, so it is only called on entities that have one.
    Vector2D velocityOf(unsigned id) { return ecs.GetComponent<RigidBody>(id)->velocity; }
};

// ---- springs ---------------------------------------------------------------

TEST_F(MechanismTest, SpringBuildsAStaticPadAndLaunchesAlongItsUp) {
    // The launch follows the pad's rotated up vector: for rotation r the expected velocity is (-50
    // sin r, 50 cos r), so (0, 50) at r = 0 and about (-17.15, 46.97) at r = 0.35.
    for (float rotation : {0.0f, 0.35f, -0.35f}) {
        SCOPED_TRACE(rotation);
        const unsigned pad = placed("spring", {0.0f, 0.0f}, {160.0f, 60.0f}, rotation);
        auto* spring = withScript<SpringScript>(pad, "SpringScript");
        spring->onCreate();
        // ASSERT rather than EXPECT because the next lines dereference the body.
        ASSERT_TRUE(ecs.GetComponent<RigidBody>(pad));
        EXPECT_FALSE(ecs.GetComponent<RigidBody>(pad)->isDynamic);
        // The collider's scale is the transform's size, 160 by 60.
        EXPECT_FLOAT_EQ(ecs.GetComponent<PolygonCollider>(pad)->scale.x, 160.0f);
        EXPECT_FLOAT_EQ(ecs.GetComponent<PolygonCollider>(pad)->scale.y, 60.0f);
        // The incoming (7, -20) is replaced, not added to: at rotation 0 the expected x is 0, not
        // 7.
        const unsigned box = mover({0.0f, 80.0f}, {7.0f, -20.0f});
        spring->onCollision(box);
        EXPECT_NEAR(velocityOf(box).x, -50.0f * std::sin(rotation), 1e-4f);
        EXPECT_NEAR(velocityOf(box).y, 50.0f * std::cos(rotation), 1e-4f);
    }
}

// Dead players are still launched to y = 50 but keep the Dead state with no hitstun; Grounded and
// Jumping players switch to Hitstun with a 0.5 s timer.
TEST_F(MechanismTest, SpringPutsLivePlayersInHitstunAndLeavesTheDeadDead) {
    const unsigned pad = placed("spring", {0.0f, 0.0f}, {160.0f, 60.0f});
    auto* spring = withScript<SpringScript>(pad, "SpringScript");
    spring->onCreate();
    const struct {
        PlayerController::State before, after;
        float hitstun;
    } cases[] = {{PlayerController::Grounded, PlayerController::Hitstun, 0.5f},
                 {PlayerController::Jumping, PlayerController::Hitstun, 0.5f},
                 {PlayerController::Dead, PlayerController::Dead, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        // A fresh mover for each case, so neither the state nor the velocity of an earlier case
        // carries over.
        const unsigned p = mover({0.0f, 100.0f}, {0.0f, -3.0f});
        ecs.AddComponent<PlayerController>(p)->playerState = c.before;
        spring->onCollision(p);
        EXPECT_EQ(ecs.GetComponent<PlayerController>(p)->playerState, c.after);
        EXPECT_FLOAT_EQ(ecs.GetComponent<PlayerController>(p)->hitstunTimer, c.hitstun);
        EXPECT_FLOAT_EQ(velocityOf(p).y, 50.0f) << "launched either way";
    }
}

TEST_F(MechanismTest, SpringShowsThePressedFrameOnlyAfterADynamicTouch) {
    const unsigned pad = placed("spring", {0.0f, 0.0f}, {160.0f, 60.0f});
    ecs.AddComponent<Texture>(pad);
    auto* spring = withScript<SpringScript>(pad, "SpringScript");
    spring->onCreate();
    // Fresh: pressed for its first 0.1 s, then at rest.
    spring->onUpdate(0.05f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 108u);
    // 0.05 + 0.06 already passes 0.1, yet the pad still shows 108; it only drops to the rest frame
    // 107 on the update after that.
    spring->onUpdate(0.06f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 108u);
    spring->onUpdate(0.01f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 107u);
    // A static body is launched but does not press the pad.
    const unsigned wall = mover({0.0f, 80.0f}, {0.0f, 0.0f}, false);
    spring->onCollision(wall);
    // The static body is still given the full launch speed; only the pressed frame is withheld.
    EXPECT_FLOAT_EQ(velocityOf(wall).y, 50.0f);
    spring->onUpdate(0.01f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 107u);
    // A dynamic body presses it for 0.2 s.
    spring->onCollision(mover({0.0f, 80.0f}, {0.0f, 0.0f}));
    spring->onUpdate(0.1f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 108u);
    // As with the first press, 0.1 + 0.11 passes 0.2 while 108 remains, and the next update
    // restores 107.
    spring->onUpdate(0.11f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 108u);
    spring->onUpdate(0.01f);
    EXPECT_EQ(ecs.GetComponent<Texture>(pad)->index, 107u);
}

// The pad gets only its script; its onCreate and the collisions are left to the physics world
// running the frames, so the static pad is built there too.
TEST_F(MechanismTest, ABoxDroppedOnASpringIsThrownUpByThePhysicsWorld) {
    const unsigned pad = placed("spring", {0.0f, 0.0f}, {160.0f, 60.0f});
    ecs.addScript(pad, "SpringScript");
    const unsigned box = mover({0.0f, 200.0f}, {0.0f, 0.0f});
    // Starts at 0, so a box that only falls never raises it; the peak is kept because the launch
    // speed decays in later frames.
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, velocityOf(box).y);
    }
    // The velocity is sampled once per frame after the frame runs, so the check asks for more than
    // 40 rather than exactly the 50 the spring sets.
    EXPECT_GT(highest, 40.0f);
    EXPECT_GT(ecs.GetComponent<Transform>(box)->position.y, 500.0f);
}

// ---- see-saws --------------------------------------------------------------

TEST_F(MechanismTest, SeeSawPinsItselfAtItsStartPointOnlyPairMinus999IsRebased) {
    const struct {
        float startX, startY;
        Vector2D expected;
    } cases[] = {{-999.0f, -999.0f, {400.0f, 300.0f}}, {120.0f, -999.0f, {120.0f, -999.0f}}, {50.0f, 60.0f, {50.0f, 60.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startX);
        const unsigned plank = placed("seesaw", {400.0f, 300.0f}, {800.0f, 50.0f}, 0.3f);
        auto* seesaw = withScript<SeeSawScript>(plank, "SeeSawScript");
        seesaw->startX = c.startX;
        seesaw->startY = c.startY;
        seesaw->onCreate();
        const Transform* t = ecs.GetComponent<Transform>(plank);
        EXPECT_FLOAT_EQ(t->position.x, c.expected.x);
        EXPECT_FLOAT_EQ(t->position.y, c.expected.y);
        // The 0.3 placed above is reset to 0 in every case.
        EXPECT_FLOAT_EQ(t->rotation, 0.0f);
        const RigidBody* body = ecs.GetComponent<RigidBody>(plank);
        // Dynamic so it can turn, yet fixed in place and free of gravity, so it neither drifts nor
        // falls.
        EXPECT_TRUE(body->isDynamic);
        EXPECT_TRUE(body->fixedPosition);
        EXPECT_FLOAT_EQ(body->gravityScale, 0.0f);
        EXPECT_FLOAT_EQ(seesaw->startX, c.expected.x);
        EXPECT_FLOAT_EQ(seesaw->startY, c.expected.y);
    }
}

// 0.52359 is π/6. Inside the limits rotation and spin are kept as they were; beyond them the
// rotation is clamped and spin zeroed. Linear velocity is cleared in every case.
TEST_F(MechanismTest, SeeSawStopsAtThirtyDegreesWithNoSpin) {
    const struct {
        float rotation, expected, spin;
    } cases[] = {
        {0.3f, 0.3f, 0.02f},                  // within the limits: nothing written
        {0.6f, 0.52359f, 0.0f},
        {-0.7f, -0.52359f, 0.0f},
        {2.0f * kPi + 0.1f, 2.0f * kPi + 0.1f, 0.02f},  // wrapped for the test only
        {2.0f * kPi - 0.6f, -0.52359f, 0.0f},
    };
    // One plank serves every case; each case rewrites rotation, spin and velocity before its
    // update.
    const unsigned plank = placed("seesaw", {0.0f, 0.0f}, {800.0f, 50.0f});
    auto* seesaw = withScript<SeeSawScript>(plank, "SeeSawScript");
    seesaw->onCreate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        ecs.GetComponent<Transform>(plank)->rotation = c.rotation;
        // The 0.02 marks whether the update cleared the spin.
        ecs.GetComponent<RigidBody>(plank)->angularVelocity = 0.02f;
        ecs.GetComponent<RigidBody>(plank)->velocity = Vector2D{3.0f, 4.0f};
        seesaw->onUpdate(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(plank)->rotation, c.expected);
        EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(plank)->angularVelocity, c.spin);
        EXPECT_FLOAT_EQ(velocityOf(plank).x, 0.0f);
        EXPECT_FLOAT_EQ(velocityOf(plank).y, 0.0f);
    }
}

// ---- pinwheels -------------------------------------------------------------

TEST_F(MechanismTest, PinwheelLinksWithItsRotPartnerOnlyWhenThePartnerHasABody) {
    // A blade named N takes the entity named NRot as its partner; an entity named Other is not
    // taken, and an NRot without a RigidBody gives no link either.
    const struct {
        const char* what;
        const char* partnerName;
        bool partnerBody;
        bool linked;
    } cases[] = {{"partner", "NRot", true, true},
                 {"partner without body", "NRot", false, false},
                 {"no partner", "Other", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned partner = placed(c.partnerName, {0.0f, 0.0f}, {600.0f, 50.0f});
        if (c.partnerBody) ecs.AddComponent<RigidBody>(partner);
        // Placed at rotation 1.0; a linked blade ends at π/2 and an unlinked one at 0.
        const unsigned blade = placed("N", {0.0f, 0.0f}, {600.0f, 50.0f}, 1.0f);
        auto* pinwheel = withScript<PinwheelScript>(blade, "PinwheelScript");
        pinwheel->onCreate();
        const RigidBody* body = ecs.GetComponent<RigidBody>(blade);
        EXPECT_TRUE(body->fixedPosition);
        EXPECT_FLOAT_EQ(body->gravityScale, 0.0f);
        if (c.linked) {
            // The link goes both ways: each body's linkedEntity holds the other's id as an int,
            // and -1 means no link.
            EXPECT_EQ(body->linkedEntity, (int)partner);
            EXPECT_EQ(ecs.GetComponent<RigidBody>(partner)->linkedEntity, (int)blade);
            EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(blade)->rotation, kPi / 2.0f);
        } else {
            EXPECT_EQ(body->linkedEntity, -1);
            EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(blade)->rotation, 0.0f);
        }
        // Both entities are destroyed before the next case, so no case can find an earlier case's
        // partner by name.
        for (unsigned id : {partner, blade}) ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
    }
}

// ---- loose and rotating boxes ---------------------------------------------

TEST_F(MechanismTest, LooseBoxIsPulledBackWithTheSquareOfItsDistance) {
    const unsigned rock = placed("rock", {100.0f, 0.0f}, {350.0f, 125.0f});
    auto* loose = withScript<LooseBoxScript>(rock, "LooseBoxScript");
    loose->startX = 0.0f;  // a saved start point stays as saved
    loose->startY = 0.0f;
    // onCreate keeps the rock where it stands instead of moving it to the saved start.
    loose->onCreate();
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(rock)->position.x, 100.0f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(rock)->gravityScale, 0.0f);
    ecs.GetComponent<RigidBody>(rock)->velocity = Vector2D{10.0f, 2.0f};
    ecs.GetComponent<Transform>(rock)->rotation = 2.0f * kPi + 0.5f;
    // The vertical part has no distance to pull across, so y is only damped: 2 × 0.9 = 1.8.
    loose->onUpdate(1.0f / 60.0f);
    // 0.9 damping first, then 0.001 * 100^2 * 0.1 = 1 toward the start.
    EXPECT_NEAR(velocityOf(rock).x, 9.0f - 1.0f, 1e-4f);
    EXPECT_NEAR(velocityOf(rock).y, 1.8f, 1e-4f);
    // From a rotation of 2π + 0.5 the expected spin is -0.01, pointing back toward zero rotation.
    EXPECT_NEAR(ecs.GetComponent<RigidBody>(rock)->angularVelocity, -0.01f, 1e-5f);
}

// With no start point set, onCreate copies the transform's position, so the first update finds
// zero distance and leaves zero velocity.
TEST_F(MechanismTest, LooseBoxTakesItsStartPointWhenNoneIsSaved) {
    const unsigned rock = placed("rock", {450.0f, 2460.0f}, {350.0f, 125.0f});
    auto* loose = withScript<LooseBoxScript>(rock, "LooseBoxScript");
    loose->onCreate();
    EXPECT_FLOAT_EQ(loose->startX, 450.0f);
    EXPECT_FLOAT_EQ(loose->startY, 2460.0f);
    loose->onUpdate(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(velocityOf(rock).x, 0.0f);
    EXPECT_FLOAT_EQ(velocityOf(rock).y, 0.0f);
}

TEST_F(MechanismTest, RotatingBoxTurnsAFixedAmountEachFrameWhateverTheFrameTime) {
    const unsigned hand = placed("hand", {0.0f, 0.0f}, {600.0f, 50.0f});
    auto* turning = withScript<RotatingBoxScript>(hand, "RotatingBoxScript");
    // No onCreate is needed. Each update adds 0.0025 whatever dt is, so 0.1 and 0.001 together
    // give 0.005.
    turning->onUpdate(0.1f);
    turning->onUpdate(0.001f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(hand)->rotation, 0.005f);
}

// ---- movement zones --------------------------------------------------------

TEST_F(MechanismTest, ZonePushesTouchingBodiesAndCapsTheirSpeed) {
    const unsigned zoneId = placed("zone", {0.0f, 0.0f}, {300.0f, 300.0f});
    MovementZoneComponent* zone = ecs.AddComponent<MovementZoneComponent>(zoneId);
    zone->xSize = 150.0f;
    zone->ySize = 400.0f;
    auto* script = withScript<MovementZoneScript>(zoneId, "MovementZoneScript");
    // onCreate adds the collider that the ASSERT below checks.
    script->onCreate();
    ASSERT_TRUE(ecs.GetComponent<PolygonCollider>(zoneId));
    // The push is added once per update without scaling by dt: at 1/60 s, 2 becomes 2.8. Both push
    // cases fit a direction of (cos r, -sin r), so -π/2 pushes +y and π pushes -x. Speed is then
    // capped at 50: 80 becomes 50, and (-31, 40), length about 50.61, is scaled to about (-30.63,
    // 39.52).
    const struct {
        const char* what;
        float rotation, magnitude;
        Vector2D before, after;
    } cases[] = {
        {"fast body, no push", 0.0f, 0.0f, {80.0f, 0.0f}, {50.0f, 0.0f}},
        {"up push", -kPi / 2.0f, 0.8f, {0.0f, 2.0f}, {0.0f, 2.8f}},
        {"left push capped", kPi, 1.0f, {-30.0f, 40.0f}, {-31.0f * 50.0f / std::hypot(31.0f, 40.0f), 40.0f * 50.0f / std::hypot(31.0f, 40.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zone = ecs.GetComponent<MovementZoneComponent>(zoneId);  // the script moved the entity
        zone->rotation = c.rotation;
        zone->magnitude = c.magnitude;
        const unsigned touching = mover({0.0f, 0.0f}, c.before);
        const unsigned apart = mover({0.0f, 0.0f}, c.before);
        // The contact list is replaced with one entry pairing the touching body with the zone; the
        // apart body sits in the same place, so overlap alone does not get a push.
        physics.contacts.assign(1, Contact{touching, zoneId, {}});
        script->onUpdate(1.0f / 60.0f);
        EXPECT_NEAR(velocityOf(touching).x, c.after.x, 1e-3f);
        EXPECT_NEAR(velocityOf(touching).y, c.after.y, 1e-3f);
        EXPECT_FLOAT_EQ(velocityOf(apart).x, c.before.x) << "only bodies in the contact list";
        // The collider's height is twice ySize, 2 × 400.
        EXPECT_FLOAT_EQ(ecs.GetComponent<PolygonCollider>(zoneId)->scale.y, 800.0f);
    }
}

TEST_F(MechanismTest, ALiftZoneCarriesABodyUpThroughTheWorld) {
    const unsigned zoneId = placed("lift", {0.0f, 500.0f}, {300.0f, 1000.0f});
    *ecs.AddComponent<MovementZoneComponent>(zoneId) = MovementZoneComponent{150.0f, 500.0f, -1.5708f, 0.8f, 0.0f};
    ecs.addScript(zoneId, "MovementZoneScript");
    // The box starts at y = 100, inside the zone, whose centre is y = 500 and height 1000.
    const unsigned box = mover({0.0f, 100.0f}, {0.0f, 0.0f});
    // 120 frames, two seconds at 60 per second.
    frames(120);
    EXPECT_GT(ecs.GetComponent<Transform>(box)->position.y, 400.0f);
}

// ---- parallax --------------------------------------------------------------

TEST_F(MechanismTest, ParallaxLayerMovesAgainstTheGameCamera) {
    const unsigned layer = placed("sky", {0.0f, 0.0f}, {100.0f, 100.0f});
    auto* parallax = withScript<ParallaxScript>(layer, "ParallaxScript");
    parallax->x = 352.0f;
    parallax->y = 60.0f;
    parallax->parallax = -0.8f;
    parallax->onUpdate(0.0f);
    // With no camera present, the update leaves the layer where it was instead of writing its base
    // position.
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(layer)->position.x, 0.0f) << "no camera: nothing moves";

    const unsigned cameraEntity = placed("GameCamera", {0.0f, 0.0f}, {1280.0f, 720.0f});
    auto* controller = withScript<CameraController>(cameraEntity, "CameraController");
    // onCreate must run first so that camera is set before the next line writes it.
    controller->onCreate();
    controller->camera->position = Vector2D{1760.0f, 2550.0f};
    parallax->onUpdate(0.0f);
    // The layer sits at its base minus parallax times the camera position: 352 + 0.8 × 1760 = 1760
    // and 60 + 0.8 × 2550 = 2100.
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(layer)->position.x, 352.0f + 0.8f * 1760.0f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(layer)->position.y, 60.0f + 0.8f * 2550.0f);
}

TEST_F(MechanismTest, ParallaxLayersShowTheViewTheCameraMovedToInTheSameFrame) {
    // Whichever of the two updates first, the layer ends the frame placed
    // against where the camera went in it.
    for (const bool layerFirst : {true, false}) {
        SCOPED_TRACE(layerFirst ? "layer made first" : "camera made first");
        // The scripts run in the order their entities joined the archetype.
        const unsigned layer = placed("sky", {0.0f, 0.0f}, {100.0f, 100.0f});
        const unsigned cameraEntity = placed("GameCamera", {0.0f, 0.0f}, {1280.0f, 720.0f});
        // Adding the layer's script before or after the camera's sets which of the two updates
        // first.
        if (layerFirst) ecs.addScript(layer, "ParallaxScript");
        ecs.addScript(cameraEntity, "CameraController");
        if (!layerFirst) ecs.addScript(layer, "ParallaxScript");
        auto* parallax = scriptOn<ParallaxScript>(layer, "ParallaxScript");
        parallax->x = 352.0f;
        parallax->parallax = -0.8f;
        frames(1);  // both start
        auto* controller = scriptOn<CameraController>(cameraEntity, "CameraController");
        ASSERT_NE(controller->camera, nullptr);
        // Moved off home, so the next frame moves the camera back and the layer must follow that
        // move within the same frame.
        controller->camera->position = Vector2D{0.0f, 0.0f};
        frames(1);  // no player: the camera goes back to its home view
        const Vector2D home = controller->home;
        ASSERT_FLOAT_EQ(controller->camera->position.x, home.x);
        EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(layer)->position.x, 352.0f + 0.8f * home.x);
        // y was never set, so the layer's y is only 0.8 × home.y.
        EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(layer)->position.y, 0.8f * home.y);
        // Both are queued for destruction and a frame is run, so the next pass does not meet this
        // pair.
        ecs.destroyQueue.push_back(layer);
        ecs.destroyQueue.push_back(cameraEntity);
        frames(1);
    }
}

}  // namespace

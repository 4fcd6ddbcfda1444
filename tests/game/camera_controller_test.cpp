// The game camera: fade overlay, the view without players, following the
// living players, focus requests, the debug overlays; the menu camera's one
// hand-over of its view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reflection/editor_record.h"
#include "game/camera_controller.h"
#include "game/script_world.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"
#include "render/render_systems.h"
#include "render/texture_component.h"

namespace {

// Copies the renderer's stored view rows into a vector so that EXPECT_EQ can compare them with
// cameraViewRows of a Camera.
std::vector<float> storedView() {
    const auto& rows = getRenderer().viewRows;
    return std::vector<float>(rows.begin(), rows.end());
}

// Each test gets a ScriptWorld with one camera entity that holds a Texture and a CameraController
// script. The tests call onCreate themselves, so they can place players or change fields first.
class GameCamera : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        // This start position is the camera's home. After onCreate, and in every frame without
        // players, the view goes to (1760, 2550).
        cameraEntity = entityAt("GameCamera", {1760.0f, 2550.0f});
        // onCreate turns this Texture into the fade overlay: it sets the textureID, the flags and
        // the tint checked in the first test.
        ecs.AddComponent<Texture>(cameraEntity);
        camera = attach<CameraController>(cameraEntity, "CameraController");
    }
    // Runs onUpdate directly, count times. The default dt is one frame at 60 Hz.
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int k = 0; k < count; ++k) camera->onUpdate(dt);
    }
    // Valid only between onCreate and onDestroy, since onDestroy sets the camera pointer to null.
    const Camera& view() const { return *camera->camera; }

    unsigned cameraEntity = 0;
    CameraController* camera = nullptr;
};

TEST_F(GameCamera, StartTurnsItsEntityIntoAScreenOverlayAtTheOrigin) {
    camera->onCreate();
    ASSERT_NE(camera->camera, nullptr);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(cameraEntity)->tag, UI);
    const Transform& overlay = *ecs.GetComponent<Transform>(cameraEntity);
    EXPECT_FLOAT_EQ(overlay.position.x, 0.0f);
    EXPECT_FLOAT_EQ(overlay.position.y, 0.0f);
    EXPECT_FLOAT_EQ(overlay.size.x, 1280.0f);
    EXPECT_FLOAT_EQ(overlay.size.y, 720.0f);
    const Texture& texture = *ecs.GetComponent<Texture>(cameraEntity);
    EXPECT_EQ(texture.textureID, 1u);
    EXPECT_EQ(texture.flags, uint32_t(NON_DIAGETIC));
    EXPECT_EQ(texture.tint, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));  // the first frame is black
    // ... text included: the overlay lies in front of the text's depths.
    EXPECT_LT(spriteDepth(texture.layer, UI), -0.9f);
    EXPECT_FLOAT_EQ(view().position.x, 1760.0f);
    EXPECT_FLOAT_EQ(view().position.y, 2550.0f);
    EXPECT_FLOAT_EQ(view().zoom, 1.0f);  // no player yet
}

TEST_F(GameCamera, StartZoomOutGrowsWithTheFarthestPlayer) {
    player("Player1", {1760.0f + 900.0f, 2550.0f});  // 900 away: 1 - 30/50
    player("Player2", {1760.0f, 2550.0f - 400.0f});
    camera->onCreate();
    // Player2, 400 away, would give 1 - 20/50 = 0.6. The farthest player decides, so the zoom is
    // 0.4.
    EXPECT_NEAR(view().zoom, 0.4f, 1e-5f);
    // Far enough away, the zoom stops at 0.275.
    ecs.GetComponent<Transform>(ecs.findEntityByName("Player1"))->position = {10000.0f, 0.0f};
    // A second onCreate works the zoom out again from the moved player. Here 1 - sqrt(d)/50 is
    // below 0.275, so the floor applies.
    camera->onCreate();
    EXPECT_FLOAT_EQ(view().zoom, 0.275f);
}

TEST_F(GameCamera, OverlayFadesFromBlackInHalfASecondAndStaysAtTheOrigin) {
    camera->onCreate();
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};  // 0.5 s in frames of 0.125 s
    for (float alpha : expected) {
        // Each 0.125 s frame takes 0.25 off the alpha, so the alpha is 1 - t/0.5.
        frames(1, 0.125f);
        EXPECT_NEAR(ecs.GetComponent<Texture>(cameraEntity)->tint.w, alpha, 1e-5f);
    }
    EXPECT_FALSE(camera->fading);
    // Frames after the fade has ended keep the alpha at 0 and the overlay at the origin.
    frames(3, 0.1f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Texture>(cameraEntity)->tint.w, 0.0f);
    const Transform& overlay = *ecs.GetComponent<Transform>(cameraEntity);
    EXPECT_FLOAT_EQ(overlay.position.x, 0.0f);
    EXPECT_FLOAT_EQ(overlay.position.y, 0.0f);
}

TEST_F(GameCamera, WithoutPlayersItShowsTheHomeAtItsDefaultZoom) {
    camera->onCreate();
    // Both the zoom and the position are changed after onCreate. The single frame below puts both
    // back at once, with no blending.
    camera->defaultZoom = 0.26f;
    camera->camera->position = {5.0f, 5.0f};
    frames(1);
    EXPECT_FLOAT_EQ(view().position.x, 1760.0f);
    EXPECT_FLOAT_EQ(view().position.y, 2550.0f);
    EXPECT_FLOAT_EQ(view().zoom, 0.26f);
    // The update hands its view to the renderer, so the stored rows match the camera's rows.
    EXPECT_EQ(storedView(), cameraViewRows(view()));
    // A negative default zoom comes out as 0.
    camera->defaultZoom = -1.0f;
    frames(1);
    EXPECT_FLOAT_EQ(view().zoom, 0.0f);
}

TEST_F(GameCamera, FollowsTheCentreOfTheLivingPlayers) {
    player("Player1", {-500.0f, 0.0f});
    player("Player2", {-300.0f, 0.0f});
    const unsigned dead = player("Player3", {3000.0f, 3000.0f});
    // With health 0, Player3 is left out of the centre. The living centre is therefore (-400, 0),
    // and the far corpse does not pull the view.
    controller(dead).health = 0;
    camera->onCreate();
    frames(1);
    // One frame: 0.1 of the old position and 0.9 of the centre (-400, 0).
    EXPECT_NEAR(view().position.x, 0.1f * 1760.0f + 0.9f * -400.0f, 1e-3f);
    EXPECT_NEAR(view().position.y, 0.1f * 2550.0f, 1e-3f);
    // After 21 frames, 0.1^21 of the starting offset is left, which is well inside the tolerance.
    frames(20);
    EXPECT_NEAR(view().position.x, -400.0f, 1e-2f);
    EXPECT_NEAR(view().position.y, 0.0f, 1e-2f);
    // Settled: dmax 100, so the zoom heads for 1 - 10/40 = 0.75.
    frames(100);
    EXPECT_NEAR(view().zoom, 0.75f, 1e-4f);
    EXPECT_EQ(storedView(), cameraViewRows(view()));
}

TEST_F(GameCamera, WithEveryPlayerDeadTheZoomSettlesAtPointThreeInPlace) {
    const unsigned a = player("Player1", {100.0f, 0.0f});
    const unsigned b = player("Player2", {300.0f, 0.0f});
    camera->onCreate();
    frames(5);
    controller(a).health = 0;
    controller(b).health = 0;
    // The position is read before the frame in which both players are first dead. That frame, and
    // every frame after it, leaves the position unchanged.
    const Vector2D before = view().position;
    frames(1);
    frames(200);
    EXPECT_FLOAT_EQ(view().position.x, before.x);
    EXPECT_FLOAT_EQ(view().position.y, before.y);
    EXPECT_NEAR(view().zoom, 0.3f, 1e-5f);
}

TEST_F(GameCamera, IntroFocusSetsTheZoomAtOnceWhileThePositionGlides) {
    player("Player1", {0.0f, 0.0f});
    const unsigned target = player("Player2", {1000.0f, 500.0f});
    camera->onCreate();
    camera->camera->position = {0.0f, 0.0f};
    camera->focusTime = 1.0f;
    // A blend of 1 replaces the zoom with focusZoom outright.
    camera->focusBlend = 1.0f;
    camera->focusZoom = 0.4f;
    camera->focusTarget = target;
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(view().zoom, 0.4f);
    // The position moves 0.2 of the way to the target, from (0, 0) to (200, 100) of (1000, 500).
    // The death focus below shows the same 0.2 with a much shorter dt.
    EXPECT_NEAR(view().position.x, 200.0f, 1e-3f);
    EXPECT_NEAR(view().position.y, 100.0f, 1e-3f);
    // The focus time runs down by dt: 1 - 0.25.
    EXPECT_FLOAT_EQ(camera->focusTime, 0.75f);
    // Three more quarter seconds bring focusTime down to 0.
    frames(3, 0.25f);  // the focus runs out; following takes over
    EXPECT_LE(camera->focusTime, 0.0f);
    const float zoomBefore = view().zoom;
    frames(1);
    const float dx = view().position.x, dy = view().position.y;  // Player1 at the origin is farther
    // The following zoom is 1 - sqrt(distance)/40, and it is blended at 0.2 per frame.
    const float wanted = 1.0f - std::sqrt(std::sqrt(dx * dx + dy * dy)) / 40.0f;
    EXPECT_NEAR(view().zoom, 0.2f * wanted + 0.8f * zoomBefore, 1e-4f);
}

TEST_F(GameCamera, DeathFocusMovesTowardTheVictimAndBlendsTheZoom) {
    player("Player1", {0.0f, 0.0f});
    const unsigned victim = player("Player2", {500.0f, 0.0f});
    camera->onCreate();
    camera->camera->position = {0.0f, 0.0f};
    camera->camera->zoom = 0.5f;
    camera->focusTime = 0.2f;
    camera->focusBlend = 0.1f;
    camera->focusZoom = 0.8f;
    camera->focusTarget = victim;
    frames(1);
    EXPECT_NEAR(view().position.x, 100.0f, 1e-3f);
    // The zoom blends by focusBlend: 0.9 × 0.5 + 0.1 × 0.8 = 0.53.
    EXPECT_NEAR(view().zoom, 0.53f, 1e-5f);
    // A target that is gone leaves the position alone; the zoom still blends.
    camera->focusTarget = 987654u;
    frames(1);
    EXPECT_NEAR(view().position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(view().zoom, 0.9f * 0.53f + 0.08f, 1e-5f);
}

TEST_F(GameCamera, ColliderSwitchOutlinesEveryBodyBox) {
    const unsigned box = entityAt("Box", {50.0f, 60.0f});
    ecs.AddComponent<RigidBody>(box);
    PolygonCollider* collider = ecs.AddComponent<PolygonCollider>(box, Vector2D{100.0f, 40.0f});
    // The bounds are worked out by hand before any frame, because the outline is drawn from them.
    collider->computeBounds(*ecs.GetComponent<Transform>(box));
    player("Player1", {0.0f, 0.0f});
    ecs.GetComponent<PolygonCollider>(ecs.findEntityByName("Player1"))
        ->computeBounds(*ecs.GetComponent<Transform>(ecs.findEntityByName("Player1")));
    camera->onCreate();
    frames(1);
    // No lines are drawn until the global debugDrawCollisions switch is set.
    EXPECT_EQ(getRenderer().lineCount, 0);  // switch off
    debugDrawCollisions = true;
    frames(1);
    EXPECT_EQ(getRenderer().lineCount, 8);  // the box and the player, 4 lines each
    // The box's first edge runs from (0, 40) to (100, 40): centred at (50, 40).
    const glm::mat4& first = getRenderer().lineMatrices[0];
    // Column 3 of a line's matrix holds its translation, which is the midpoint of the edge.
    EXPECT_NEAR(first[3][0], 50.0f, 1e-3f);
    EXPECT_NEAR(first[3][1], 40.0f, 1e-3f);
    EXPECT_EQ(getRenderer().lineColors[0], glm::vec4(1.0f));
}

TEST_F(GameCamera, QuadtreeSwitchDrawsEachBoxAsFourLines) {
    player("Player1", {0.0f, 0.0f});
    camera->onCreate();
    // The boxes are put straight into the physics world. The first box spans x 0 to 10 and y 0 to
    // 20, which is why its second line is the right edge.
    physics.nodeBoxes = {BoundingBox{0, 10, 0, 20, 10, 20}, BoundingBox{-5, 5, -5, 5, 10, 10}};
    frames(1);
    EXPECT_EQ(getRenderer().lineCount, 0);
    debugDrawQuadtree = true;
    frames(1);
    EXPECT_EQ(getRenderer().lineCount, 8);
    const glm::mat4& second = getRenderer().lineMatrices[1];  // (10, 0) to (10, 20)
    EXPECT_NEAR(second[3][0], 10.0f, 1e-3f);
    EXPECT_NEAR(second[3][1], 10.0f, 1e-3f);
}

TEST_F(GameCamera, QuadtreeBoxesComeFromTheLatestStepForTheOnlyCamera) {
    player("Player1", {0.0f, 0.0f});
    for (int i = 0; i < 7; ++i) {  // triggers: seven boxes make the tree split
        const unsigned box = entityAt("Box", {-300.0f + 100.0f * i, 40.0f * (i % 3)});
        ecs.AddComponent<PolygonCollider>(box, Vector2D{20.0f, 20.0f});
    }
    camera->onCreate();
    debugDrawQuadtree = true;
    // The switch reaches physics only through a camera frame. The next physics step then keeps the
    // boxes, and the frame after that copies them. clearFrame makes sure only that last frame's
    // lines are counted.
    frames(1);  // the switch reaches the physics world
    EXPECT_TRUE(physics.keepNodeBoxes);
    physics.update(1.0f / 60.0f);
    getRenderer().clearFrame();
    frames(1);
    ASSERT_GT(physics.nodeBoxes.size(), 1u);
    ASSERT_EQ(camera->quadtreeBoxes.size(), physics.nodeBoxes.size());
    for (size_t k = 0; k < physics.nodeBoxes.size(); ++k) {
        EXPECT_EQ(camera->quadtreeBoxes[k].minX, physics.nodeBoxes[k].minX) << k;
        EXPECT_EQ(camera->quadtreeBoxes[k].maxY, physics.nodeBoxes[k].maxY) << k;
    }
    EXPECT_EQ(getRenderer().lineCount, int(4 * physics.nodeBoxes.size()));

    // A second game camera: nobody gets the boxes.
    const unsigned second = entityAt("SecondCamera", {0.0f, 0.0f});
    // With two game cameras present, neither copies the boxes.
    attach<CameraController>(second, "CameraController")->onCreate();
    camera->quadtreeBoxes.clear();
    physics.update(1.0f / 60.0f);
    frames(1);
    EXPECT_TRUE(camera->quadtreeBoxes.empty());
    // The second camera is destroyed at once, so that the rest of the test has only one camera
    // again.
    ecs.destroyQueue.push_back(second);
    ecs.flushDestroyQueue();

    // Switched off: the world stops keeping boxes and nothing is copied.
    debugDrawQuadtree = false;
    // This frame turns keepNodeBoxes off before the step, so the step keeps nothing and the next
    // frame copies nothing.
    frames(1);
    EXPECT_FALSE(physics.keepNodeBoxes);
    physics.update(1.0f / 60.0f);
    frames(1);
    EXPECT_TRUE(camera->quadtreeBoxes.empty());
}

TEST_F(GameCamera, ScriptFreesItsCameraOnDestroy) {
    camera->onCreate();
    // onDestroy frees the camera and sets the pointer to null. onUpdate then returns without
    // drawing.
    camera->onDestroy();
    EXPECT_EQ(camera->camera, nullptr);
    camera->onUpdate(0.1f);  // an update without a camera does nothing
    EXPECT_EQ(getRenderer().lineCount, 0);
}

TEST_F(ScriptWorld, MenuCameraHandsItsFixedViewOverOnce) {
    const unsigned id = entityAt("Camera", {300.0f, 300.0f});
    auto* menu = attach<MenuCameraController>(id, "MenuCameraController");
    Camera elsewhere;
    elsewhere.position = {40.0f, 40.0f};
    getRenderer().setCamera(elsewhere);
    // onCreate replaces whatever view the renderer held with the rows of a default Camera, even
    // though the entity stands at (300, 300).
    menu->onCreate();
    ASSERT_NE(menu->camera, nullptr);
    EXPECT_EQ(storedView(), cameraViewRows(Camera{}));
    // Nothing later moves the view again.
    getRenderer().setCamera(elsewhere);
    // Both update hooks run, and neither writes the view again, so the view set just before stays.
    ecs.callScripts(id, [](ScriptableEntity& s) { s.onUpdate(0.1f); s.onFixedUpdate(1.0f / 60.0f); });
    EXPECT_EQ(storedView(), cameraViewRows(elsewhere));
}

}  // namespace

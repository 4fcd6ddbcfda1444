// The mouse in the virtual view and in the world through the current camera.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/mouse_camera.h"
#include "input/input_hooks.h"
#include "input/mouse_world.h"
#include "render/camera.h"

TEST(VirtualMouse, MapsTheCursorOverTheLetterboxedPicture) {
    struct Case {
        double cx, cy;
        PictureRect picture;
        float x, y;
    };
    // x is (cx - picture.x) scaled by 1280 / picture.width and y is -(cy - picture.y) scaled by
    // 720 / picture.height: for the picture at y 60, cursor y 1140 gives (1140 - 60) * 720 / 1080
    // = 720, so y is -720.
    const Case cases[] = {
        {0, 0, {0, 0, 1280, 720}, 0, 0},
        {1280, 720, {0, 0, 1280, 720}, 1280, -720},
        {960, 60, {0, 60, 1920, 1080}, 640, 0},     // top of a letterboxed picture
        {0, 1140, {0, 60, 1920, 1080}, 0, -720},    // its bottom-left corner
        {320, 540, {320, 0, 1920, 1080}, 0, -360},  // pillarbox left edge
        {-100, -50, {0, 0, 1280, 720}, -100, 50},   // beyond the picture: not clamped
    };
    for (const Case& c : cases) {
        updateVirtualMouse(c.cx, c.cy, c.picture);
        EXPECT_FLOAT_EQ(mouseX, c.x) << c.cx << "," << c.cy;
        EXPECT_FLOAT_EQ(mouseY, c.y) << c.cx << "," << c.cy;
    }
}

// A picture with zero width or height leaves the last position in place: the first call's (100,
// -200) survives each of them.
TEST(VirtualMouse, APictureWithoutAreaKeepsTheLastPosition) {
    updateVirtualMouse(100, 200, {0, 0, 1280, 720});
    for (auto [w, h] : {std::pair{0.0f, 0.0f}, std::pair{1280.0f, 0.0f}, std::pair{0.0f, 720.0f}}) {
        updateVirtualMouse(5, 5, {0, 0, w, h});
        EXPECT_FLOAT_EQ(mouseX, 100.0f);
        EXPECT_FLOAT_EQ(mouseY, -200.0f);
    }
}

TEST(MouseCamera, OnlyASingleCameraOfOneKindIsUsed) {
    Camera a, b;
    using List = std::vector<const Camera*>;
    struct Case {
        List game, menu;
        const Camera* picked;
    };
    // A camera is picked only when exactly one non-null camera is listed across both lists; two of
    // one kind, one of each, or a null entry give none.
    const Case cases[] = {
        {{}, {}, nullptr},
        {{&a}, {}, &a},
        {{}, {&b}, &b},
        {{&a}, {&b}, nullptr},
        {{&a, &b}, {}, nullptr},
        {{}, {&a, &b}, nullptr},
        {{nullptr}, {}, nullptr},  // a script that has not made its Camera yet
        {{}, {nullptr}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickMouseCamera(c.game, c.menu), c.picked) << c.game.size() << " game, " << c.menu.size() << " menu";
}

// World is the view point divided by the zoom plus the position: (640, 0) / 0.5 + (100, 0) =
// (1380, 0); with no camera the view point passes through unchanged.
TEST(MouseCamera, ViewPointsAreScaledByTheZoomAndOffsetByThePosition) {
    Camera camera;
    camera.zoom = 0.5f;
    camera.position = {100, 0};
    EXPECT_EQ(viewToWorld({0, 0}, &camera), Vector2D(100, 0));
    EXPECT_EQ(viewToWorld({640, 0}, &camera), Vector2D(1380, 0));
    EXPECT_EQ(viewToWorld({0, -360}, &camera), Vector2D(100, -720));
    EXPECT_EQ(viewToWorld({12, -34}, nullptr), Vector2D(12, -34));
}

class MouseWorldInStore : public ::testing::Test {
protected:
    // Registers the components and scripts the camera entities need; measured from the view's
    // centre, the cursor set below is (640, 0), the answer whenever no camera is used.
    void SetUp() override {
        resetProcessState();
        ecs.RegisterComponent<Transform>("Transform");
        ecs.RegisterComponent<BaseInfo>("BaseInfo");
        ecs.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
        ecs.RegisterScript<CameraController>("CameraController");
        ecs.RegisterScript<MenuCameraController>("MenuCameraController");
        mouseX = 1280.0f;  // right edge, vertical centre
        mouseY = -360.0f;
        InputHooks hooks;
        // Only the camera hook is set, so the world position comes from findMouseCamera over the
        // store's entities.
        hooks.mouseCamera = findMouseCamera;
        setInputHooks(hooks);
    }
    void TearDown() override { resetProcessState(); }
    // An entity with a camera script; `started` makes it create its Camera.
    template <typename T>
    T* cameraEntity(const char* script, bool started, float zoom = 0.5f, Vector2D position = {100, 0}) {
        // The entity gets the script but no Camera until onCreate runs, which is the state of a
        // script that has not started.
        unsigned e = ecs.createEntity(script);
        made.push_back(e);
        ecs.addScript(e, script);
        T* camera = dynamic_cast<T*>(ecs.GetComponent<NativeScriptComponent>(e)->getScript(script));
        if (started) {
            camera->onCreate();
            camera->camera->zoom = zoom;
            camera->camera->position = position;
        }
        return camera;
    }
    std::vector<unsigned> made;
};

TEST_F(MouseWorldInStore, WithoutACameraScriptTheViewPositionIsTheAnswer) {
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(640, 0));
}

TEST_F(MouseWorldInStore, TheGameCameraMapsTheCursor) {
    cameraEntity<CameraController>("CameraController", true);
    // (640, 0) / 0.5 + (100, 0) gives (1380, 0).
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(1380, 0));
}

TEST_F(MouseWorldInStore, TheMenuCameraMapsTheCursorWhenThereIsNoGameCamera) {
    cameraEntity<MenuCameraController>("MenuCameraController", true, 2.0f, {-10, 5});
    // (640, 0) / 2 + (-10, 5) gives (310, 5).
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(310, 5));
}

TEST_F(MouseWorldInStore, ACameraScriptThatHasNotStartedIsNoCamera) {
    cameraEntity<CameraController>("CameraController", false);
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(640, 0));
}

TEST_F(MouseWorldInStore, OneOfEachOrTwoOfOneKindIsNoCamera) {
    cameraEntity<CameraController>("CameraController", true);
    cameraEntity<MenuCameraController>("MenuCameraController", true);
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(640, 0));
    // Destroys the menu camera entity, the last one made, leaving one game camera; adding a second
    // game camera then gives two of one kind.
    ecs.destroyQueue.push_back(made.back());
    ecs.flushDestroyQueue();
    made.pop_back();
    cameraEntity<CameraController>("CameraController", true);
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(640, 0));
}

TEST_F(MouseWorldInStore, AnInactiveCameraEntityIsLeftOut) {
    cameraEntity<CameraController>("CameraController", true);
    CameraController* other = cameraEntity<CameraController>("CameraController", true, 1.0f, {0, 0});
    // With the second entity inactive only the first game camera counts, so its mapping (1380, 0)
    // is used.
    ecs.GetComponent<BaseInfo>(other->entity)->active = false;
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(1380, 0));
}

TEST_F(MouseWorldInStore, WithoutTheCameraHookTheViewPositionIsTheAnswer) {
    cameraEntity<CameraController>("CameraController", true);
    // Empty hooks carry no camera lookup, so even a started camera is ignored.
    setInputHooks(InputHooks{});
    EXPECT_EQ(getMouseWorldPosition(), Vector2D(640, 0));
}

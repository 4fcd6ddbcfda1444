// The 2-D gizmo through the editor frame: handle drags in display pixels,
// the first frame of a drag, one undo command per drag with an exact
// restore, untouched selections left bit-identical, and the view's camera.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstring>

#include "editor/editor_view.h"
#include "editor/gizmo.h"
#include "game/camera_controller.h"
#include "platform/angle.h"
#include "render/camera.h"

namespace {

class GizmoTest : public EditorTest {
protected:
    // Runs one frame after selecting, so every drag that follows starts on a frame where the new
    // entity is already selected.
    unsigned selectNew(Vector2D position, Vector2D size, float rotation = 0.0f) {
        const unsigned e = makeEntity("moved", position, size);
        ecs.GetComponent<Transform>(e)->rotation = rotation;
        editor->selectedEntity = (int)e;
        frame();
        return e;
    }
    Transform& transformOf(unsigned e) { return *ecs.GetComponent<Transform>(e); }
    // Compares raw bytes with memcmp rather than ==, so 0.0f and -0.0f count as different and any
    // rounding drift fails; "bit-identical" here means exactly that.
    static bool sameBits(const Transform& a, const Transform& b) {
        return std::memcmp(&a.position, &b.position, sizeof(Vector2D)) == 0 &&
               std::memcmp(&a.size, &b.size, sizeof(Vector2D)) == 0 &&
               std::memcmp(&a.rotation, &b.rotation, sizeof(float)) == 0;
    }
    // Screen point of a world point under the identity view.
    static ImVec2 screenOf(float x, float y) { return ImVec2(640.0f + x, 360.0f - y); }
};

// The press lands at world (50, 0), 50 units right of the centre, which screenOf maps to screen
// (690, 360). At zoom one, 64 pixels to the right should add exactly 64 to x and leave y alone.
TEST_F(GizmoTest, DraggingTheXHandle64PixelsMovesXBy64AtZoomOne) {
    const unsigned e = selectNew({0.0f, 0.0f}, {10.0f, 10.0f});
    drag(screenOf(50.0f, 0.0f), ImVec2(64.0f, 0.0f));
    EXPECT_FLOAT_EQ(transformOf(e).position.x, 64.0f);
    EXPECT_FLOAT_EQ(transformOf(e).position.y, 0.0f);
}

TEST_F(GizmoTest, HandlesMoveTurnAndScale) {
    struct Case {
        const char* what;
        ImVec2 from;  // world offset of the press from the entity's centre (y up)
        ImVec2 by;    // mouse way in pixels (y down)
        Vector2D position;
        float rotation;
        Vector2D size;
    };
    const float ring = gizmo::kRingRadius;
    // diagonal is the 45-degree point on the ring: (diagonal, -diagonal) lies ring units from the
    // centre, to the lower right.
    const float diagonal = ring / std::sqrt(2.0f);
    // Traced from the centre (100, 50). Y arrow: the mouse goes 30 pixels up, giving y 80. XY
    // square: 12 right and 7 up give (112, 57). Ring: the press at (ring, 0) moves to the offset
    // (0, ring), straight up, which is a quarter turn of pi/2. Scale: the lower-right press moves
    // out to twice its distance, so the size doubles and keeps the negative y sign.
    const Case cases[] = {
        {"Y arrow up", {0.0f, 50.0f}, {0.0f, -30.0f}, {100.0f, 80.0f}, 0.0f, {10.0f, -20.0f}},
        {"XY square", {25.0f, 25.0f}, {12.0f, -7.0f}, {112.0f, 57.0f}, 0.0f, {10.0f, -20.0f}},
        {"ring quarter turn", {ring, 0.0f}, {-ring, -ring}, {100.0f, 50.0f}, kPi / 2.0f, {10.0f, -20.0f}},
        {"scale doubles", {diagonal, -diagonal}, {diagonal, diagonal}, {100.0f, 50.0f}, 0.0f, {20.0f, -40.0f}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh entity at the same place, so the results of one case do not carry
        // into the next.
        const unsigned e = selectNew({100.0f, 50.0f}, {10.0f, -20.0f});
        drag(screenOf(100.0f + c.from.x, 50.0f + c.from.y), c.by);
        const Transform& t = transformOf(e);
        EXPECT_NEAR(t.position.x, c.position.x, 1e-3f) << c.what;
        EXPECT_NEAR(t.position.y, c.position.y, 1e-3f) << c.what;
        EXPECT_NEAR(t.rotation, c.rotation, 1e-3f) << c.what;
        EXPECT_NEAR(t.size.x, c.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(t.size.y, c.size.y, 1e-3f) << c.what;
    }
}

// Press and movement (50 to 70) arrive in the same frame: the gizmo is in use, yet x stays 0 and
// nothing is recorded. The next frame's move to 80 gives x = 10, so movement counts from where the
// first frame left the mouse (70), not from the press point (50).
TEST_F(GizmoTest, TheFirstFrameOfADragChangesNothing) {
    const unsigned e = selectNew({0.0f, 0.0f}, {10.0f, 10.0f});
    moveMouse(screenOf(50.0f, 0.0f));
    frame();
    ImGui::GetIO().MouseDown[0] = true;
    moveMouse(screenOf(70.0f, 0.0f));
    frame();
    EXPECT_TRUE(gizmo::isUsing());
    EXPECT_EQ(transformOf(e).position.x, 0.0f);
    EXPECT_TRUE(editor->undoHistory.empty());
    moveMouse(screenOf(80.0f, 0.0f));
    frame();
    EXPECT_FLOAT_EQ(transformOf(e).position.x, 10.0f);
    // Releases and runs one more frame so the drag ends inside the test.
    ImGui::GetIO().MouseDown[0] = false;
    frame();
}

TEST_F(GizmoTest, EachDragMakesOneCommandAndCtrlZRestoresExactly) {
    // A negative size.x and a non-zero rotation make both the sign check and the exact-bits
    // restore meaningful.
    const unsigned e = selectNew({12.25f, -3.5f}, {-50.0f, 30.0f}, 0.3f);
    const Transform before = transformOf(e);
    // The first drag presses the X handle 50 units right of the centre at 12.25. The second
    // presses the ring to the right of the moved centre and goes 40 pixels up, which turns the
    // entity.
    drag(screenOf(62.25f, -3.5f), ImVec2(33.0f, 0.0f));
    const Transform afterFirst = transformOf(e);
    drag(screenOf(afterFirst.position.x + gizmo::kRingRadius, -3.5f), ImVec2(0.0f, -40.0f));
    ASSERT_EQ(editor->undoHistory.size(), 2u);
    EXPECT_EQ(transformOf(e).size.x, -50.0f);  // the sign of the size is kept
    // Ctrl stays held for both Z taps. Each tap undoes one command, newest first, back to the
    // exact starting bits.
    setModifiers(true, false);
    tapKey(GLFW_KEY_Z);
    EXPECT_TRUE(sameBits(transformOf(e), afterFirst));
    tapKey(GLFW_KEY_Z);
    EXPECT_TRUE(sameBits(transformOf(e), before));
}

TEST_F(GizmoTest, UntouchedSelectionsStayBitIdentical) {
    // Covers a negative width and a zero width, with rotation 4.0, as edge cases the gizmo must
    // not touch on its own.
    for (Vector2D size : {Vector2D(-50.0f, 30.0f), Vector2D(0.0f, 30.0f)}) {
        const unsigned e = selectNew({7.1f, 3.3f}, size, 4.0f);
        const Transform before = transformOf(e);
        // (20, 700) is far from the entity, which appears near screen (647, 357). Ten frames with
        // no press must leave its bits and the history unchanged.
        moveMouse(ImVec2(20.0f, 700.0f));
        frames(10);
        EXPECT_TRUE(sameBits(transformOf(e), before)) << size.x;
        EXPECT_TRUE(editor->undoHistory.empty());
    }
}

TEST_F(GizmoTest, DragsFollowTheGameCamerasZoomAndPosition) {
    // Zoom 2 with the view centred on world x 100.
    makeGameCamera(2.0f, Vector2D(100.0f, 0.0f));
    const unsigned e = selectNew({110.0f, 0.0f}, {10.0f, 10.0f});
    // The entity is 10 world units right of the view centre: 20 pixels.
    drag(ImVec2(640.0f + 20.0f + 50.0f, 360.0f), ImVec2(64.0f, 0.0f));
    // The press goes 50 pixels past the entity's screen point, so the handle offset is in pixels.
    // The 64-pixel drag divided by zoom 2 gives 32 world units.
    EXPECT_FLOAT_EQ(transformOf(e).position.x, 110.0f + 32.0f);
}

TEST_F(GizmoTest, ViewCameraSelection) {
    Camera menu, game;
    const Camera* none = nullptr;
    struct Case {
        std::vector<const Camera*> menus, games;
        const Camera* picked;
    };
    const Case cases[] = {
        {{&menu}, {&game}, &menu},        {{}, {&game}, &game},
        {{&menu, &menu}, {&game}, &game}, {{&menu, &menu}, {&game, &game}, nullptr},
        {{}, {}, nullptr},                {{none}, {}, nullptr},
        {{}, {none}, nullptr},
    };
    // By the table, a lone menu camera wins. Otherwise a lone game camera is picked. Two menu
    // cameras and two game cameras give null, as do empty lists and lists holding only a null
    // pointer.
    for (const Case& c : cases) EXPECT_EQ(pickGizmoCamera(c.menus, c.games), c.picked);
    EXPECT_EQ(viewFromCamera(nullptr), glm::mat4(1.0f));
}

TEST_F(GizmoTest, CameraScriptThatHasNotStartedGivesTheIdentityView) {
    const unsigned holder = ecs.createEntity("camera");
    ecs.AddComponent<NativeScriptComponent>(holder);
    ecs.addScript(holder, "CameraController");  // not started: no Camera yet
    // The script is added but has not run, so there is no camera to read, and the view falls back
    // to the identity.
    EXPECT_EQ(gizmoViewMatrix(), glm::mat4(1.0f));
}

}  // namespace

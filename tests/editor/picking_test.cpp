// Picking with "Select On Click": strict rectangles, alternation between
// overlapping entities, inactive entities passed over, and clicks the GUI
// takes (editor windows, gizmo handles) never reaching the game or picking.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include "editor/gizmo.h"
#include "input/input_hooks.h"
#include "input/key_state.h"
#include "input/mouse_world.h"

namespace {

class PickingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->selectOnClick = true;
        editorVisible = true;
        InputHooks hooks;
        hooks.editorVisible = &editorVisible;
        setInputHooks(hooks);
    }
    void TearDown() override {
        setInputHooks(InputHooks{});
        editorVisible = false;
        clearInputPresses();
        for (KeyState& s : mouseButtonStates) s = KeyState{};
        EditorTest::TearDown();
    }
    // A left click of the game at a world point (no camera: world = view).
    void clickWorld(float x, float y) {
        mouseX = x + 640.0f;
        mouseY = y - 360.0f;
        mouseButtonStates[0].pressed = true;
        editor->pickEntityUnderMouse();
        mouseButtonStates[0].pressed = false;
    }
    // A press through the engine's mouse callback, taken by one fixed step.
    void pressThroughCallback() {
        mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        advanceInputStep(true);
    }
};

TEST_F(PickingTest, RectangleEdgesAreOutside) {
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {{0.0f, 0.0f, true},   {4.99f, 0.0f, true}, {5.0f, 0.0f, false}, {-5.0f, 0.0f, false},
                          {0.0f, 2.99f, true}, {0.0f, 3.0f, false}, {0.0f, -3.0f, false}};
    const unsigned e = makeEntity("plate", {0.0f, 0.0f}, {10.0f, 6.0f});
    for (const Case& c : cases) {
        editor->selectedEntity = -1;
        clickWorld(c.x, c.y);
        EXPECT_EQ(editor->selectedEntity, c.hit ? (int)e : -1) << c.x << "," << c.y;
    }
}

TEST_F(PickingTest, OverlappingEntitiesAlternateAndInactiveOnesArePassedOver) {
    const unsigned hidden = makeEntity("hidden", {0.0f, 0.0f}, {50.0f, 50.0f});
    ecs.GetComponent<BaseInfo>(hidden)->active = false;
    const unsigned a = makeEntity("a", {0.0f, 0.0f}, {20.0f, 20.0f});
    const unsigned b = makeEntity("b", {5.0f, 0.0f}, {20.0f, 20.0f});
    std::vector<int> picked;
    for (int i = 0; i < 4; ++i) {
        clickWorld(2.0f, 0.0f);
        picked.push_back(editor->selectedEntity);
    }
    EXPECT_EQ(picked, (std::vector<int>{(int)a, (int)b, (int)a, (int)b}));
    clickWorld(100.0f, 100.0f);  // nothing there: the selection stays
    EXPECT_EQ(editor->selectedEntity, (int)b);
}

TEST_F(PickingTest, WithoutSelectOnClickNothingIsPicked) {
    makeEntity("a", {0.0f, 0.0f}, {20.0f, 20.0f});
    editor->selectOnClick = false;
    clickWorld(0.0f, 0.0f);
    EXPECT_EQ(editor->selectedEntity, -1);
}

TEST_F(PickingTest, ClickOnAnEditorWindowReachesNeitherTheGameNorPicking) {
    const unsigned e = makeEntity("under the window", {0.0f, 0.0f}, {4000.0f, 4000.0f});
    ImGuiWindow* tools = nullptr;
    frame();
    tools = window("test");
    ASSERT_NE(tools, nullptr);
    moveMouse(ImVec2(tools->Pos.x + 20.0f, tools->Pos.y + tools->Size.y / 2.0f));
    frames(2);
    pressThroughCallback();
    EXPECT_FALSE(mouseButtonStates[0].pressed);
    editor->pickEntityUnderMouse();
    EXPECT_EQ(editor->selectedEntity, -1);

    mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    clearInputPresses();
    moveMouse(ImVec2(640.0f, 300.0f));  // over the game
    frames(2);
    pressThroughCallback();
    EXPECT_TRUE(mouseButtonStates[0].pressed);
    editor->pickEntityUnderMouse();
    EXPECT_EQ(editor->selectedEntity, (int)e);
}

TEST_F(PickingTest, PressOnAGizmoHandleReachesNeitherTheGameNorPicking) {
    const unsigned selected = makeEntity("selected", {0.0f, 0.0f}, {10.0f, 10.0f});
    makeEntity("other", {60.0f, 0.0f}, {40.0f, 40.0f});  // lies under the X arrow
    editor->selectedEntity = (int)selected;
    moveMouse(ImVec2(640.0f + 60.0f, 360.0f));
    frames(2);
    ASSERT_TRUE(gizmo::isOver());
    pressThroughCallback();
    EXPECT_FALSE(mouseButtonStates[0].pressed);
    mouseX = 700.0f;
    mouseY = -360.0f;
    editor->pickEntityUnderMouse();
    EXPECT_EQ(editor->selectedEntity, (int)selected);
}

}  // namespace

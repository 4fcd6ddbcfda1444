// The editor's gizmo over a Loaded level on displays of every shape: the game
// is drawn in a centred 16:9 picture with bars above and below or left and
// right, and the gizmo sits on the selected entity where the picture shows it
// and moves it as far as the mouse goes in the picture.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "ecs/ecs.h"
#include "editor/gizmo.h"
#include "game/editor_world.h"
#include "input/game_picture.h"
#include "support/gui_driver.h"

namespace {

using support::GuiDriver;

class EditorGizmoOnDisplays : public EditorWorld {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        context = GuiDriver::makeContext();
        editorVisible = true;
        ASSERT_TRUE(editor->loadSceneFile("PinwheelPyramid.json")) << editor->statusLine();
        gui.frames(2);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    // Where the window shows a world point: the picture's place in the window
    // of the virtual screen point the renderer's view puts it at.
    static ImVec2 drawnAt(Vector2D world, const PictureRect& picture) {
        const Vector2D view = onView(world);
        return ImVec2(picture.x + (view.x + 640.0f) / 1280.0f * picture.width,
                      picture.y + (360.0f - view.y) / 720.0f * picture.height);
    }

    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
    ImGuiContext* context = nullptr;
};

TEST_F(EditorGizmoOnDisplays, TheGizmoSitsOnTheEntityAndDragsItWithTheMouse) {
    struct Case {
        int width, height;
        PictureRect picture;  // where the game is drawn in the window
        float pixels;         // the drag along the x arrow
    };
    const Case cases[] = {
        {1600, 900, {0, 0, 1600, 900}, 40.0f},
        {1280, 720, {0, 0, 1280, 720}, -30.0f},
        {1280, 1024, {0, 152, 1280, 720}, 64.0f},
        {1024, 768, {0, 96, 1024, 576}, 50.0f},
        {1920, 1200, {0, 60, 1920, 1080}, -45.0f},
        {2560, 1080, {320, 0, 1920, 1080}, 36.0f},
    };
    const unsigned crown = entityNamed("Crown");
    ASSERT_NE(crown, NO_ENTITY);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        useWindowSize(c.width, c.height);
        gui.moveMouse(ImVec2(c.width / 2.0f, c.height - 2.0f));
        editor->selectedEntity = (int)crown;  // as a click on its row does
        gui.frames(2);
        const Transform before = *ecs.GetComponent<Transform>(crown);
        const ImVec2 drawn = drawnAt(before.position, c.picture);
        const glm::vec2 centre = gizmo::worldToScreen({before.position.x, before.position.y});
        EXPECT_NEAR(centre.x, drawn.x, 0.5f);
        EXPECT_NEAR(centre.y, drawn.y, 0.5f);

        // Pixels of the picture per world unit along x, through the view.
        const float pixelsPerUnit = (onView({1.0f, 0.0f}).x - onView({0.0f, 0.0f}).x) * c.picture.width / 1280.0f;
        gui.drag(ImVec2(drawn.x + 0.6f * gizmo::kArrowLength, drawn.y), ImVec2(c.pixels, 0.0f));
        const Transform& after = *ecs.GetComponent<Transform>(crown);
        // Within a twentieth of a pixel: the mapping is rounded in floats at
        // world coordinates in the thousands.
        EXPECT_NEAR((after.position.x - before.position.x) * pixelsPerUnit, c.pixels, 0.05f);
        EXPECT_EQ(after.position.y, before.position.y);
        EXPECT_EQ(gizmo::activeHandle(), gizmo::Handle::None);
    }
}

}  // namespace

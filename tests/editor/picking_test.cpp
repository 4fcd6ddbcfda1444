// Picking with "Select On Click": strict rectangles, the topmost drawn entity
// first and clicks at the same spot cycling through the overlapping ones,
// inactive entities passed over, text hit where its line is drawn, and clicks
// the GUI takes (editor windows, open menus, gizmo handles) never picking,
// however they came.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include <iterator>
#include <map>
#include <optional>

#include "editor/editor_view.h"
#include "editor/gizmo.h"
#include "game/camera_controller.h"
#include "input/input_hooks.h"
#include "input/key_presses.h"
#include "input/mouse_world.h"
#include "render/opengl_renderer.h"
#include "render/render_systems.h"
#include "render/text_renderer.h"
#include "render/texture_component.h"
#include "support/measured_fonts.h"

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
    // A left click of the game at a world point (no camera: world = view).
    void clickWorld(float x, float y) {
        mouseX = x + 640.0f;
        mouseY = y - 360.0f;
        mouseButtonStates[0].pressed = true;
        editor->pickEntityUnderMouse();
        mouseButtonStates[0].pressed = false;
    }
    // The cursor brought to `at` by a poll of its own; the GUI then looks at
    // it for two frames.
    void restAt(ImVec2 at) {
        updateVirtualMouse(at.x, at.y, gamePicture());
        moveMouse(at);
        frames(2);
    }
    // One event poll with the cursor's motion to `at` and the left button's
    // press (and release), then the frames as the engine runs them with the
    // editor shown: the input taken once, the GUI frame (whose back end saw
    // the press), the presses cleared; the button up again afterwards.
    void clickInOnePoll(ImVec2 at, bool releasedInThePoll) {
        mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        if (releasedInThePoll) mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        updateVirtualMouse(at.x, at.y, gamePicture());
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = true;
        advanceInputStep(true);
        mergeInputSteps();
        frame();
        clearInputPresses();
        if (!releasedInThePoll) frame();
        mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        io.MouseDown[0] = false;
        frame();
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

// Clicks as one event poll brings them: the cursor's motion to the place,
// the press and, for a quick click, the release, all before the next frame
// (or the motion a frame earlier). The GUI's capture flags describe the
// place it last looked at, and a gizmo handle's hold on the mouse lasts a
// frame longer, so the press is judged in the frame, where it landed: a
// click on the game picks however it came, one on a window, on an open menu
// or on a gizmo handle never does.
TEST_F(PickingTest, AClickPicksWhereItLandsHoweverShortAndWhereverTheMouseCameFrom) {
    const unsigned floor = makeEntity("floor", {0.0f, 0.0f}, {4000.0f, 4000.0f});  // under every window too
    const unsigned crate = makeEntity("crate", {200.0f, 0.0f}, {40.0f, 40.0f});
    frame();
    const ImGuiWindow* tools = window("test");
    ASSERT_NE(tools, nullptr);
    const ImVec2 game(500.0f, 360.0f), elsewhere(500.0f, 200.0f);  // both between the windows
    const ImVec2 onTools(tools->Pos.x + 40.0f, tools->Pos.y + tools->Size.y / 2.0f);
    const ImGuiWindow* browser = window("textureBrowser");
    ASSERT_NE(browser, nullptr);
    const ImVec2 onBrowser(browser->Pos.x + browser->Size.x / 2.0f, browser->Pos.y + browser->Size.y / 2.0f);
    const ImVec2 crateArrow(640.0f + 200.0f + 60.0f, 360.0f);  // on the crate's X arrow
    struct Case {
        const char* what;
        bool crateSelected, menuOpen;
        ImVec2 rest, land;
        bool releasedInThePoll;
        int picked;            // the selection after the click
        int framesBefore = 0;  // GUI frames with the mouse where it lands, before the click's poll
    };
    const Case cases[] = {
        {"from elsewhere on the game", false, false, elsewhere, game, true, (int)floor},
        {"where the mouse rests", false, false, game, game, true, (int)floor},
        {"from the tool window onto the game", false, false, onTools, game, true, (int)floor},
        {"from the texture browser onto the game", false, false, onBrowser, game, true, (int)floor},
        {"from the tool window onto the game, held", false, false, onTools, game, false, (int)floor},
        {"from a gizmo handle onto the game", true, false, crateArrow, game, true, (int)floor},
        {"from a gizmo handle onto the game a frame before", true, false, crateArrow, game, true, (int)floor, 1},
        {"from the tool window onto the game a frame before", false, false, onTools, game, true, (int)floor, 1},
        {"from the game onto the tool window", false, false, game, onTools, true, -1},
        {"from the game onto a gizmo handle", true, false, game, crateArrow, true, (int)crate},
        {"on a gizmo handle where the mouse rests", true, false, crateArrow, crateArrow, false, (int)crate},
        {"on the tool window", false, false, onTools, onTools, true, -1},
        {"from an open menu onto the game", false, true, game, game, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->selectedEntity = c.crateSelected ? (int)crate : -1;
        if (c.menuOpen) {
            ASSERT_TRUE(gui.openMainMenu("File"));
        }
        restAt(c.menuOpen ? ImGui::GetIO().MousePos : c.rest);
        moveMouse(c.land);
        frames(c.framesBefore);
        clickInOnePoll(c.land, c.releasedInThePoll);
        EXPECT_EQ(editor->selectedEntity, c.picked);
        closePopups();
    }
}

// A platform drawn in front of two background pictures: the first click
// takes the platform, clicks at the same spot go down through the pictures
// and back to the top; entities that are not drawn in the world come last.
TEST_F(PickingTest, TheTopmostDrawnEntityIsPickedFirstAndClicksCycleDownward) {
    auto drawn = [this](const char* name, Vector2D size, ENTITYTYPE tag, int32_t layer, uint32_t flags = 0) {
        const unsigned e = makeEntity(name, {0.0f, 0.0f}, size);
        ecs.GetComponent<BaseInfo>(e)->tag = tag;
        ecs.AddComponent<Texture>(e, 1u);
        ecs.GetComponent<Texture>(e)->layer = layer;
        ecs.GetComponent<Texture>(e)->flags = flags;
        return e;
    };
    const unsigned marker = makeEntity("spawner", {0.0f, 0.0f}, {50.0f, 50.0f});  // no picture
    const unsigned overlay = drawn("camera overlay", {1280.0f, 720.0f}, UI, -10, NON_DIAGETIC);
    const unsigned sky = drawn("Sky", {5200.0f, 3000.0f}, BACKGROUND, 95);
    const unsigned far = drawn("SkylineFar", {6000.0f, 1600.0f}, BACKGROUND, 90);
    const unsigned mist = drawn("Mist", {300.0f, 300.0f}, BACKGROUND, 0);
    const unsigned platform = drawn("TowerF1W", {550.0f, 50.0f}, MAP, 10);
    std::vector<int> picked;
    for (int i = 0; i < 6; ++i) {  // six entities under the spot
        clickWorld(3.0f, 1.0f);
        picked.push_back(editor->selectedEntity);
    }
    // Depths (nearer first): Mist -0.01 (layer 0 takes its kind's depth),
    // TowerF1W 0.1, SkylineFar 0.9, Sky 0.95.
    EXPECT_EQ(picked, (std::vector<int>{(int)mist, (int)platform, (int)far, (int)sky, (int)marker, (int)overlay}));
    clickWorld(3.0f, 1.0f);
    EXPECT_EQ(editor->selectedEntity, (int)mist);
    clickWorld(200.0f, 1.0f);  // beside the mist: the platform is the topmost there
    EXPECT_EQ(editor->selectedEntity, (int)platform);
    clickWorld(200.0f, 1.0f);
    EXPECT_EQ(editor->selectedEntity, (int)far);
    clickWorld(2000.0f, 1.0f);  // another spot starts from the top again
    EXPECT_EQ(editor->selectedEntity, (int)far);
}

// Text is drawn in front of every sprite but a cover on the text cover layer:
// a caption over a full-screen picture is picked before the picture, a card
// with a caption ranks with the text, and text that is not drawn in the world
// (screen text, an empty line) comes last with the entities drawn nowhere.
TEST_F(PickingTest, TextRanksWhereItIsDrawn) {
    struct Case {
        const char* name;
        ENTITYTYPE tag;
        bool texture;
        int32_t layer;
        const char* text;  // null: no TextComponent
        bool diagetic;
    };
    const Case cases[] = {
        {"Background", BACKGROUND, true, 90, nullptr, true},
        {"screen text", UI, false, 0, "W/S or stick: choose", false},
        {"PLAY", UI, false, 0, "PLAY", true},
        {"empty text", UI, false, 0, "", true},
        {"card with caption", UI, true, 0, "Zero Hour Tower", true},
        {"fade cover", UI, true, kTextCoverLayer, nullptr, true},
        {"Title", DEFAULT, true, 40, nullptr, true},
    };
    std::map<std::string, int> ids;
    for (const Case& c : cases) {
        const unsigned e = makeEntity(c.name, {0.0f, 0.0f}, {400.0f, 80.0f});
        ecs.GetComponent<BaseInfo>(e)->tag = c.tag;
        if (c.texture) ecs.AddComponent<Texture>(e, 1u)->layer = c.layer;
        if (c.text) {
            TextComponent* text = ecs.AddComponent<TextComponent>(e);
            text->text = c.text;
            text->diagetic = c.diagetic;
        }
        ids[c.name] = (int)e;
    }
    std::vector<int> picked;
    for (size_t i = 0; i < std::size(cases); ++i) {
        clickWorld(0.0f, -20.0f);
        picked.push_back(editor->selectedEntity);
    }
    const std::vector<int> expected = {ids["fade cover"], ids["PLAY"], ids["card with caption"], ids["Title"],
                                       ids["Background"], ids["screen text"], ids["empty text"]};
    EXPECT_EQ(picked, expected);
}

// Picking with the renderer's fonts, measured without GL, under a game
// camera that moves and zooms the world (so world and screen differ).
class TextPickingTest : public PickingTest {
protected:
    void SetUp() override {
        PickingTest::SetUp();
        editor->renderer = &getRenderer();
        makeGameCamera(2.0f, Vector2D(100.0f, 30.0f));
    }
    // A click where the screen shows the virtual-screen point (x, y): the
    // same mouse position as a world click without a camera.
    void clickScreen(float x, float y) { clickWorld(x, y); }
    // A click where the screen shows the point, in the world for world text.
    void clickAt(Vector2D at, bool world) {
        const glm::vec4 shown = world ? gizmoViewMatrix() * glm::vec4(at.x, at.y, 0.0f, 1.0f)
                                      : glm::vec4(at.x, at.y, 0.0f, 1.0f);
        clickScreen(shown.x, shown.y);
    }
    // The box of the line the text queue draws for the entity: its request
    // as the text system queues it, laid out as the queue is drawn.
    static TextBox drawnBox(unsigned e) {
        OpenGLRenderer& renderer = getRenderer();
        renderer.textQueue.clear();
        submitTextComponents(renderer, 0.0f, {e}, ecs.GetComponent<BaseInfo>(e), ecs.GetComponent<Transform>(e),
                             ecs.GetComponent<TextComponent>(e));
        EXPECT_EQ(renderer.textQueue.size(), 1u);
        const TextRequest r = renderer.textQueue.at(0);
        renderer.textQueue.clear();
        // The box of the laid-out glyphs, which the text tests hold to the
        // drawn ink.
        const std::optional<TextBox> box =
            pickTextRenderer(renderer, r.font)->textBox(r.text, r.x, r.y, r.scale, r.centered);
        EXPECT_TRUE(box.has_value());
        return box.value_or(TextBox{});
    }
    support::MeasuredFonts fonts;
};

// Text entities as the dialogs, menus and end screen make them: a 1 x 1
// Transform and the line drawn through an offset, at a scale, centred or from
// its start, in the world or on the screen, in each font (the rounded ones
// also as the dyslexia-friendly font replaces them). Each is hit inside the
// box its line is drawn in, up to its edges, and missed just outside them.
TEST_F(TextPickingTest, TextIsHitWithinTheBoxItsLineIsDrawnIn) {
    struct Case {
        const char* text;
        Vector2D position, offset;
        float scale;
        bool centered, diagetic;
        TextFonts font;
        bool dyslexic;
    };
    const Case cases[] = {
        {"YES", {0.0f, -110.0f}, {0.0f, -16.0f}, 0.5f, true, true, ThickBaloo, false},
        {"QUIT THE GAME?", {0.0f, 0.0f}, {0.0f, 90.0f}, 0.7f, true, false, ThaleahFat, false},
        {"KNOCK-OUTS", {-480.0f, -210.0f}, {0.0f, 0.0f}, 0.3f, false, true, Baloo, false},
        {"MUSIC VOLUME", {-440.0f, -125.0f}, {30.0f, 0.0f}, 0.45f, false, true, Baloo, true},
        {"READY!", {160.0f, 40.0f}, {0.0f, -160.0f}, 0.6f, true, false, ThickBaloo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        getRenderer().useDyslexicFont = c.dyslexic;
        const unsigned e = makeEntity(c.text, c.position, {1.0f, 1.0f});
        TextComponent* text = ecs.AddComponent<TextComponent>(e);
        text->text = c.text;
        text->positionOffset = {c.offset.x, c.offset.y};
        text->scale = c.scale;
        text->centered = c.centered;
        text->diagetic = c.diagetic;
        text->font = c.font;
        const TextBox box = drawnBox(e);
        ASSERT_LT(box.left + 4.0f, box.right);
        ASSERT_LT(box.bottom + 4.0f, box.top);
        const float midX = (box.left + box.right) / 2.0f, midY = (box.bottom + box.top) / 2.0f;
        const Vector2D inside[] = {{midX, midY},          {box.left + 1.0f, midY}, {box.right - 1.0f, midY},
                                   {midX, box.top - 1.0f}, {midX, box.bottom + 1.0f}};
        const Vector2D outside[] = {{box.left - 1.0f, midY}, {box.right + 1.0f, midY}, {midX, box.top + 1.0f},
                                    {midX, box.bottom - 1.0f}};
        for (const Vector2D& at : inside) {
            editor->selectedEntity = -1;
            clickAt(at, c.diagetic);
            EXPECT_EQ(editor->selectedEntity, (int)e) << "inside at " << at.x << ", " << at.y;
        }
        for (const Vector2D& at : outside) {
            editor->selectedEntity = -1;
            clickAt(at, c.diagetic);
            EXPECT_EQ(editor->selectedEntity, -1) << "outside at " << at.x << ", " << at.y;
        }
        ecs.GetComponent<BaseInfo>(e)->active = false;
    }
}

}  // namespace

// The editor record's construction, prefab lookup and scene-change steps, the
// GUI's start-up, and one editor frame in its fixed order: Ctrl+Z and the
// chords on the previous GUI frame's keys; the gizmo's view; the GUI frame
// with the main menu bar, the tool window "test", the browsers, "Properties"
// and "Prefabs"; Ctrl+D; a requested delete; the gizmo; picking, with what
// the GUI and the gizmo left of the frame's click; the render.
//
// The GUI library has no docking here: each window gets a first-use place in a
// layout of columns (tools on the left, properties on the right, prefabs and
// browsers along the bottom), the layout file keeps what the user moves, and
// a change of the display's size moves every window back into view.
#include "editor/editor.h"
#include "editor/status_line.h"
#include "editor/editor_font.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "logic/logic_graph.h"
#include "platform/window_record.h"
#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "editor/editor_view.h"
#include "editor/gizmo.h"
#include "editor/layout_file.h"
#include "editor/persistent_entities.h"
#include "editor/scene_guard.h"
#include "editor/window_layout.h"
#include "game/screen_notice.h"
#include "input/game_picture.h"
#include "input/key_presses.h"
#include "input/mouse_world.h"
#include "platform/content_path.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/render_systems.h"
#include "render/text_renderer.h"
#include "render/texture_component.h"

namespace {

const std::string kEditorFont = contentPath("fonts/Baloo-Regular.ttf");
constexpr float kBehindEverything = 1e30f;

// The latch rule shared by every chord; true when the chord fires now.
bool chordFires(bool& latch, int key, bool modifiersHeld) {
    if (!ImGui::IsKeyDown(key)) {
        latch = false;
        return false;
    }
    if (!modifiersHeld || latch) return false;
    latch = true;
    return true;
}

// Clicks this close (world units) count as clicks on the same spot.
constexpr float kSameSpot = 2.0f;

// Where a click is: in the world (through the editor's view) and on the
// virtual screen, where screen text is drawn.
struct ClickPoint {
    Vector2D world;
    Vector2D screen;
};

bool insideTransform(const Transform& t, Vector2D point) {
    const float halfW = std::fabs(t.size.x) / 2.0f, halfH = std::fabs(t.size.y) / 2.0f;
    return t.position.x - halfW < point.x && point.x < t.position.x + halfW &&
           t.position.y - halfH < point.y && point.y < t.position.y + halfH;
}

// How far in front the entity is drawn at the click (smaller is nearer), or
// none when the click misses it. A sprite covers the Transform's rectangle;
// a text covers the box its line is drawn in, laid out with the renderer's
// font for it (on the screen for screen text). The Transform's rectangle
// also stands for what an entity draws nowhere, behind everything; without
// a font to measure with, it stands for the entity's world text too.
std::optional<float> depthAt(unsigned id, const BaseInfo& info, const Transform& t, const ClickPoint& click,
                             const OpenGLRenderer* renderer) {
    const bool inRectangle = insideTransform(t, click.world);
    std::optional<float> depth;
    if (inRectangle) depth = kBehindEverything;
    const Texture* texture = ecs.GetComponent<Texture>(id);
    if (inRectangle && texture && !(texture->flags & NON_DIAGETIC))
        depth = std::min(*depth, spriteDepth(texture->layer, info.tag));
    const TextComponent* text = ecs.GetComponent<TextComponent>(id);
    if (!text || text->text.empty()) return depth;
    const TextRenderer* font = renderer ? usableTextRenderer(*renderer, text->font) : nullptr;
    if (!font) {
        if (inRectangle && text->diagetic) depth = std::min(*depth, kTextDepth);
        return depth;
    }
    const TextRequest request = textRequestFor(*text, t);
    const std::optional<TextBox> box = font->textBox(request.text, request.x, request.y, request.scale,
                                                     request.centered);
    const Vector2D at = request.diagetic ? click.world : click.screen;
    if (box && box->contains(at.x, at.y)) depth = std::min(depth.value_or(kTextDepth), kTextDepth);
    return depth;
}

// Active entities drawn (or standing) under the click, topmost drawn first;
// entities at the same depth keep store order.
std::vector<unsigned> entitiesUnderPoint(const ClickPoint& click, const OpenGLRenderer* renderer) {
    std::vector<std::pair<float, unsigned>> hits;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        const Transform* t = ecs.GetComponent<Transform>(id);
        if (!info || !info->active || !t) continue;
        if (const std::optional<float> depth = depthAt(id, *info, *t, click, renderer)) hits.push_back({*depth, id});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<unsigned> ordered;
    for (const auto& hit : hits) ordered.push_back(hit.second);
    return ordered;
}

// Delete was down at the last GUI frame and is up now.
bool deleteReleased() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.KeysDownDuration[GLFW_KEY_DELETE] >= 0.0f && !io.KeysDown[GLFW_KEY_DELETE];
}

// While a text field is being edited the editor's keys belong to it.
bool typing() { return ImGui::GetIO().WantTextInput; }

// The frame's left click is the GUI's: the GUI saw it begin over a window or
// a menu or with a popup open, or it came on a handle of the gizmo.
bool guiTookTheClick() {
    if (gizmo::isOver()) return true;
    if (!ImGui::GetCurrentContext()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseClicked[0] && io.MouseDownOwned[0];
}

}  // namespace

Editor::Editor(Engine& engine_, OpenGLRenderer* renderer_) : Editor(&engine_, renderer_) {}

Editor::Editor(Engine* engine_, OpenGLRenderer* renderer_) : engine(engine_), renderer(renderer_) {}

void Editor::init(GLFWwindow* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The layout file and the GUI's log go here; neither writer makes the folder.
    std::error_code ignored;
    std::filesystem::create_directories("bin/data", ignored);
    // The GUI opens no layout file of its own: a FIFO there would hold up its
    // first frame for good. The layout goes through layout_file.h instead.
    io.IniFilename = nullptr;
    io.LogFilename = "bin/data/imgui_log.txt";
    loadEditorLayout(kEditorLayoutFile);
    ImGui::StyleColorsDark();
    // The back end chains to the engine's input callbacks installed before it.
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    addEditorFonts(*io.Fonts, kEditorFont, 18.0f);
    sceneFile = "test.json";
    initLogicGraph();
}

void Editor::shutdown() {
    if (!ImGui::GetCurrentContext()) return;
    // Windows move only in a frame: an editor never shown leaves the file be.
    if (ImGui::GetFrameCount() > 0) saveEditorLayout(kEditorLayoutFile);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void Editor::update() {
    if (!ImGui::GetCurrentContext()) return;
    GLFWwindow* window = getWindow().glfwWindow;
    if (!window || !getWindow().focused) return;
    applyFontSize();
    runHotKeys();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    drawFrame();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    saveEditorLayoutWhenAsked(kEditorLayoutFile);
}

void Editor::runFrame() {
    applyFontSize();
    runHotKeys();
    drawFrame();
}

void Editor::applyFontSize() {
    if (fontSize == appliedFontSize) return;
    ImGui::GetIO().FontGlobalScale = (float)fontSize / 18.0f;
    appliedFontSize = fontSize;
}

void Editor::drawFrame() {
    ImGui::NewFrame();
    windowsInView.keep();
    gizmo::beginFrame();
    drawMainMenuBar();
    drawToolWindow();
    drawTextureBrowser();
    drawSpriteSheetBrowser();
    drawPropertiesWindow();
    drawPrefabsWindow();
    runCloneChord();
    applyDeleteRequest();
    drawGizmo();
    pickEntityUnderMouse();
    ImGui::Render();
}

// Ctrl+Z undo and the body, save and delete chords, read from the keys of
// the last GUI frame, before the new frame begins.
void Editor::runHotKeys() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool text = typing();
    if (chordFires(hotKeyLatch.undo, GLFW_KEY_Z, io.KeyCtrl) && !text) undo();
    const bool ctrlShift = io.KeyCtrl && io.KeyShift;
    if (chordFires(hotKeyLatch.staticBody, GLFW_KEY_O, ctrlShift) && !text) makeStaticBody(selectedEntity);
    if (chordFires(hotKeyLatch.dynamicBody, GLFW_KEY_P, ctrlShift) && !text) makeDynamicBody(selectedEntity);
    if (chordFires(hotKeyLatch.save, GLFW_KEY_S, io.KeyCtrl) && !text) quickSave();
    if (deleteReleased() && !text && selectedEntity != -1) deleteEntity((unsigned)selectedEntity);
}

void Editor::runCloneChord() {
    const bool fires = chordFires(hotKeyLatch.clone, GLFW_KEY_D, ImGui::GetIO().KeyCtrl);
    if (fires && !typing() && selectedEntity != -1) copyEntity((unsigned)selectedEntity);
}

// A persistent entity is not copied: the copy would be a second one.
void Editor::copyEntity(unsigned entity) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    if (!info) return;
    const std::string refusal = copyRefusal(*info, ecs.cloneName(entity));
    if (!refusal.empty()) {
        tellRefusal(refusal);
        return;
    }
    ecs.cloneEntity(entity);
}

// A persistent entity is not deleted: nothing would make it again.
void Editor::deleteEntity(unsigned entity) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    const std::string refusal = info ? deleteRefusal(*info) : "";
    if (!refusal.empty()) {
        tellRefusal(refusal);
        return;
    }
    ecs.destroyQueue.push_back(entity);
}

void Editor::quickSave() { writeScene(contentPath(sceneFile), false, false); }

void Editor::pickEntityUnderMouse() {
    if (!selectOnClick || !mouseButtonStates[0].pressed || guiTookTheClick()) return;
    // Through the view the gizmo is drawn with: the game's mouse has no
    // camera in a scene whose camera script has not started.
    const std::optional<Vector2D> clicked = mouseInEditorView();
    if (!clicked) return;
    const Vector2D mouse = *clicked;
    std::printf("Mouse Pos: %f, %f\n", mouse.x, mouse.y);
    const std::vector<unsigned> hits = entitiesUnderPoint({mouse, mouseViewPosition()}, renderer);
    const bool sameSpot = picked && std::fabs(mouse.x - lastPickAt.x) <= kSameSpot &&
                          std::fabs(mouse.y - lastPickAt.y) <= kSameSpot;
    picked = true;
    lastPickAt = mouse;
    if (hits.empty()) return;
    // Again at the same spot: the next entity below the selected one.
    auto at = std::find(hits.begin(), hits.end(), (unsigned)selectedEntity);
    if (sameSpot && selectedEntity != -1 && at != hits.end()) {
        selectedEntity = (int)(++at == hits.end() ? hits.front() : *at);
        return;
    }
    selectedEntity = (int)hits.front();
}

void Editor::drawMainMenuBar() {
    if (!ImGui::BeginMainMenuBar()) return;
    drawFileMenu();
    if (ImGui::BeginMenu("Windows")) {
        if (ImGui::Button("NodeEditor")) showNodeEditor = true;
        ImGui::EndMenu();
    }
    drawSettings();
    drawStatusLine(statusMessage);
    ImGui::EndMainMenuBar();
}


void Editor::drawToolWindow() {
    placeWindowOnFirstUse(EditorWindow::Tools);
    const bool open = ImGui::Begin("test");
    if (open) {
        ImGui::SliderInt("Font Size", &fontSize, 5, 100);
        ImGui::Text("Particles count = %d", particleCount);
        ImGui::Text("Debug EntitySelected = %d", selectedEntity);
        drawEntitiesPanel();
    }
    ImGui::End();
}

void Editor::applyDeleteRequest() {
    if (!deleteRequested) return;
    if (selectedEntity != -1) deleteEntity((unsigned)selectedEntity);
    deleteRequested = false;
    selectedEntity = -1;
}

// The gizmo, drawn last in the GUI frame, edits the selected Transform only
// while a drag moves it; the first change of a drag records the placement
// from before the drag.
void Editor::drawGizmo() {
    if (selectedEntity == -1) return;
    const unsigned id = (unsigned)selectedEntity;
    Transform* transform = ecs.GetComponent<Transform>(id);
    if (!transform) return;
    // Over the letterboxed picture the game is drawn in, not the whole window.
    const PictureRect& picture = gamePicture();
    gizmo::setRect(picture.x, picture.y, picture.width, picture.height);
    Transform edited = *transform;
    if (gizmo::manipulate(gizmoViewMatrix(), gizmoProjection(), edited)) {
        if (gizmoUndoArmed) {
            gizmoUndoArmed = false;
            UndoCommand command;
            command.kind = 1;
            command.entity = id;
            command.ownerName = "Transform";
            command.position = transform->position;
            command.size = transform->size;
            command.rotation = transform->rotation;
            pushUndo(std::move(command));
        }
        if (Transform* live = ecs.GetComponent<Transform>(id)) *live = edited;
    }
    if (!gizmo::isUsing()) gizmoUndoArmed = true;
}

void Editor::onSceneChange() {
    selectedEntity = -1;
    reloadPrefabs();
}

std::string Editor::reloadPrefabs() {
    if (skipPrefabReload) return "";
    std::string problem;
    if (loadPrefabs(this, &problem)) {
        prefabProblemTold.clear();
        return "";
    }
    if (problem == prefabProblemTold) return "";
    prefabProblemTold = problem;
    const std::string line = std::filesystem::path(kPrefabFile).filename().string() + " " + problem +
                             "; the prefabs loaded before are kept";
    std::cout << line << std::endl;
    showNotice(line);
    return line;
}

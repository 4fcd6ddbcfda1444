// Definitions of the editor test fixture.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>
#include <rttr/registration>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/app_state.h"
#include "app/init_ecs.h"
#include "editor/gizmo.h"
#include "game/register_scripts.h"
#include "input/key_presses.h"
#include "render/opengl_renderer.h"
#include "support/temp_folder.h"

int InspectorTestScript::saves = 0;

RTTR_REGISTRATION {
    rttr::registration::class_<InspectorTestScript>("InspectorTestScript")
        .property("count", &InspectorTestScript::count)
        .property("speed", &InspectorTestScript::speed)
        .property("armed", &InspectorTestScript::armed)
        .property("values", &InspectorTestScript::values);
}

namespace {

void registerStoreOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEcsComponents(ecs);
    registerGameScripts();
    ecs.RegisterScript<InspectorTestScript>("InspectorTestScript");
}

// The key map the GLFW back end sets: GUI keys at GLFW key codes.
void mapKeys(ImGuiIO& io) {
    const std::pair<ImGuiKey_, int> keys[] = {
        {ImGuiKey_Tab, GLFW_KEY_TAB},         {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
        {ImGuiKey_RightArrow, GLFW_KEY_RIGHT}, {ImGuiKey_UpArrow, GLFW_KEY_UP},
        {ImGuiKey_DownArrow, GLFW_KEY_DOWN},  {ImGuiKey_Home, GLFW_KEY_HOME},
        {ImGuiKey_End, GLFW_KEY_END},         {ImGuiKey_Delete, GLFW_KEY_DELETE},
        {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE}, {ImGuiKey_Enter, GLFW_KEY_ENTER},
        {ImGuiKey_Escape, GLFW_KEY_ESCAPE},   {ImGuiKey_A, GLFW_KEY_A},
        {ImGuiKey_C, GLFW_KEY_C},             {ImGuiKey_V, GLFW_KEY_V},
        {ImGuiKey_X, GLFW_KEY_X},             {ImGuiKey_Y, GLFW_KEY_Y},
        {ImGuiKey_Z, GLFW_KEY_Z},
    };
    for (const auto& [gui, glfw] : keys) io.KeyMap[gui] = glfw;
}

}  // namespace

void EditorTest::SetUp() {
    registerStoreOnce();
    resetProcessState();
    previousDirectory = std::filesystem::current_path().string();
    workDirectory = support::makeTempFolder("editor_test_").string();
    ASSERT_FALSE(workDirectory.empty());
    std::filesystem::create_directories(std::filesystem::path(workDirectory) / "bin" / "content");
    std::filesystem::current_path(workDirectory);

    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    mapKeys(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    editor = std::make_unique<Editor>(static_cast<Engine*>(nullptr), nullptr);
    editor->sceneFile = "test.json";
    moveMouse(ImVec2(1.0f, 700.0f));
}

void EditorTest::TearDown() {
    ImGui::DestroyContext(context);
    editor.reset();
    resetProcessState();
    std::filesystem::current_path(previousDirectory);
    support::removeFolder(workDirectory);
}

void EditorTest::frame() { editor->runFrame(); }

void EditorTest::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void EditorTest::moveMouse(ImVec2 at) { ImGui::GetIO().MousePos = at; }

void EditorTest::click(ImVec2 at, int button) {
    moveMouse(at);
    frame();
    ImGui::GetIO().MouseDown[button] = true;
    frame();
    ImGui::GetIO().MouseDown[button] = false;
    frame();
}

void EditorTest::drag(ImVec2 at, ImVec2 by) {
    moveMouse(at);
    frame();
    ImGui::GetIO().MouseDown[0] = true;
    frame();
    for (int step = 1; step <= 4; ++step) {
        moveMouse(ImVec2(at.x + by.x * step / 4.0f, at.y + by.y * step / 4.0f));
        frame();
    }
    ImGui::GetIO().MouseDown[0] = false;
    frame();
}

void EditorTest::setKey(int key, bool down) { ImGui::GetIO().KeysDown[key] = down; }

void EditorTest::tapKey(int key) {
    setKey(key, true);
    frame();
    setKey(key, false);
    frame();
}

void EditorTest::setModifiers(bool ctrl, bool shift) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
}

void EditorTest::type(const std::string& text) {
    for (char c : text) {
        ImGui::GetIO().AddInputCharacter((unsigned)(unsigned char)c);
        frame();
    }
}

ImGuiID EditorTest::idIn(const char* windowName, std::initializer_list<const char*> path) {
    ImGuiID id = ImHashStr(windowName);
    for (const char* part : path) id = ImHashStr(part, 0, id);
    return id;
}

ImGuiWindow* EditorTest::window(const char* name) { return ImGui::FindWindowByName(name); }

ImGuiWindow* EditorTest::topPopup() {
    ImGuiContext& g = *GImGui;
    return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
}

ImGuiWindow* EditorTest::windowStartingWith(const std::string& prefix) {
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string(w->Name).rfind(prefix, 0) == 0) return w;
    return nullptr;
}

ImVec2 EditorTest::locate(const char* windowName, ImGuiID id) {
    return locateIn(windowName ? window(windowName) : topPopup(), id);
}

ImVec2 EditorTest::locateIn(ImGuiWindow* w, ImGuiID id, bool fine) {
    if (!w) return ImVec2(-1.0f, -1.0f);
    const ImVec2 restore = ImGui::GetIO().MousePos;
    // Sweeping over a menu in a window opens it on hover; such popups are
    // closed again so they neither block the sweep nor stay open afterwards.
    const int popups = GImGui->OpenPopupStack.Size;
    auto closeNewPopups = [popups] {
        if (GImGui->OpenPopupStack.Size > popups) ImGui::ClosePopupToLevel(popups, true);
    };
    // Columns: a few pixels in (labels, small buttons), then across; a fine
    // sweep adds a column every 5 pixels.
    std::vector<float> columns = {12.0f, 30.0f, 45.0f, 60.0f, 80.0f, 0.3f, 0.55f, 0.8f};
    if (fine)
        for (float x = 4.0f; x < w->Size.x; x += 5.0f) columns.push_back(x);
    for (float column : columns) {
        const float x = w->Pos.x + (column < 1.0f ? w->Size.x * column : column);
        float first = -1.0f, last = -1.0f;
        for (float y = w->Pos.y + 2.0f; y < w->Pos.y + w->Size.y; y += 3.0f) {
            moveMouse(ImVec2(x, y));
            frame();
            const bool hit = GImGui->HoveredId == id;
            closeNewPopups();
            if (hit) {
                if (first < 0.0f) first = y;
                last = y;
            } else if (first >= 0.0f) {
                break;
            }
        }
        if (first >= 0.0f) {
            moveMouse(restore);
            return ImVec2(x, (first + last) / 2.0f);
        }
    }
    moveMouse(restore);
    return ImVec2(-1.0f, -1.0f);
}

bool EditorTest::clickItem(const char* windowName, ImGuiID id, int button) {
    return clickItemIn(windowName ? window(windowName) : topPopup(), id, button);
}

bool EditorTest::clickItemIn(ImGuiWindow* w, ImGuiID id, int button) {
    const ImVec2 at = locateIn(w, id);
    if (at.x < 0.0f) return false;
    click(at, button);
    return true;
}

unsigned EditorTest::makeEntity(const std::string& name, Vector2D position, Vector2D size) {
    const unsigned id = ecs.createEntity(name);
    ecs.AddComponent<Transform>(id, position, size, 0);
    return id;
}


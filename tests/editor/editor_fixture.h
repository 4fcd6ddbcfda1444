// Shared fixture of the editor tests: the global store with the engine's
// component types and the game scripts plus two test scripts, a GUI context
// without back ends whose input the tests write (mouse, GLFW key codes, typed
// characters), an editor on it, and a fresh working directory with an empty
// "bin/content/" for each test.
//
// Widgets are found the way a user finds them: the mouse sweeps a window
// until the GUI reports the wanted widget under it.
#pragma once

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "ecs/scriptable_entity.h"
#include "editor/editor.h"
#include "support/output_capture.h"
#include "support/test_files.h"

// The tests read and write the files of the working directory whole.
using support::readFile;
using support::writeFile;

// A script with reflected fields of several kinds.
struct InspectorTestScript : ScriptableEntity {
    int count = 3;
    float speed = 1.5f;
    bool armed = false;
    std::vector<float> values{1.0f, 2.0f};
    static int saves;  // onSave calls of every instance
    void onSave() override { ++saves; }
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One editor frame (hot keys, GUI frame, render) with the current input.
    void frame();
    void frames(int count);
    // Moves the mouse (display pixels).
    void moveMouse(ImVec2 at);
    // Move, press, release over frames: a full click.
    void click(ImVec2 at, int button = 0);
    // Press at `at`, move by `by` over four frames, release: one drag.
    void drag(ImVec2 at, ImVec2 by);
    // Presses a key (GLFW code) for one frame and releases it.
    void tapKey(int key);
    void setKey(int key, bool down);
    void setModifiers(bool ctrl, bool shift);
    void type(const std::string& text);

    // The id of a widget: the window's id, then each pushed id string, then
    // the label.
    static ImGuiID idIn(const char* window, std::initializer_list<const char*> path);
    // The centre of the widget with that id in the named window (or the
    // topmost popup when `window` is null), found by sweeping the mouse;
    // (-1, -1) when it is not found.
    ImVec2 locate(const char* window, ImGuiID id);
    // The same in a given window; `fine` adds a sweep of the whole window in
    // small steps for widgets the few columns miss.
    ImVec2 locateIn(ImGuiWindow* window, ImGuiID id, bool fine = false);
    // locate + click; false when the widget is not found.
    bool clickItem(const char* window, ImGuiID id, int button = 0);
    bool clickItemIn(ImGuiWindow* window, ImGuiID id, int button = 0);
    ImGuiWindow* window(const char* name);
    // The first window whose name starts with `prefix` (child windows are
    // named "<parent>/<child>_<id>").
    ImGuiWindow* windowStartingWith(const std::string& prefix);
    ImGuiWindow* topPopup();

    // A new entity with a BaseInfo of that name and a Transform.
    unsigned makeEntity(const std::string& name, Vector2D position = {0.0f, 0.0f}, Vector2D size = {10.0f, 10.0f});

    std::unique_ptr<Editor> editor;
    ImGuiContext* context = nullptr;

private:
    std::string previousDirectory;
    std::string workDirectory;
};

// Captures standard output for the length of a scope.
using support::CoutCapture;

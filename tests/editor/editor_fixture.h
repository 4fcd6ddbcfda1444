// Shared fixture of the editor tests: the global store with the engine's
// component types and the game scripts plus two test scripts, a GUI context
// without back ends whose input the tests write (mouse, GLFW key codes, typed
// characters) through a GUI driver (support/gui_driver.h), an editor on it
// with the game's picture filling the display, and a fresh working directory
// with an empty "bin/content/" for each test.
#pragma once

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/ecs.h"
#include "ecs/scriptable_entity.h"
#include "editor/editor.h"
#include "support/gui_driver.h"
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
    // The GUI driver's input and widget search, on the editor's frames.
    void moveMouse(ImVec2 at) { gui.moveMouse(at); }
    void click(ImVec2 at, int button = 0) { gui.click(at, button); }
    void drag(ImVec2 at, ImVec2 by) { gui.drag(at, by); }
    void tapKey(int key) { gui.tapKey(key); }
    void setKey(int key, bool down) { gui.setKey(key, down); }
    void setModifiers(bool ctrl, bool shift) { gui.setModifiers(ctrl, shift); }
    void type(const std::string& text) { gui.type(text); }
    void ctrlChord(int key) { gui.ctrlChord(key); }
    void replaceFieldText(const std::string& text) { gui.replaceFieldText(text); }
    static ImGuiID idIn(const char* window, std::initializer_list<const char*> path) {
        return support::GuiDriver::idIn(window, path);
    }
    ImVec2 locate(const char* window, ImGuiID id) { return gui.locate(window, id); }
    ImVec2 locateIn(ImGuiWindow* window, ImGuiID id, bool fine = false) { return gui.locateIn(window, id, fine); }
    bool clickItem(const char* window, ImGuiID id, int button = 0) { return gui.clickItem(window, id, button); }
    bool clickItemIn(ImGuiWindow* window, ImGuiID id, int button = 0) { return gui.clickItemIn(window, id, button); }
    static ImGuiWindow* window(const char* name) { return support::GuiDriver::window(name); }
    static ImGuiWindow* windowStartingWith(const std::string& prefix) {
        return support::GuiDriver::windowStartingWith(prefix);
    }
    static ImGuiWindow* topPopup() { return support::GuiDriver::topPopup(); }
    bool clickInTopPopup(const char* label) { return gui.clickInTopPopup(label); }
    void closePopups() { gui.closePopups(); }

    // The shipped content folder copied over the test's: texture names come
    // from its texture batch (index = place in the batch, no picture is
    // loaded) until the test ends, and the prefabs load as at start-up.
    void useShippedContent();

    // A new entity with a BaseInfo of that name and a Transform.
    unsigned makeEntity(const std::string& name, Vector2D position = {0.0f, 0.0f}, Vector2D size = {10.0f, 10.0f});
    // An entity with the game camera's script, its camera at that zoom and
    // position: the view the editor maps clicks and the gizmo through.
    static void makeGameCamera(float zoom, Vector2D position);

    std::unique_ptr<Editor> editor;
    ImGuiContext* context = nullptr;
    support::GuiDriver gui{[this] { frame(); }};

private:
    std::string previousDirectory;
    std::string workDirectory;
    std::optional<std::unordered_map<std::string, uint32_t>> savedTextureNames;
};

// Captures standard output for the length of a scope.
using support::CoutCapture;

// The input layer's links to the scene manager and the editor. The GUI library
// is only asked once the editor is visible and its context exists, so no
// callback touches it earlier and a hidden editor swallows no event.
#include "input/input_hooks.h"

#include <imgui.h>

#include "input/input_state.h"

using input_state::hooks;

namespace {
bool editorShowsGui() {
    return hooks.editorVisible && *hooks.editorVisible && ImGui::GetCurrentContext() != nullptr;
}
}  // namespace

void setInputHooks(InputHooks newHooks) { hooks = std::move(newHooks); }
const InputHooks& inputHooks() { return hooks; }

std::string inputCurrentScene() { return hooks.currentScene ? hooks.currentScene() : std::string(); }

void inputRequestScene(const std::string& name) {
    if (hooks.requestScene) hooks.requestScene(name);
}

bool guiCapturesKeyboard() { return editorShowsGui() && ImGui::GetIO().WantCaptureKeyboard; }

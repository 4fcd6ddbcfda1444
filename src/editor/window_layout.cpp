// The column layout of the editor's windows.
#include "editor/window_layout.h"

#include <imgui.h>

#include <algorithm>

namespace {

struct Rect {
    float x, y, w, h;
};

Rect placeOf(EditorWindow window, float width, float height) {
    const float top = 24.0f;  // below the main menu bar
    const float side = std::min(340.0f, width * 0.22f);
    const float bottom = std::min(220.0f, height * 0.25f);
    const float middle = width - 2.0f * side;
    switch (window) {
        case EditorWindow::Tools: return {0.0f, top, side, height - top};
        case EditorWindow::Properties: return {width - side, top, side, height - top};
        case EditorWindow::Prefabs: return {side, height - bottom, middle * 0.4f, bottom};
        case EditorWindow::TextureBrowser: return {side + middle * 0.4f, height - bottom, middle * 0.4f, bottom};
        case EditorWindow::SpriteSheetBrowser: return {side + middle * 0.8f, height - bottom, middle * 0.2f, bottom};
    }
    return {0.0f, top, side, bottom};
}

}  // namespace

void placeWindowOnFirstUse(EditorWindow window) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Rect r = placeOf(window, display.x, display.y);
    ImGui::SetNextWindowPos(ImVec2(r.x, r.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(r.w, r.h), ImGuiCond_FirstUseEver);
}

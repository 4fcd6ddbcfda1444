// The column layout of the editor's windows.
#include "editor/window_layout.h"

#include <imgui.h>

#include <algorithm>

EditorWindowRect firstUseRect(EditorWindow window, float width, float height) {
    const float top = 24.0f;  // below the main menu bar
    const float side = std::min(340.0f, width * 0.22f);
    const float bottom = std::min(220.0f, height * 0.25f);
    const float columnHeight = height - top - bottom;
    const float row = height - bottom;
    switch (window) {
        case EditorWindow::Tools: return {0.0f, top, side, columnHeight};
        case EditorWindow::Properties: return {width - side, top, side, columnHeight};
        case EditorWindow::Prefabs: return {0.0f, row, width * 0.3f, bottom};
        case EditorWindow::TextureBrowser: return {width * 0.3f, row, width * 0.55f, bottom};
        case EditorWindow::SpriteSheetBrowser: return {width * 0.85f, row, width * 0.15f, bottom};
    }
    return {0.0f, top, side, bottom};
}

void placeWindowOnFirstUse(EditorWindow window) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const EditorWindowRect r = firstUseRect(window, display.x, display.y);
    ImGui::SetNextWindowPos(ImVec2(r.x, r.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(r.width, r.height), ImGuiCond_FirstUseEver);
}

// The column layout of the editor's windows, and keeping them in view.
#include "editor/window_layout.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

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

EditorWindowRect keptInside(EditorWindowRect r, float width, float height, float top) {
    const float room = std::max(height - top, 0.0f);
    r.width = std::min(r.width, width);
    r.height = std::min(r.height, room);
    r.x = std::clamp(r.x, 0.0f, width - r.width);
    r.y = std::clamp(r.y, top, height - r.height);
    return r;
}

EditorWindowRect scaledToDisplay(EditorWindowRect r, WindowRoom from, WindowRoom to) {
    if (from.width <= 0.0f || from.height <= from.top) return r;
    const float across = to.width / from.width, down = (to.height - to.top) / (from.height - from.top);
    // The edges are carried and rounded, so windows that met still meet
    // and windows apart stay apart.
    auto x = [&](float at) { return std::round(at * across); };
    auto y = [&](float at) { return std::round(to.top + (at - from.top) * down); };
    const float left = x(r.x), top = y(r.y);
    return {left, top, x(r.x + r.width) - left, y(r.y + r.height) - top};
}

namespace {

// The windows a user places: neither menus, popups, tooltips nor child
// regions, nor the fixed main menu bar.
bool userPlaced(const ImGuiWindow& window) {
    const ImGuiWindowFlags notPlaced = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup |
                                       ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_NoMove;
    return !(window.Flags & notPlaced) && !window.IsFallbackWindow;
}

// Carried over from the room the window was last kept in (none: as it is),
// then kept inside; measured with the window's full size, so a collapsed
// window also fits once it is opened again.
void moveInside(ImGuiWindow* window, const WindowRoom* from, WindowRoom room) {
    const EditorWindowRect now{window->Pos.x, window->Pos.y, window->SizeFull.x, window->SizeFull.y};
    const EditorWindowRect carried = from ? scaledToDisplay(now, *from, room) : now;
    const EditorWindowRect in = keptInside(carried, room.width, room.height, room.top);
    if (in.width != now.width || in.height != now.height) ImGui::SetWindowSize(window, ImVec2(in.width, in.height));
    if (in.x != now.x || in.y != now.y) ImGui::SetWindowPos(window, ImVec2(in.x, in.y));
}

}  // namespace

void WindowsInView::keep() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The work area starts below the main menu bar of the last frame, as
    // high as the font it was drawn in; windows sit on whole pixels.
    const WindowRoom room{display.x, display.y, std::ceil(ImGui::GetMainViewport()->WorkPos.y)};
    if (room.width <= 0.0f || room.height <= room.top) return;  // minimised: no room to keep anything in
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (!userPlaced(*window)) continue;
        const auto kept = keptAt.find(window->ID);
        if (kept != keptAt.end() && kept->second == room) continue;
        moveInside(window, kept != keptAt.end() ? &kept->second : nullptr, room);
        keptAt[window->ID] = room;
    }
}

// The "Prefabs" window (loaded prefab templates as picture buttons, "Create
// Copy", the chosen prefab's components as tabs), the texture browser (every
// registered texture as a button that gives it to the selected entity) and
// the two sprite-sheet windows. Pictures are drawn flipped vertically, on a
// transparent background with a white tint.
#include "editor/editor.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "ecs/ecs.h"
#include "editor/window_layout.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace {

constexpr int kButtonsPerRow = 15;

ImTextureID textureOf(unsigned view) { return (ImTextureID)(std::intptr_t)view; }

// A frame of `padding` pixels around the picture (-1: the style's).
bool pictureButton(unsigned view, float side, int padding = -1) {
    return ImGui::ImageButton(textureOf(view), ImVec2(side, side), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), padding,
                              ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void picture(unsigned view, float side) {
    ImGui::Image(textureOf(view), ImVec2(side, side), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
}

// The browsers' buttons have thin frames and little space between them, so
// the pictures take most of a row.
constexpr int kBrowserFrame = 2;
constexpr float kBrowserSpacing = 4.0f;

// Square buttons sized so a row of 15, with their frames and the spacing
// between them, fits the window's width.
float browserButtonSide() {
    const float frames = kButtonsPerRow * 2.0f * kBrowserFrame + (kButtonsPerRow - 1) * kBrowserSpacing;
    return std::max(1.0f, (ImGui::GetContentRegionAvail().x - frames) / kButtonsPerRow);
}

}  // namespace

// The GL view of a texture index's first layer; 0 when none is registered.
unsigned Editor::textureViewOf(unsigned textureIndex) const {
    if (!renderer) return 0;
    auto it = renderer->textureViews.find(textureIndex + 1);
    return it == renderer->textureViews.end() ? 0 : it->second;
}

void Editor::drawPrefabsWindow() {
    placeWindowOnFirstUse(EditorWindow::Prefabs);
    ImGui::Begin("Prefabs");
    if (prefabsChanged) {
        reloadPrefabs();
        prefabsChanged = false;
    }
    ImGui::BeginChild("Pick Prefab", ImVec2(150.0f, 0.0f));
    for (size_t i = 0; i < prefabEntities.size(); ++i) {
        const unsigned id = prefabEntities[i];
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        const Texture* texture = ecs.GetComponent<Texture>(id);
        if (!info || !texture) continue;
        const std::string shown = info->name.substr(0, info->name.size() >= 6 ? info->name.size() - 6 : 0);
        ImGui::PushID((int)i);
        if (pictureButton(textureViewOf(texture->textureID), ImGui::GetContentRegionAvail().x / 3.0f)) {
            selectedPrefabIndex = (int)i;
            ImGui::OpenPopup("prefabSelect");
        }
        if (ImGui::BeginPopup("prefabSelect")) {
            if (ImGui::Button("Create Copy") && selectedPrefabIndex < (int)prefabEntities.size())
                copyEntity(prefabEntities[selectedPrefabIndex]);
            ImGui::EndPopup();
        }
        ImGui::SameLine();
        ImGui::Text("%s", shown.c_str());
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginGroup();
    // A prefab has many components: the tabs scroll rather than shrink
    // until their names cannot be read.
    if (ImGui::BeginTabBar("Components", ImGuiTabBarFlags_FittingPolicyScroll)) {
        ImGui::Separator();
        // The index may lie beyond a list that a reload made shorter.
        if (selectedPrefabIndex >= 0 && selectedPrefabIndex < (int)prefabEntities.size()) {
            for (const std::string& name : ecs.getComponentNames(prefabEntities[selectedPrefabIndex])) {
                if (!ImGui::BeginTabItem(name.c_str())) continue;
                ImGui::Text("%s", name.c_str());
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    ImGui::EndGroup();
    ImGui::End();
}

void Editor::drawTextureBrowser() {
    placeWindowOnFirstUse(EditorWindow::TextureBrowser);
    ImGui::Begin("textureBrowser");
    if (renderer) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kBrowserSpacing, kBrowserSpacing));
        const float side = browserButtonSide();
        int count = 0;
        for (const auto& [key, view] : renderer->textureViews) {
            ++count;
            ImGui::PushID((int)key);
            if (pictureButton(view, side, kBrowserFrame) && selectedEntity != -1) {
                if (Texture* texture = ecs.GetComponent<Texture>((unsigned)selectedEntity)) {
                    texture->textureID = key - 1;
                    texture->index = 0;
                }
            }
            ImGui::PopID();
            if (count % kButtonsPerRow != 0) ImGui::SameLine();
        }
        ImGui::PopStyleVar();
    }
    ImGui::End();
}

void Editor::drawSpriteSheetBrowser() {
    placeWindowOnFirstUse(EditorWindow::SpriteSheetBrowser);
    ImGui::Begin("spriteSheetBrowser");
    if (renderer) {
        const float side = browserButtonSide();
        for (const auto& [sheet, frames] : renderer->spriteSheetViews) {
            ImGui::PushID((int)sheet);
            if (!frames.empty() && pictureButton(frames[0], side, kBrowserFrame)) {
                showSpriteSheetViewer = true;
                spriteSheetFrames = frames;
            }
            ImGui::PopID();
        }
    }
    if (showSpriteSheetViewer) {
        ImGui::Begin("SpriteSheetViewer", &showSpriteSheetViewer);
        for (size_t i = 0; i < spriteSheetFrames.size(); ++i) {
            picture(spriteSheetFrames[i], 64.0f);
            if ((i + 1) % 10 != 0) ImGui::SameLine();
        }
        ImGui::End();
    }
    ImGui::End();
}

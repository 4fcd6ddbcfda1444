// The entity list in the tool window: the scene's entities as rows in store
// order, groups as expandable rows headed by their first member, drag and
// drop to group, the row popups (delete, save as prefab), the buttons that
// make entities, the two switches, and the prefab-overwrite modal.
//
// The prefab templates (the store's prefabEntities) are not listed. A scene
// entity named like one is: marked, so that it can be found and renamed
// (no save keeps it as it is named, and it may have no picture to click).
//
// Groups already listed in a call are remembered by id modulo 32, so of two
// groups whose ids differ by a multiple of 32 only the first met is listed.
#include "editor/editor.h"

#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <unordered_set>

#include "ecs/ecs.h"
#include "reflection/prefabs.h"
#include "reflection/scene_writer.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace {

constexpr ImGuiTreeNodeFlags kRowFlags =
    ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick;
constexpr ImGuiTreeNodeFlags kLeafFlags = kRowFlags | ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;

std::string nameOf(unsigned entity) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    return info ? info->name : std::string();
}

// A scene entity named like a prefab template ("PREFAB" in its name) stays
// listed, so it can be selected and renamed, marked in its own colour (the
// mark short enough for a narrow list), and why no save keeps it in a
// tooltip.
const char* const kTemplateNameMark = "  (rename)";
const char* const kTemplateNameWhy =
    "Named like a prefab template: no save keeps it until \"PREFAB\" is out of its name.";
const ImVec4 kTemplateNameColour(1.0f, 0.62f, 0.2f, 1.0f);

// The row of the entity named `name`: its GUI id is the name, whatever the
// row shows.
bool rowNode(const std::string& name, ImGuiTreeNodeFlags flags) {
    if (!isPrefabName(name)) return ImGui::TreeNodeEx(name.c_str(), flags);
    ImGui::PushStyleColor(ImGuiCol_Text, kTemplateNameColour);
    const bool open = ImGui::TreeNodeEx(name.c_str(), flags, "%s%s", name.c_str(), kTemplateNameMark);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered() && !ImGui::GetDragDropPayload())
        ImGui::SetTooltip("%s", kTemplateNameWhy);
    return open;
}

// A click on the last row that did not merely open or close it.
bool rowClicked() { return ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen(); }

void dropTarget(unsigned target) {
    if (!ImGui::BeginDragDropTarget()) return;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("EntityID")) {
        unsigned dragged = 0;
        std::memcpy(&dragged, payload->Data, sizeof(dragged));
        if (dragged != target) ecs.groupEntities(dragged, target);
    }
    ImGui::EndDragDropTarget();
}

unsigned groupBit(int group) { return 1u << (unsigned)(((group % 32) + 32) % 32); }

}  // namespace

void Editor::drawEntitiesPanel() {
    if (selectedEntity != -1 && !ecs.GetComponent<BaseInfo>((unsigned)selectedEntity)) selectedEntity = -1;
    ImGui::BeginChild("Entities", ImVec2(0.0f, 0.0f), false);
    std::uint32_t listedGroups = 0;
    int position = -1;
    const std::unordered_set<unsigned> templates(ecs.prefabEntities.begin(), ecs.prefabEntities.end());
    for (unsigned id : ecs.getAllEntities()) {
        ++position;
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || templates.count(id)) continue;
        ImGui::PushID(position);
        const int group = info->group;
        if (group == -1) {
            drawEntityRow(id);
            dropTarget(id);
        } else if (!(listedGroups & groupBit(group))) {
            drawGroupRows(group, id);
            listedGroups |= groupBit(group);
        }
        ImGui::PopID();
    }
    drawEntityButtons();
    ImGui::EndChild();
    drawPrefabOverwriteModal();
}

void Editor::drawEntityRow(unsigned entity) {
    const ImGuiTreeNodeFlags flags = kLeafFlags | ((int)entity == selectedEntity ? ImGuiTreeNodeFlags_Selected : 0);
    rowNode(nameOf(entity), flags);
    if (rowClicked()) selectedEntity = (int)entity;
    if (ImGui::BeginDragDropSource()) {
        ImGui::SetDragDropPayload("EntityID", &entity, sizeof(entity));
        ImGui::Text("ID is %d", (int)entity);
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginPopupContextItem()) {
        selectedEntity = (int)entity;
        ImGui::Text("%s", ("Remove " + nameOf(entity) + "?").c_str());
        if (ImGui::Button("Delete Entity")) deleteRequested = true;
        if (ImGui::Button("Save as Prefab")) saveAsPrefab(selectedEntity);
        ImGui::EndPopup();
    }
}

// A group without a member list draws nothing.
void Editor::drawGroupRows(int group, unsigned metThrough) {
    auto found = ecs.groups.find(group);
    if (found == ecs.groups.end() || found->second.empty()) return;
    const std::vector<unsigned> members = found->second;
    const unsigned head = members[0];
    const ImGuiTreeNodeFlags flags = kRowFlags | ((int)head == selectedEntity ? ImGuiTreeNodeFlags_Selected : 0);
    const bool open = rowNode(nameOf(head), flags);
    if (rowClicked()) selectedEntity = (int)head;
    if (ImGui::BeginPopupContextItem()) {
        selectedEntity = (int)head;
        ImGui::Text("%s", ("Remove Group " + nameOf(head) + "?").c_str());
        if (ImGui::Button("Delete Group")) {
            for (size_t i = 1; i < members.size(); ++i) deleteEntity(members[i]);
            ImGui::CloseCurrentPopup();
        }
        if (ImGui::Button("Save as Prefab")) saveAsPrefab((int)head);
        ImGui::EndPopup();
    }
    if (!open) {
        dropTarget(metThrough);
        return;
    }
    for (size_t i = 1; i < members.size(); ++i) {
        ImGui::PushID((int)i);
        drawEntityRow(members[i]);
        if (i + 1 == members.size()) dropTarget(metThrough);
        ImGui::PopID();
    }
    if (members.size() == 1) dropTarget(metThrough);
    ImGui::TreePop();
}

void Editor::drawEntityButtons() {
    if (ImGui::Button("Add New Entity")) ecs.createEntity("newEntity");
    if (ImGui::Button("Add New Textured Entity")) {
        const unsigned id = ecs.createEntity("DefaultTexture");
        ecs.AddComponent<Transform>(id, Vector2D(1742.0f, 2550.0f), Vector2D(100.0f, 100.0f), 0);
        ecs.AddComponent<Texture>(id, renderer ? (int)renderer->getTextureID("crate") : 0);
    }
    if (ImGui::Button("Add New Folder")) ecs.createEntity("newFolder");
    ImGui::Checkbox("Select On Click", &selectOnClick);
    ImGui::Checkbox("Spawn from Spawners", &spawnFromSpawners);
    if (ImGui::Button("Delete All Spawned Entities")) {
        for (unsigned id : ecs.getAllEntities()) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            if (info && info->spawned) ecs.destroyQueue.push_back(id);
        }
    }
}

void Editor::saveAsPrefab(int entity) {
    if (entity == -1) return;
    if (!ecs.GetComponent<BaseInfo>((unsigned)entity)) return;
    // Refused before any question: "OK" would only be refused after it.
    const std::string refusal = prefabNameRefusal((unsigned)entity);
    if (!refusal.empty()) {
        tellRefusal(refusal);
        return;
    }
    if (prefabExistsFor((unsigned)entity)) {
        // Nothing is written before the designer chose to overwrite: without
        // the question one slip of the mouse replaced a prefab that every
        // spawner of its name clones. A group asks when any of its members'
        // names is taken, so no save adds a second member of a name.
        std::cout << "YESY";
        confirmPrefabOverwrite = true;
        pendingPrefabEntity = entity;
        return;
    }
    writePrefab(entity, false);
}

bool Editor::writePrefab(int entity, bool replace) {
    // Every match's players are cloned from the player prefabs: one without
    // what the game reads on it would give players nobody can move or hit.
    const std::string unfit = playerPrefabSaveProblem((unsigned)entity, playerPrefabs);
    if (!unfit.empty()) {
        setStatus("Not saved: " + unfit);
        std::cerr << statusMessage << std::endl;  // whole, where the menu bar cuts it
        return false;
    }
    const SaveOutcome outcome = savePrefab((unsigned)entity, replace);
    if (!outcome.written()) {
        setStatus(outcome.problem);
        return false;
    }
    prefabsChanged = true;
    setStatus("Saved prefab " + kPrefabFile);
    return true;
}

void Editor::drawPrefabOverwriteModal() {
    if (confirmPrefabOverwrite) ImGui::OpenPopup("OverWritePrefab?");
    if (!ImGui::BeginPopupModal("OverWritePrefab?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Text("This prefab is already saved! Do you want to overwrite it's properties?");
    ImGui::Separator();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    ImGui::Checkbox("Don't ask me next time", &dontAskPrefabOverwrite);
    ImGui::PopStyleVar();
    if (ImGui::Button("OK", ImVec2(120.0f, 0.0f))) {
        // The new definitions take the old ones' places in a single write.
        const int entity = pendingPrefabEntity;
        if (entity != -1 && ecs.GetComponent<BaseInfo>((unsigned)entity)) writePrefab(entity, true);
        ImGui::CloseCurrentPopup();
        confirmPrefabOverwrite = false;
        pendingPrefabEntity = -1;
    }
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(120.0f, 0.0f))) {
        ImGui::CloseCurrentPopup();
        confirmPrefabOverwrite = false;
        pendingPrefabEntity = -1;
    }
    ImGui::EndPopup();
}

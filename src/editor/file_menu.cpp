// The "File" and "Load" menus: saving the scene (as it was loaded, with the
// spawned entities, or under a new name) behind a confirmation, each after
// the scripts' save pass, and loading another scene file of the content
// folder in place of the current one.
//
// Names typed for "Save as" become paths, so only a plain file name is taken:
// no folder separators, no "..", no control characters, and not the prefab
// file's name. No save overwrites a file holding a persistent entity, which
// the writer would drop. Each popup shows the outcome of its last save.
#include "editor/editor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <filesystem>

#include "ecs/ecs.h"
#include "editor/scene_guard.h"
#include "editor/scene_files.h"
#include "game/scene_manager.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"

namespace {

const char* const kContentFolder = "bin/content/";

// The save pass: every script of every active, non-template entity stores its
// state before a menu writes a scene file.
void runSavePass() {
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo, NativeScriptComponent>())
        ecs.callScripts(id, [](ScriptableEntity& script) { script.onSave(); });
}

}  // namespace

// Writes the scene over `path` unless the file holds a persistent entity;
// the popup then says why, or else whether the file was written.
void Editor::saveSceneTo(const std::string& path, bool includeSpawned) {
    if (sceneFileHoldsPersistentEntity(path)) {
        fileMenuMessage = persistentRefusal(path);
        return;
    }
    runSavePass();
    const bool written = !saveEntities(path, -1, false, includeSpawned).empty();
    fileMenuMessage = (written ? "Saved " : "Could not write ") + path;
}

void Editor::drawFileMenu() {
    if (ImGui::BeginMenu("File")) {
        drawSaveButton("Save", "Confirmation", false);
        drawSaveButton("Save Everything", "ConfirmationAll", true);
        if (ImGui::Button("Save as")) {
            fileMenuMessage.clear();
            ImGui::OpenPopup("saveNewFile");
        }
        if (ImGui::BeginPopup("saveNewFile")) {
            drawSaveAsPopup();
            ImGui::EndPopup();
        } else {
            saveAsPendingOverwrite.clear();
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Load")) {
        for (const std::string& name : listSceneFiles(kContentFolder))
            if (ImGui::MenuItem(name.c_str())) loadSceneFile(name);
        ImGui::EndMenu();
    }
}

void Editor::drawSaveButton(const char* label, const char* popup, bool includeSpawned) {
    if (ImGui::Button(label)) {
        fileMenuMessage.clear();
        ImGui::OpenPopup(popup);
    }
    if (!ImGui::BeginPopup(popup)) return;
    ImGui::Text("This will override ");
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "%s", sceneFile.c_str());
    ImGui::SameLine();
    ImGui::Text(". Confirm?");
    if (ImGui::Button("Overwrite")) saveSceneTo(kContentFolder + sceneFile, includeSpawned);
    if (!fileMenuMessage.empty()) ImGui::TextWrapped("%s", fileMenuMessage.c_str());
    ImGui::EndPopup();
}

void Editor::drawSaveAsPopup() {
    ImGui::InputText("New File Name", &saveAsFileName);
    if (saveAsPendingOverwrite != saveAsFileName) saveAsPendingOverwrite.clear();
    const std::string path = kContentFolder + saveAsFileName + ".json";
    if (ImGui::Button("Save")) {
        const std::string refusal = sceneNameRefusal(saveAsFileName);
        if (!refusal.empty()) {
            fileMenuMessage = refusal;
        } else if (std::filesystem::exists(path)) {
            saveAsPendingOverwrite = saveAsFileName;
            fileMenuMessage = path + " exists.";
        } else {
            saveSceneTo(path, false);
        }
    }
    if (!saveAsPendingOverwrite.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Overwrite")) {
            saveSceneTo(path, false);
            saveAsPendingOverwrite.clear();
        }
    }
    if (!fileMenuMessage.empty()) ImGui::TextWrapped("%s", fileMenuMessage.c_str());
}

void Editor::loadSceneFile(const std::string& name) {
    undoHistory.clear();
    unloadScene();
    ecs.flushDestroyQueue();
    selectedEntity = -1;
    if (!skipPrefabReload) loadPrefabs(this);
    loadScene(name, this);
    sceneFile = name;
}

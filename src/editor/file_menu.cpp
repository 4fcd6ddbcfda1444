// The "File" and "Load" menus: saving the scene (as it was loaded, with the
// spawned entities, or under a new name) behind a confirmation, each after
// the scripts' save pass, and loading another scene file of the content
// folder in place of the current one.
//
// Names typed for "Save as" become paths, so only a plain file name is taken:
// not spaces alone, no folder separators, no "..", no control characters,
// not the prefab file's name, and none longer than the file system takes. No
// file system call here throws: what the system refuses is told like any
// refusal.
//
// No save overwrites a file holding a persistent entity, which the writer
// would drop, nor the file whose load put the scene in the store with parts
// it could not read (the save would drop them; "Save as" a new name keeps
// what was read); no save writes a started match over its level (the level
// start removed spawners and spawned players); and no save writes a scene the
// game has started (run-time sizes, texts, selections) over an existing file:
// only a store that holds a file as Load put it, or that the editor built
// alone, is saved over one. No save writes a file from which Load would make
// other entities than the scene holds: the writer reads the text it renders
// back by the loader's rules and refuses, naming the entity, an entity lost
// (a Type PERSISTONSCENECHANGE, a template's name), gained (the round
// manager, its Type changed) or not made again whole (a persistent entity's
// name). The same checks answer for every save and for the warning before a
// hide (fileRefusal, storeRefusal). Each popup and the status line show the outcome of the
// last save; a refusal is printed on standard error too, and a file written
// that the game will refuse is said so after "Saved".
//
// The Load list opens below the menu bar however many files the folder holds,
// no higher than the room there and scrolling past it. A folder that cannot
// be listed (whole) is told on the status line while the list is open.
//
// Load puts the file in the store as it stands: the game stands still while
// the editor is shown, and the scene starts only when the editor is hidden: a
// scene with player spawners as a level, any other as the scene manager's
// current scene. A file that cannot be read or parsed changes nothing: the
// store, the scene's file and what hiding starts stay as they were. A file
// with parts that cannot be read loads without them, and the status line
// says how many (the log names each). A Load and every written save note
// what the store then holds, so a hide over edits no save wrote is warned of
// first (unsaved_edits.h).
#include "editor/editor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <iostream>

#include "ecs/ecs.h"
#include "editor/scene_guard.h"
#include "editor/scene_files.h"
#include "game/camera_controller.h"
#include "game/level_start.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "platform/content_path.h"
#include "reflection/json_text.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"

namespace {

// The save pass: every script of every active, non-template entity stores its
// state before a menu writes a scene file.
void runSavePass() {
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo, NativeScriptComponent>())
        ecs.callScripts(id, [](ScriptableEntity& script) { script.onSave(); });
}

// Why a save over the file whose load left `parts` out is refused.
std::string unreadRefusal(const std::string& path, size_t parts) {
    return "Not saved: " + std::to_string(parts) + (parts == 1 ? " part of " : " parts of ") + path +
           " could not be read (see the log) and would be lost. \"Save as\" a new name keeps the rest.";
}

// The two paths name one file: the same path once "." and ".." are resolved,
// or, when both exist, the same file on disk.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// The scene file name of a path in the content folder ("men2.json").
std::string sceneNameOf(const std::string& path) {
    return path.rfind(kContentFolder, 0) == 0 ? path.substr(std::string(kContentFolder).size()) : path;
}

// What the game will refuse of the scene file just written as `text`, as the
// status line adds it after "Saved <path>"; "" when the game takes it.
std::string gameRefusalOf(const std::string& path, const std::string& text) {
    rapidjson::Document scene;
    if (!parseJson(scene, text) || !scene.IsObject()) return "";
    const std::string name = sceneNameOf(path);
    const std::string lacking = sceneFileLacks(name, scene);
    return lacking.empty() ? "" : ", but the game will refuse it: " + name + " " + lacking;
}

// The height a menu of the main menu bar may take and still open below it:
// from the bar's bottom (the clip rectangle the bar draws in, which the GUI
// keeps a menu clear of) to the display's bottom less its safe-area margin.
float roomBelowMenuBar() {
    const float barBottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    const float bottom = ImGui::GetIO().DisplaySize.y - ImGui::GetStyle().DisplaySafeAreaPadding.y;
    return std::max(bottom - barBottom, 0.0f);
}

}  // namespace

// Writes the scene over `path` unless that is refused; the popup and the
// status line say why, or else whether the file was written.
bool Editor::saveSceneTo(const std::string& path, bool includeSpawned) {
    const bool written = writeScene(path, includeSpawned, true);
    fileMenuMessage = statusMessage;
    return written;
}

bool Editor::writeScene(const std::string& path, bool includeSpawned, bool savePass) {
    const std::string refusal = fileRefusal(path);
    if (!refusal.empty()) {
        tellRefusal(refusal);
        return false;
    }
    if (savePass) runSavePass();
    // The writer checks what it renders (storeRefusal's check, made once)
    // and prints its own refusals and failures on standard error.
    const SaveOutcome outcome = saveEntitiesTo(path, -1, sceneSaveOptions(includeSpawned));
    if (!outcome.written()) {
        setStatus(outcome.problem);
        return false;
    }
    unsavedEdits.markSaved(includeSpawned);
    // Work in progress is written all the same; the designer is told what
    // the game will make of it.
    setStatus("Saved " + path + gameRefusalOf(path, outcome.text));
    return true;
}

SaveOptions Editor::sceneSaveOptions(bool includeSpawned) const {
    SaveOptions options;
    options.includeSpawned = includeSpawned;
    options.mayLeaveOut = unreadTemplateNamed;
    return options;
}

void Editor::tellRefusal(const std::string& why) {
    std::cerr << why << std::endl;
    setStatus(why);
}

std::string Editor::fileRefusal(const std::string& path) const {
    if (unreadParts.count > 0 && sameFile(path, unreadParts.file)) return unreadRefusal(path, unreadParts.count);
    if (sceneFileHoldsPersistentEntity(path)) return persistentRefusal(path);
    if (matchStarted())
        return "Not saved: a started match is not saved over " + path +
               ". To edit the level, Load it from the \"Load\" menu.";
    const std::string running = runningScene();
    std::error_code ignored;  // a link counts as the file it stands for, even dangling
    if (!running.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
        return "Not saved over " + path + ": \"" + running +
               "\" is running. To edit it, Load it from the \"Load\" menu.";
    return "";
}

SceneRefusal Editor::storeRefusal(bool includeSpawned) const {
    return sceneSaveRefusal(sceneSaveOptions(includeSpawned));
}

std::string Editor::runningScene() const {
    if (sceneAsAuthored) return "";
    const std::string& scene = getSceneManager()->currentScene;
    return scene == SceneManager::startSceneName ? SceneManager::startSceneFile : scene;
}

bool Editor::matchStarted() const {
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && !isPrefabName(info->name) && ecs.GetComponent<PlayerController>(id)) return true;
    }
    if (sceneAsAuthored) return false;
    const SceneManager* scenes = getSceneManager();
    return scenes->currentScene == "Game" || scenes->currentScene == "Pause";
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
    // However many scene files there are, the list opens below the bar, as
    // high as the room there and scrolling: every file can be reached, and
    // the release of the click that opened the list lands on the bar, never
    // on a file (a list taller than the display was moved up over the bar).
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, roomBelowMenuBar()));
    if (ImGui::BeginMenu("Load")) {
        std::string listing;
        const std::vector<std::string> names = listSceneFiles(kContentFolder, &listing);
        if (!listing.empty()) setStatus(listing);  // until a file is picked
        for (const std::string& name : names)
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
    if (ImGui::Button("Overwrite")) saveScene(includeSpawned);
    if (!fileMenuMessage.empty()) ImGui::TextWrapped("%s", fileMenuMessage.c_str());
    ImGui::EndPopup();
}

bool Editor::saveScene(bool includeSpawned) { return saveSceneTo(contentPath(sceneFile), includeSpawned); }

void Editor::drawSaveAsPopup() {
    ImGui::InputText("New File Name", &saveAsFileName);
    if (saveAsPendingOverwrite != saveAsFileName) saveAsPendingOverwrite.clear();
    if (ImGui::Button("Save") && saveSceneAs(saveAsFileName, false) == SaveAs::Exists)
        saveAsPendingOverwrite = saveAsFileName;
    if (!saveAsPendingOverwrite.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Overwrite")) {
            saveSceneAs(saveAsFileName, true);
            saveAsPendingOverwrite.clear();
        }
    }
    if (!fileMenuMessage.empty()) ImGui::TextWrapped("%s", fileMenuMessage.c_str());
}

Editor::SaveAs Editor::saveSceneAs(const std::string& typed, bool overwrite) {
    // Spaces before or after a name are a slip of the fingers, not a name.
    const std::string name = trimmedSceneName(typed);
    // The name is checked before it becomes a path the file system is asked about.
    std::string refusal = sceneNameRefusal(name);
    const std::string path = contentPath(name + ".json");
    std::error_code error;
    const bool exists = refusal.empty() && !overwrite && std::filesystem::exists(path, error);
    if (error) refusal = "Could not write " + path + ": " + error.message();
    if (!refusal.empty()) {
        tellRefusal(refusal);
        fileMenuMessage = refusal;
        return SaveAs::NotWritten;
    }
    if (exists) {
        fileMenuMessage = path + " exists.";
        return SaveAs::Exists;
    }
    if (!saveSceneTo(path, false)) return SaveAs::NotWritten;
    // The copy becomes the scene's file: otherwise the next Ctrl+S wrote the copy's edits over the original.
    sceneFile = name + ".json";
    return SaveAs::Written;
}

bool Editor::loadSceneFile(const std::string& name) {
    // Read whole before anything changes: a file that does not load leaves
    // the scene, its file name and what hiding starts as they were, so no
    // save can write the emptied store over it.
    rapidjson::Document document;
    std::string why;
    if (!parseSceneFile(scenePath(name), document, &why)) {
        setStatus("Could not load " + name + ": " + why);
        return false;
    }
    undoHistory.clear();
    unloadScene();
    ecs.flushDestroyQueue();
    selectedEntity = -1;
    const std::string prefabsKept = reloadPrefabs();
    const unsigned firstMade = ecs.nextEntityId;
    const ReadSkips skipped = addSceneEntities(document, scenePath(name));
    // Counted as not read, they are left out like every unread part.
    unreadTemplateNamed.clear();
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (id >= firstMade && info && isPrefabName(info->name)) unreadTemplateNamed.push_back(id);
    }
    sceneFile = name;
    unreadParts = UnreadParts{scenePath(name), skipped.count()};
    // The game stands still while the editor is shown, so the store keeps
    // the file as it is until the editor is hidden and the scene starts. A
    // scene asked for before the Load belonged to the scene it replaced.
    sceneAsAuthored = true;
    sceneToStart = name;
    getSceneManager()->requestedScene.clear();
    showAuthoredView();
    unsavedEdits.markSaved(true);
    std::string status = "Loaded " + name;
    if (skipped.count() != 0) status += ": " + partsNotRead(skipped.count()) + ", see the log";
    if (!prefabsKept.empty()) status += ". " + prefabsKept;
    setStatus(status);
    return true;
}

void Editor::updateWhileHidden() {
    sceneAsAuthored = false;
    if (sceneToStart.empty()) return;
    const std::string file = sceneToStart;
    sceneToStart.clear();
    startLoadedScene(*getSceneManager(), file, levelSeed);
}

// The view of a scene whose scripts have not started: the level's camera at
// its home and zoom, or the menu camera's default view.
void Editor::showAuthoredView() {
    OpenGLRenderer& view = renderer ? *renderer : getRenderer();
    for (unsigned id : ecs.GetEntitiesWithScript<CameraController>()) {
        auto* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        auto* camera = scripts ? dynamic_cast<CameraController*>(scripts->getScript("CameraController")) : nullptr;
        if (!camera) continue;
        Camera home;
        home.position = camera->home;
        home.zoom = std::max(camera->defaultZoom, 0.0f);
        view.setCamera(home);
        return;
    }
    if (!ecs.GetEntitiesWithScript<MenuCameraController>().empty()) view.setCamera(Camera());
}

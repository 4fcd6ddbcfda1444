// The hooks between the scene manager, the editor, the input layer and the
// game, set as the running program sets them.
#include "app/service_wiring.h"

#include <rapidjson/document.h>

#include "editor/editor.h"
#include "game/cloned_prefabs.h"
#include "game/level_start.h"
#include "game/mouse_camera.h"
#include "game/scene_manager.h"
#include "input/input_hooks.h"
#include "reflection/scene_loader.h"

namespace {

// A scene file read and parsed for a switch; its entities are added, and the
// file recorded in the editor, only when the switch goes ahead, which looks
// into it first for the parts its screen needs.
SceneRead readSceneForSwitch(const std::string& file, std::shared_ptr<EditorRecord> owner) {
    const std::string path = scenePath(file);
    auto document = std::make_shared<rapidjson::Document>();
    SceneRead read;
    const SceneFileProblem problem = readSceneFile(path, *document);
    if (problem) {
        read.problem = describeSceneFileProblem(problem);
        return read;
    }
    read.add = [file, path, owner, document] {
        const ReadSkips skipped = addSceneEntities(*document, path);
        if (!owner) return;
        owner->sceneFile = file;
        owner->unreadParts = UnreadParts{path, skipped.count()};
    };
    read.lacks = [document](const ScenePart& part) { return sceneLacks(*document, part); };
    return read;
}

}  // namespace

void wireSceneManager(SceneManager& scenes, std::shared_ptr<Editor> editor) {
    SceneHooks& hooks = scenes.hooks;
    hooks.readScene = readSceneForSwitch;
    if (editor) {
        editor->playerPrefabs = playerPrefabRows();
        hooks.clearUndoHistory = [editor] { editor->undoHistory.clear(); };
        hooks.editorSceneChange = [editor] { editor->onSceneChange(); };
    }
    hooks.startLevel = [&scenes] { return startLevel(scenes); };
}

void wireInputHooks() {
    InputHooks hooks;
    hooks.currentScene = [] { return getSceneManager()->currentScene; };
    hooks.requestScene = [](const std::string& name) { getSceneManager()->requestScene(name); };
    hooks.editorVisible = &editorVisible;
    hooks.mouseCamera = findMouseCamera;
    setInputHooks(std::move(hooks));
}

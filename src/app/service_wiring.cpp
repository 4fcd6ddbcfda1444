// The hooks between the scene manager, the editor, the input layer and the
// game, set as the running program sets them.
#include "app/service_wiring.h"

#include "editor/editor.h"
#include "game/level_start.h"
#include "game/mouse_camera.h"
#include "game/scene_manager.h"
#include "input/input_hooks.h"
#include "reflection/scene_loader.h"

void wireSceneManager(SceneManager& scenes, std::shared_ptr<Editor> editor) {
    SceneHooks& hooks = scenes.hooks;
    hooks.loadScene = [](const std::string& file, std::shared_ptr<EditorRecord> owner) {
        return loadScene(file, owner.get());
    };
    if (editor) {
        hooks.clearUndoHistory = [editor] { editor->undoHistory.clear(); };
        hooks.editorSceneChange = [editor] { editor->onSceneChange(); };
    }
    hooks.startLevel = [&scenes] { startLevel(scenes); };
}

void wireInputHooks() {
    InputHooks hooks;
    hooks.currentScene = [] { return getSceneManager()->currentScene; };
    hooks.requestScene = [](const std::string& name) { getSceneManager()->requestScene(name); };
    hooks.editorVisible = &editorVisible;
    hooks.mouseCamera = findMouseCamera;
    setInputHooks(std::move(hooks));
}

// The real start-up steps of the running program and the wiring of the
// services that reach each other through hooks: the scene manager's loaders,
// volumes and level start; the input layer's scene name and editor switch;
// the asset library's texture, sound and texture-name makers.
#include <GLFW/glfw3.h>

#include "app/engine.h"
#include "app/level_start.h"
#include "app/scene_manager.h"
#include "app/window.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "assets/asset_texture.h"
#include "audio/audio_manager.h"
#include "ecs/init_ecs.h"
#include "editor/editor.h"
#include "input/bindings.h"
#include "input/input_hooks.h"
#include "input/key_state.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"

namespace {
GLFWcursor* arrowCursor = nullptr;

void wireSceneManager(SceneManager& scenes, Engine& engine) {
    std::shared_ptr<Editor> editor = engine.editor;
    SceneHooks& hooks = scenes.hooks;
    hooks.loadScene = [](const std::string& file, std::shared_ptr<Editor> owner) {
        return loadScene(file, owner.get());
    };
    hooks.clearUndoHistory = [editor] { editor->undoHistory.clear(); };
    hooks.editorSceneChange = [editor] { editor->onSceneChange(); };
    hooks.pauseActive = [](int slot) { return isActionActive(slot, Pause); };
    hooks.startLevel = [&scenes] { startLevel(scenes); };
}

void wireInput() {
    InputHooks hooks;
    hooks.currentScene = [] { return getSceneManager()->currentScene; };
    hooks.requestScene = [](const std::string& name) { getSceneManager()->requestScene(name); };
    hooks.editorVisible = &editorVisible;
    setInputHooks(std::move(hooks));
}
}  // namespace

EngineStartup realStartup() {
    EngineStartup s;
    s.createAudio = [](Engine& e) {
        e.assetLibrary->setDefaultMaker(ASSET_SOUND, makeDefaultSound);
        AudioManager::create(e.assetLibrary.get());
    };
    s.initRenderer = [](Engine& e) {
        AssetLibrary& library = *e.assetLibrary;
        library.setDefaultMaker(ASSET_TEXTURE, makeDefaultTexture);
        library.setTextureLookup([](const std::string& name) { return getRenderer().getTextureID(name); });
        setParticleAssetLibrary(&library);
        getRenderer().init(library);
    };
    s.installInput = [](Engine&) {
        GLFWwindow* window = getWindow().glfwWindow;
        installInputCallbacks(window);
        arrowCursor = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
        glfwSetCursor(window, arrowCursor);
        wireInput();
    };
    s.loadBatches = [](Engine& e) {
        e.assetLibrary->loadBatch(ASSET_SOUND, "bin/content/audio/audiobatch.json");
        e.assetLibrary->loadBatch(ASSET_PARTICLEPROPS, "bin/content/particles/particlebatch.json");
    };
    s.initEcs = [](Engine& e) { initEcs(e, getRenderer()); };
    s.initEditor = [](Engine& e) { e.editor->init(getWindow().glfwWindow); };
    s.loadPrefabs = [](Engine& e) { loadPrefabs(e.editor.get()); };
    s.startScene = [](Engine& e) {
        SceneManager& scenes = *getSceneManager();
        scenes.setOwners(e.assetLibrary, e.editor);
        wireSceneManager(scenes, e);
        scenes.requestScene(SceneManager::startSceneName);
        scenes.update();
    };
    return s;
}

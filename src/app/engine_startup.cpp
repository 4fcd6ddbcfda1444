// The real start-up steps of the running program: the window's cursor and
// input callbacks, the asset library's texture, sound and texture-name makers,
// the batches, the store's registrations, the editor, the prefabs, and the
// services wired to each other (app/service_wiring.h). A renderer that cannot
// draw, or a start scene that does not load, ends the start in one line.
#include <GLFW/glfw3.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/engine.h"
#include "app/init_ecs.h"
#include "app/service_wiring.h"
#include "app/window.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "assets/asset_texture.h"
#include "audio/audio_manager.h"
#include "editor/editor.h"
#include "game/scene_manager.h"
#include "input/key_presses.h"
#include "physics/physics_world.h"
#include "platform/content_path.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"

using app_state::arrowCursor;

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
        // Without its programs or any texture the game cannot draw a thing.
        const std::string cannotDraw = getRenderer().init(library);
        if (!cannotDraw.empty()) {
            std::fprintf(stderr, "%s; the game ends\n", cannotDraw.c_str());
            e.startFailed = true;
        }
    };
    s.installInput = [](Engine&) {
        GLFWwindow* window = getWindow().glfwWindow;
        installInputCallbacks(window);
        arrowCursor = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
        glfwSetCursor(window, arrowCursor);
        wireInputHooks();
    };
    s.loadBatches = [](Engine& e) {
        e.assetLibrary->loadBatch(ASSET_SOUND, contentPath("audio/audiobatch.json"));
        e.assetLibrary->loadBatch(ASSET_PARTICLEPROPS, contentPath("particles/particlebatch.json"));
    };
    s.initEcs = [](Engine&) { initEcs(getRenderer()); };
    s.initEditor = [](Engine& e) { e.editor->init(getWindow().glfwWindow); };
    s.loadPrefabs = [](Engine& e) { loadPrefabs(e.editor.get()); };
    s.startScene = [](Engine& e) {
        setGamePhysicsWorld(e.physicsWorld.get());
        SceneManager& scenes = *getSceneManager();
        scenes.setOwners(e.assetLibrary, e.editor);
        wireSceneManager(scenes, e.editor);
        scenes.requestScene(SceneManager::startSceneName);
        scenes.update();
        if (!scenes.startSceneLoaded) {
            std::fprintf(stderr, "The start scene \"%s\" could not be loaded; the game ends\n",
                         contentPath(SceneManager::startSceneFile).c_str());
            e.startFailed = true;
        }
    };
    return s;
}

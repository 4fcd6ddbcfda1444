// Definitions of the editor test fixture.
#include "editor_fixture.h"

#include <rttr/registration>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/app_state.h"
#include "app/init_ecs.h"
#include "editor/gizmo.h"
#include "game/camera_controller.h"
#include "game/register_scripts.h"
#include "input/game_picture.h"
#include "input/key_presses.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"
#include "render/texture_registry.h"
#include "support/temp_folder.h"

// Static counter shared by every test in the process.
int InspectorTestScript::saves = 0;

// Registers four InspectorTestScript fields with RTTR so they can be found by name at run time.
RTTR_REGISTRATION {
    rttr::registration::class_<InspectorTestScript>("InspectorTestScript")
        .property("count", &InspectorTestScript::count)
        .property("speed", &InspectorTestScript::speed)
        .property("armed", &InspectorTestScript::armed)
        .property("values", &InspectorTestScript::values);
}

namespace {

// The static flag makes later SetUp calls skip this work. It is set before the calls, so a
// registration that throws is not retried.
void registerStoreOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEcsComponents(ecs);
    registerGameScripts();
    ecs.RegisterScript<InspectorTestScript>("InspectorTestScript");
}

}  // namespace

// Each test runs in a fresh temporary folder with bin/content inside it. The folder becomes the
// working directory, so relative paths such as test.json resolve inside it. The previous directory
// is saved first so TearDown can return to it.
void EditorTest::SetUp() {
    registerStoreOnce();
    resetProcessState();
    previousDirectory = std::filesystem::current_path().string();
    workDirectory = support::makeTempFolder("editor_test_").string();
    ASSERT_FALSE(workDirectory.empty());
    std::filesystem::create_directories(std::filesystem::path(workDirectory) / "bin" / "content");
    std::filesystem::current_path(workDirectory);

    context = support::GuiDriver::makeContext();
    setGamePicture({0.0f, 0.0f, 1280.0f, 720.0f});  // the game's picture fills the display
    // The Editor is built with no engine.
    editor = std::make_unique<Editor>(static_cast<Engine*>(nullptr), nullptr);
    editor->sceneFile = "test.json";
    moveMouse(ImVec2(1.0f, 700.0f));
}

// Texture names are restored only if useShippedContent saved them. The working directory goes back
// before the folder that was current until then is removed.
void EditorTest::TearDown() {
    if (savedTextureNames) getRenderer().textureIDs = *savedTextureNames;
    ImGui::DestroyContext(context);
    editor.reset();
    resetProcessState();
    std::filesystem::current_path(previousDirectory);
    support::removeFolder(workDirectory);
}

// Copies the source tree's content into the work folder. The renderer's texture names are saved on
// the first call only. The map is then rebuilt as name → position in the batch file, so the third
// listed name gets 2.
void EditorTest::useShippedContent() {
    std::filesystem::copy(std::filesystem::path(TB_SOURCE_DIR) / "bin" / "content", "bin/content",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    if (!savedTextureNames) savedTextureNames = getRenderer().textureIDs;
    auto& names = getRenderer().textureIDs;
    names.clear();
    const std::vector<std::string> order = batchOrder("bin/content/textures/texturebatch.json");
    for (size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
    editor->skipPrefabReload = false;
}

void EditorTest::frame() { editor->runFrame(); }

void EditorTest::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

unsigned EditorTest::makeEntity(const std::string& name, Vector2D position, Vector2D size) {
    const unsigned id = ecs.createEntity(name);
    ecs.AddComponent<Transform>(id, position, size, 0);
    return id;
}

// The cast assumes getScript returns the CameraController that addScript attached.
void EditorTest::makeGameCamera(float zoom, Vector2D position) {
    const unsigned holder = ecs.createEntity("camera");
    ecs.AddComponent<NativeScriptComponent>(holder);
    ecs.addScript(holder, "CameraController");
    auto* script = static_cast<CameraController*>(
        ecs.GetComponent<NativeScriptComponent>(holder)->getScript("CameraController"));
    script->camera = new Camera;  // the script owns and frees it
    script->camera->zoom = zoom;
    script->camera->position = position;
}


// The menu test world: registration once per process, a clean store, input
// tables and scene manager per test, and the engine's frame order.
#include "menu_world.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>

#include "app/init_ecs.h"
#include "game/register_scripts.h"
#include "game/save_folder.h"
#include "game/scene_manager.h"
#include "input/input_hooks.h"
#include "input/key_state.h"
#include "platform/rumble_backend.h"
#include "platform/window_state.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"

namespace {

// Texture names with fixed indices; index 0 is the fallback for unknown names.
const char* const kTextures[] = {
    "missing", "white", "OrvantSplash2024", "Fmod", "TamselLogo", "menuBG", "title",
    "OrvantGameCreditsPart1", "OrvantGameCreditsPart2", "OrvantGameCreditsPart3",
    "OrvantGameCreditsPart4", "OrvantGameCreditsPart5", "controlsPicture", "MountainCard", "zhtCard",
    "PyramidCard", "MountainBG", "zhtBG", "PyramidBG", "lsBoxOutline", "pausePanel", "buttonPlate",
    "cursorFrame", "confirmCursor", "panel", "checkbox", "cardBG", "divider", "readyImage", "goldPodium",
    "silverPodium", "bronzePodium", "crown", "player1", "player2", "player3", "player4"};

RecordingRumbleBackend motors;

void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEcsComponents(ecs);
    registerGameScripts();
    registerEcsSystems(getRenderer());
}

void emptyStore() {
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
    ecs.prefabEntities.clear();
}

void resetSceneManager(std::shared_ptr<Editor> editor, std::vector<std::string>& loads) {
    SceneManager& scenes = *getSceneManager();
    scenes.requestedScene.clear();
    scenes.currentScene.clear();
    scenes.previousScene.clear();
    scenes.levelName.clear();
    scenes.clearStashes();
    scenes.playerCount = 0;
    scenes.forfeitCandidate = 0;
    scenes.forfeitingPlayer = -1;
    scenes.menuMusicChannel = -1;
    scenes.editor = editor;
    scenes.hooks = SceneHooks{};
    scenes.hooks.loadScene = [&loads](const std::string& file, std::shared_ptr<EditorRecord> owner) {
        loads.push_back(file);
        return loadScene(file, owner.get());
    };
}

}  // namespace

void MenuWorld::SetUp() {
    registerOnce();
    emptyStore();
    resetInputTables();
    setGamepadSource(&pads);
    setRumbleBackend(&motors);
    setRequiredInputDevices(4);
    InputHooks hooks;
    hooks.currentScene = [] { return getSceneManager()->currentScene; };
    hooks.requestScene = [](const std::string& name) { getSceneManager()->requestScene(name); };
    setInputHooks(hooks);
    getWindow().fixedTimeStep = 1.0f / 60.0f;

    auto& names = getRenderer().textureIDs;
    names.clear();
    for (uint32_t i = 0; i < sizeof(kTextures) / sizeof(kTextures[0]); ++i) names[kTextures[i]] = i;

    // No sound assets: plays are recorded, nothing is heard.
    audio = std::make_unique<AudioManager>(nullptr, SoundOutput::Silent);
    audio->onPlay = [this](const std::string& name, int group, bool loop, float pitch, float volume) {
        plays.push_back({name, group, loop, pitch, volume});
    };
    audioManager = audio.get();

    editor = std::make_shared<Editor>(nullptr, &getRenderer());
    resetSceneManager(editor, loads);
    std::srand(1234);

    // Settings files go to a folder of this test, never beside the test binary.
    std::string pattern = (std::filesystem::temp_directory_path() / "menu_world_XXXXXX").string();
    saveDir = std::string(mkdtemp(pattern.data())) + "/";
    setSaveFolderOverride(saveDir);
}

void MenuWorld::TearDown() {
    emptyStore();
    getSceneManager()->hooks = SceneHooks{};
    getSceneManager()->editor.reset();
    getSceneManager()->clearStashes();
    audioManager = nullptr;
    audio.reset();
    setInputHooks(InputHooks{});
    setGamepadSource(nullptr);
    setRumbleBackend(nullptr);
    resetInputTables();
    getRenderer().textureIDs.clear();
    setSaveFolderOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(saveDir, ignored);
}

void MenuWorld::frame(int steps) {
    const float step = 1.0f / 60.0f;
    ecs.RunSystems(255, step * static_cast<float>(steps));
    pollGamepads();
    for (int i = 0; i < steps; ++i) {
        advanceInputStep(i == 0);
        ecs.RunFixedUpdate(step);
    }
    if (steps > 0) mergeInputSteps();
    ecs.RunSystems(0, step * static_cast<float>(steps));
    ecs.RunSystems(1, step * static_cast<float>(steps));
    getRenderer().textQueue.clear();
    ecs.flushDestroyQueue();
    getSceneManager()->update();
    if (steps > 0) clearInputPresses();
    for (int j : padsToRelease) {
        for (unsigned char& b : pads.pads[j].reading.buttons) b = 0;
    }
    padsToRelease.clear();
}

void MenuWorld::tap(int key) {
    keyCallback(nullptr, key, 0, GLFW_PRESS, 0);
    keyCallback(nullptr, key, 0, GLFW_RELEASE, 0);
}

void MenuWorld::hold(int key) { keyCallback(nullptr, key, 0, GLFW_PRESS, 0); }

void MenuWorld::release(int key) { keyCallback(nullptr, key, 0, GLFW_RELEASE, 0); }

void MenuWorld::click(int button) {
    mouseButtonCallback(nullptr, button, GLFW_PRESS, 0);
    mouseButtonCallback(nullptr, button, GLFW_RELEASE, 0);
}

void MenuWorld::plugPad(int j) {
    pads.plugIn(j);
    joystickCallback(j, GLFW_CONNECTED);
}

void MenuWorld::unplugPad(int j) {
    pads.pullOut(j);
    joystickCallback(j, GLFW_DISCONNECTED);
}

void MenuWorld::tapPad(int j, int button) {
    pads.pads[j].reading.buttons[button] = 1;
    padsToRelease.push_back(j);
}

void MenuWorld::stick(int j, float x, float y) {
    pads.pads[j].reading.axes[0] = x;
    pads.pads[j].reading.axes[1] = -y;   // the device reports y downwards
}

void MenuWorld::clearStore() { emptyStore(); }

void MenuWorld::load(const std::string& file, const std::string& scene) {
    ASSERT_TRUE(loadScene(file, editor.get())) << file;
    getSceneManager()->currentScene = scene;
}

unsigned MenuWorld::named(const std::string& name) {
    const int id = ecs.findEntityByName(name);
    EXPECT_NE(id, -1) << name;
    return static_cast<unsigned>(id);
}

std::vector<std::string> MenuWorld::soundNames() const {
    std::vector<std::string> names;
    for (const PlayRecord& p : plays) names.push_back(p.name);
    return names;
}

int MenuWorld::count(const std::string& sound) const {
    int n = 0;
    for (const PlayRecord& p : plays) n += p.name == sound ? 1 : 0;
    return n;
}

unsigned MenuWorld::texture(const std::string& name) const { return getRenderer().getTextureID(name); }

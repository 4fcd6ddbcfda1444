// The test world's set-up and tear-down, its frame and its input feeding.
#include "game/test_world.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_state.h"
#include "app/engine.h"
#include "app/frame_steps.h"
#include "app/init_ecs.h"
#include "app/service_wiring.h"
#include "app/window.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "game/level_start.h"
#include "game/save_folder.h"
#include "game/scene_manager.h"
#include "input/game_picture.h"
#include "input/key_presses.h"
#include "input/mouse_world.h"
#include "platform/window_record.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_registry.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The texture names of the real batch, index = place in the batch, as the
// renderer's registry numbers them; no texture is loaded.
void nameTextures() {
    // Clearing first drops any name another fixture added, so afterwards the map holds exactly the
    // batch's names, numbered 0, 1, 2 … in the order batchOrder returns them.
    auto& ids = getRenderer().textureIDs;
    ids.clear();
    const std::vector<std::string> order = batchOrder("./bin/content/textures/texturebatch.json");
    for (size_t i = 0; i < order.size(); ++i) ids.emplace(order[i], static_cast<uint32_t>(i));
}

// What the start-up builds once per process: the store's registrations, the
// asset library with the real sound and particle batches, and the silent
// sound player the sound assets are made through.
struct ProcessWorld {
    // Held by shared pointer because each test's SetUp hands the same library to the scene manager
    // through setOwners.
    std::shared_ptr<AssetLibrary> library = std::make_shared<AssetLibrary>();
    std::unique_ptr<AudioManager> audio;

    // The default sound maker and the texture lookup are set before the two loadBatch calls, so
    // those loads already have them.
    ProcessWorld() {
        initEcs(getRenderer());
        nameTextures();
        audio = std::make_unique<AudioManager>(library.get(), SoundOutput::Silent);
        // The global points at the process's own manager; SetUp points it there again for every
        // test.
        audioManager = audio.get();
        library->setDefaultMaker(ASSET_SOUND, makeDefaultSound);
        library->setTextureLookup([](const std::string& name) { return getRenderer().getTextureID(name); });
        library->loadBatch(ASSET_SOUND, "bin/content/audio/audiobatch.json");
        library->loadBatch(ASSET_PARTICLEPROPS, "bin/content/particles/particlebatch.json");
    }
};

// A function-local static, so the world is built on the first call only and then shared by every
// test of the process.
ProcessWorld& processWorld() {
    static ProcessWorld world;
    return world;
}

// Each channel is stopped before the map is cleared, so no sound goes on playing without an entry.
// The observer is dropped because a test's onPlay captures that test's fixture.
void resetAudio(AudioManager& audio) {
    for (auto& [id, info] : audio.channels) info.channel.stop();
    audio.channels.clear();
    audio.groups.clear();
    audio.musicVolume = 1.0f;
    audio.sfxVolume = 1.0f;
    audio.masterVolume = 1.0f;
    audio.listenerPosition = Vector2D(0.0f, 0.0f);
    audio.playCounter = 0;
    audio.onPlay = nullptr;
}

// A new temporary folder's path ending with '/'; empty when none was made.
std::string makeTempFolder(const char* prefix) {
    // An empty path from the support helper stays an empty string, which the callers' ASSERT_FALSE
    // catches; the trailing '/' lets callers append "bin/content" by plain concatenation.
    const fs::path folder = support::makeTempFolder(prefix);
    return folder.empty() ? std::string() : folder.string() + "/";
}

}  // namespace

void TestWorld::SetUp() {
    // Recorded before anything can change the working folder, so TearDown can return here from a
    // test's own content folder.
    repositoryFolder = fs::current_path().string();
    // An ASSERT in a void function returns from SetUp at once, so nothing below runs outside the
    // repository root.
    ASSERT_TRUE(fs::exists("bin/content/textures/texturebatch.json"))
        << "the test world runs in the repository root, not " << repositoryFolder;
    ProcessWorld& process = processWorld();
    resetProcessState();
    nameTextures();  // again: a fixture of another kind may have changed them

    setGamePhysicsWorld(&physics);
    resetInputTables();
    // Must come after resetInputTables so that the 1280 x 720 picture is set on the clean tables.
    useWindowSize(1280, 720);
    setGamepadSource(&pads);
    setRumbleBackend(&motors);
    wireInputHooks();

    // A fresh post-processor for each test; the renderer only keeps a raw pointer to it, and the
    // fixture owns it.
    post = std::make_unique<PostProcessor>();
    OpenGLRenderer& renderer = getRenderer();
    renderer.setCamera(Camera{});
    renderer.postProcessor = post.get();
    setParticleAssetLibrary(process.library.get());
    audioManager = process.audio.get();
    resetAudio(*audioManager);
    // The observer captures this fixture; TearDown's resetAudio clears it again before the fixture
    // is gone.
    audioManager->onPlay = [this](const std::string& name, int group, bool loop, float pitch, float volume) {
        plays.push_back(SoundPlay{name, group, loop, pitch, volume});
    };
    // Sounds play on by the world's clock, not the wall clock: a slow
    // machine's frames then hear as much of a sound as a fast one's.
    audioManager->system->setClock([this] { return now; });

    editor = std::make_shared<Editor>(nullptr, &getRenderer());
    SceneManager& scenes = *getSceneManager();
    scenes.setOwners(process.library, editor);
    wireSceneManager(scenes, editor);
    // The lambda holds the scene manager by reference; seed is a static constant, so it needs no
    // capture.
    scenes.hooks.startLevel = [&scenes] { return startLevel(scenes, seed); };

    saveFolder = makeTempFolder("tb_save_");
    ASSERT_FALSE(saveFolder.empty());
    setSaveFolderOverride(saveFolder);
    std::srand(seed);
    forbidEngine(true);
}

void TestWorld::TearDown() {
    // Takes any standard output that a test captured but never took.
    output.take();
    resetProcessState();
    AudioManager& audio = *processWorld().audio;
    resetAudio(audio);
    // Cleared because the clock lambda set in SetUp reads this fixture's now.
    audio.system->setClock(nullptr);
    // ownFolder is set only by useOwnContent; the working folder must leave it before it can be
    // removed.
    if (!ownFolder.empty()) {
        std::error_code ignored;
        // The error_code overload does not throw, so the removal below still runs if the move back
        // fails.
        fs::current_path(repositoryFolder, ignored);
        support::removeFolder(ownFolder);
    }
    support::removeFolder(saveFolder);
}

void TestWorld::clearStore() { resetEcsState(); }

bool TestWorld::runFrame(double frameTime) {
    Window& window = getWindow();
    // Checked before now advances and before measureFrame, so a closed window leaves the world
    // clock and the frame clock untouched.
    if (window.closeRequested) return false;
    now += frameTime;
    OpenGLRenderer& renderer = getRenderer();
    renderer.clearFrame();
    // Reads the now advanced just above; the clock itself does the capping to 0.1 s.
    const float scaledDt = measureFrame(clock, window, now);
    // An unfocused window still counts as a frame that ran, but nothing is stepped, updated or
    // drawn.
    if (!window.focused) return true;
    const bool stepped = stepFrame(clock, window, physics, scaledDt, editor.get());
    updateFrame(renderer, editor.get(), scaledDt);
    if (editorVisible) drawEditor();
    finishFrame(stepped, editor.get());
    return true;
}

void TestWorld::runFrames(int count, double frameTime) {
    for (int i = 0; i < count; ++i) runFrame(frameTime);
}

// The callbacks get no window and scancode 0; only key, action and mods reach them.
void TestWorld::keyEvent(int key, int action, int mods) { keyCallback(nullptr, key, 0, action, mods); }

void TestWorld::tapKey(int key) {
    keyEvent(key, GLFW_PRESS);
    keyEvent(key, GLFW_RELEASE);
}

void TestWorld::holdKey(int key) { keyEvent(key, GLFW_PRESS); }

void TestWorld::releaseKey(int key) { keyEvent(key, GLFW_RELEASE); }

void TestWorld::mouseButtonEvent(int button, int action) { mouseButtonCallback(nullptr, button, action, 0); }

void TestWorld::moveMouse(double cursorX, double cursorY) { updateVirtualMouse(cursorX, cursorY, gamePicture()); }

void TestWorld::useWindowSize(int width, int height) {
    const Viewport letterbox = letterboxViewport(width, height);
    setGamePicture(pictureInWindow(letterbox.x, letterbox.y, letterbox.width, letterbox.height, width, height,
                                   width, height));
    if (ImGui::GetCurrentContext()) ImGui::GetIO().DisplaySize = ImVec2((float)width, (float)height);
}

void TestWorld::restPads() {
    for (support::FakeGamepads::Pad& pad : pads.pads) {
        pad.reading = GamepadReading{};
        // Axes 4 and 5 are the two set to -1, the resting value the header gives for the triggers.
        pad.reading.axes[4] = pad.reading.axes[5] = -1.0f;
    }
}

void TestWorld::switchScene(const std::string& name) {
    SceneManager& scenes = *getSceneManager();
    scenes.requestScene(name);
    // Calling update right after the request carries out the switch now instead of at the end of a
    // frame.
    scenes.update();
}

bool TestWorld::loadSceneFile(const std::string& file) { return loadScene(file, editor.get()); }

unsigned TestWorld::entityNamed(const std::string& name) {
    const int id = ecs.findEntityByName(name);
    // A negative id from findEntityByName means no entity of that name.
    return id < 0 ? NO_ENTITY : static_cast<unsigned>(id);
}

void TestWorld::useOwnContent() {
    // Calling it a second time keeps the folder already made and the files written into it.
    if (!ownFolder.empty()) return;
    ownFolder = makeTempFolder("tb_content_");
    ASSERT_FALSE(ownFolder.empty());
    fs::create_directories(ownFolder + "bin/content");
    // Relative paths such as bin/content/prefab.json now resolve inside the test's own folder.
    fs::current_path(ownFolder);
}

void TestWorld::writeContentFile(const std::string& name, const std::string& text) {
    ASSERT_FALSE(ownFolder.empty()) << "call useOwnContent() first: the repository's content is read-only";
    const fs::path path = fs::path(ownFolder) / "bin/content" / name;
    fs::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte; the temporary stream is flushed and closed at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

std::map<std::string, std::string> TestWorld::useCopyOfShippedContent() {
    std::map<std::string, std::string> shipped;
    // Read before useOwnContent moves the working folder, since that changes where "bin/content"
    // points; subfolders are not copied.
    for (const auto& entry : fs::directory_iterator("bin/content"))
        if (entry.is_regular_file()) shipped[entry.path().filename().string()] = support::readFile(entry.path());
    useOwnContent();
    for (const auto& [name, text] : shipped) writeContentFile(name, text);
    return shipped;
}

void TestWorld::captureStdout() { output.start(); }

std::string TestWorld::takeStdout() { return output.take(); }

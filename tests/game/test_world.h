// The test world: the fixture every game test runs in. It builds what the
// running program builds, without a window, GL or a sound device, and runs
// frames through the same frame steps as the engine.
//
// Usage: derive a fixture (or use TestWorld itself) and drive it.
//
//     class MenuTest : public TestWorld {};
//
//     TEST_F(MenuTest, SpaceChoosesTheHighlightedButton) {
//         switchScene("Menu");                  // the scene manager's own switch
//         tapKey(GLFW_KEY_SPACE);               // through the real key callback
//         runFrame(1.0 / 60.0);                 // one frame, one fixed step
//         EXPECT_EQ(plays.back().name, "UISelect");
//     }
//
// What each test gets, fresh:
//   - every folder's process-wide state as the program starts
//     (resetProcessState, again after the test): the global store emptied
//     (components, scripts and systems registered once per process, as the
//     start-up does);
//   - its own `physics` world, set as gamePhysicsWorld();
//   - clean input tables with `pads` (support::FakeGamepads) as the gamepad source,
//     `motors` (RecordingRumbleBackend) as the rumble back end and the input
//     hooks wired as the start-up wires them;
//   - the repository's real content read-only (working folder = repository
//     root): getRenderer().textureIDs filled from the texture batch (index =
//     place in the batch; no texture is loaded), the sound and particle
//     batches loaded for real. useOwnContent() moves the test into a
//     temporary folder of its own whose bin/content/ it fills with
//     writeContentFile (scenes, prefab.json), useCopyOfShippedContent()
//     into one holding a copy of the shipped scenes and prefab.json; the
//     batches stay the real ones;
//   - the renderer without GL, its camera at the default view: its quad,
//     sprite, line and text queues are plain data, emptied at the start of
//     each frame, so read them after it;
//     `post` is a default-constructed PostProcessor set as the renderer's;
//   - a silent AudioManager as the global `audioManager`; every play lands
//     in `plays` (name, group, loop, pitch, volume); its sounds play on by
//     the world's clock (`now`), so a frame hears frameTime of each sound
//     however long the machine took over it;
//   - `editor`, an Editor without engine, as getSceneManager()->editor;
//   - getSceneManager() reset, its hooks wired as at start-up; a level start
//     shuffles with `seed`, and srand(seed) runs before each test;
//   - the window record reset; saves (the options file) go to `saveFolder`,
//     a temporary folder of the test's own;
//   - getEngine() aborts with a diagnostic while the world exists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_clock.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "input/input_fixture.h"
#include "physics/physics_world.h"
#include "render/post_processor.h"
#include "support/output_capture.h"

// One play of the audio manager, as its play observer reports it.
struct SoundPlay {
    std::string name;
    int group = 0;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
};

class TestWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame through the engine's frame steps after `frameTime` seconds
    // of the world's clock (capped to 0.1 s by the clock, as in the game).
    // Returns false when the frame ended at once (a close request).
    bool runFrame(double frameTime);
    // `count` frames of `frameTime` each.
    void runFrames(int count, double frameTime);
    // The editor's part of a frame in which it is shown, where the engine
    // runs it: after the picture, before the destroy queue and the scene
    // switch. Nothing here; a fixture that drives the editor's GUI runs it.
    virtual void drawEditor() {}

    // Key and mouse events through the input callbacks (GLFW key codes and
    // actions); they count from the next frame on.
    void keyEvent(int key, int action, int mods = 0);
    void tapKey(int key);   // down and up before the next frame
    void holdKey(int key);
    void releaseKey(int key);
    void mouseButtonEvent(int button, int action);
    // The cursor at a point of the window (screen coordinates, y down),
    // mapped over the game's picture in it.
    void moveMouse(double cursorX, double cursorY);
    // The window is width x height (its framebuffer as many pixels): the
    // game's picture is its centred 16:9 letterbox, and a GUI context, when
    // there is one, gets the window as its display. A new world's window is
    // 1280 x 720, the picture filling it.
    void useWindowSize(int width, int height);
    // Every fake pad at rest: sticks centred, buttons up, triggers at -1.
    void restPads();

    // Destroys every entity and forgets the groups and templates, as
    // between tests.
    static void clearStore();

    // Requests a scene and carries the switch out now.
    void switchScene(const std::string& name);
    // Loads a scene file on top of the store, recorded in the editor.
    bool loadSceneFile(const std::string& file);
    // The first live entity of that name (NO_ENTITY when there is none).
    unsigned entityNamed(const std::string& name);
    // The script registered under `name` on the entity, as T.
    template <class T>
    T* script(unsigned entity, const std::string& name) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity);
        return scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
    }

    // Moves the test into a temporary folder with an empty bin/content/.
    void useOwnContent();
    // Writes bin/content/<name> of the test's own content folder.
    void writeContentFile(const std::string& name, const std::string& text);
    // Moves the test into a content folder of its own holding a copy of every
    // file at the top of the repository's bin/content/ (the scene files and
    // prefab.json); returns their names and texts.
    std::map<std::string, std::string> useCopyOfShippedContent();

    // Standard output from now until takeStdout().
    void captureStdout();
    std::string takeStdout();

    static constexpr uint32_t seed = 20261214;

    PhysicsWorld physics;
    support::FakeGamepads pads;
    RecordingRumbleBackend motors;
    std::shared_ptr<Editor> editor;
    std::unique_ptr<PostProcessor> post;
    std::vector<SoundPlay> plays;
    FrameClock clock;
    double now = 0.0;
    std::string saveFolder;  // ends with '/'

private:
    std::string repositoryFolder;
    std::string ownFolder;
    support::StdoutCapture output;
};

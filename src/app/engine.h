// The Engine: the root object of the running program. Its constructor is the
// start-up sequence, `runFrame` one iteration of the main loop, `shutdown`
// releases GL resources after the last frame. It exists once, behind
// `getEngine`; gameplay reaches the physics world, the editor and the asset
// library through it. Nothing the start-up runs may call `getEngine`: the
// parts it needs are handed over as arguments.
#pragma once

#include <functional>
#include <memory>

#include "app/frame_clock.h"

class Editor;
class PhysicsWorld;
class AssetLibrary;
class Engine;

// The start-up steps after the shared parts exist, in the order they run.
// The real steps touch the window, GL, the sound device and the content
// files; tests give their own.
struct EngineStartup {
    std::function<void(Engine&)> createAudio;
    std::function<void(Engine&)> initRenderer;   // GL objects, shaders, texture batch
    std::function<void(Engine&)> installInput;   // input callbacks and the cursor
    std::function<void(Engine&)> loadBatches;    // sounds, then particle presets
    std::function<void(Engine&)> initEcs;        // components, scripts, systems
    std::function<void(Engine&)> initEditor;     // GUI context and back ends
    std::function<void(Engine&)> loadPrefabs;
    std::function<void(Engine&)> startScene;     // scene manager owners, splash scene
};

// The steps of the running program.
EngineStartup realStartup();

class Engine {
public:
    explicit Engine(const EngineStartup& startup = realStartup());
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void runFrame();
    void shutdown();
    // Clears the window, draws what the frame's systems queued (through the
    // post-processor while it is enabled), then the editor; no swap. Part of
    // runFrame, open for tests that read the picture back.
    void drawFrame();

    std::shared_ptr<Editor> editor;
    std::shared_ptr<PhysicsWorld> physicsWorld;
    std::shared_ptr<AssetLibrary> assetLibrary;

    FrameClock clock;
    // Set by a start-up step when nothing could ever be shown (the renderer
    // cannot draw, the start scene could not be loaded): the steps after it
    // do not run, and the program ends with a failure code.
    bool startFailed = false;
};

Engine& getEngine();

// How many times `getEngine` was called while an Engine was being built (the
// start-up must never do that).
int engineAccessDuringStartup();

// While set, `getEngine` prints a diagnostic and aborts: the test world sets
// it, so game code that reaches for the engine fails at once.
void forbidEngine(bool forbidden);

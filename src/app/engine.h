// The Engine: the root object of the running program. Its constructor is the
// start-up sequence, `runFrame` one iteration of the main loop, `shutdown`
// releases GL resources after the last frame. It exists once, behind
// `getEngine`; gameplay reaches the physics world, the editor and the asset
// library through it.
#pragma once

#include <memory>

#include "app/frame_clock.h"

class Editor;
class PhysicsWorld;
class AssetLibrary;

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void runFrame();
    void shutdown();

    std::shared_ptr<Editor> editor;
    std::shared_ptr<PhysicsWorld> physicsWorld;
    std::shared_ptr<AssetLibrary> assetLibrary;
    bool postProcessingEnabled = true;

    FrameClock clock;

private:
    void runFixedSteps();
};

Engine& getEngine();

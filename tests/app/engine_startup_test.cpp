// The start-up sequence with recording stand-ins: the steps run once each, in
// order, after the shared parts exist, and none of them reaches getEngine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine.h"
#include "assets/asset_library.h"
#include "editor/editor.h"
#include "input/player_slots.h"
#include "physics/physics_world.h"
#include "render/opengl_renderer.h"

namespace {

TEST(EngineStartup, RunsEveryStepOnceInOrderWithTheSharedPartsMade) {
    std::vector<std::string> log;
    auto record = [&log](const char* name) {
        return [&log, name](Engine& engine) {
            // Every step finds the parts the first steps made.
            EXPECT_TRUE(engine.editor);
            EXPECT_TRUE(engine.physicsWorld);
            EXPECT_TRUE(engine.assetLibrary);
            log.push_back(name);
        };
    };
    EngineStartup startup;
    startup.createAudio = record("audio");
    startup.initRenderer = record("renderer");
    startup.installInput = record("input");
    startup.loadBatches = record("batches");
    startup.initEcs = record("ecs");
    startup.initEditor = record("editor");
    startup.loadPrefabs = record("prefabs");
    startup.startScene = record("scene");

    Engine engine(startup);
    const std::vector<std::string> expectedAll = {"audio",  "renderer", "input",   "batches",
                                                  "ecs",    "editor",   "prefabs", "scene"};
    EXPECT_EQ(log, expectedAll);
    EXPECT_TRUE(getRenderer().postProcessingEnabled);
    EXPECT_EQ(engine.editor->engine, &engine);
    EXPECT_EQ(engine.assetLibrary->engine, &engine);
    EXPECT_GE(engine.physicsWorld->leafNodes.capacity(), 1000u);
    EXPECT_GE(engine.physicsWorld->candidates.capacity(), 1000u);
    EXPECT_EQ(requiredInputDevices, 4);
    EXPECT_EQ(engineAccessDuringStartup(), 0);
}

}  // namespace

// The start-up sequence with recording stand-ins: the steps run once each, in
// order, after the shared parts exist, and none of them reaches getEngine; a
// step that finds nothing could ever be shown stops the ones after it.
#include <gtest/gtest.h>

#include <functional>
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
    EXPECT_EQ(requiredInputDevices, kPlayerSlots);
    EXPECT_EQ(engineAccessDuringStartup(), 0);
}

// A renderer that cannot draw stops the start before the input, the batches
// and the rest print or load anything; so does each step that fails.
TEST(EngineStartup, AStepThatFailsTheStartStopsTheStepsAfterIt) {
    const std::vector<std::string> names = {"audio", "renderer", "input", "batches", "ecs", "editor", "prefabs", "scene"};
    for (size_t failing = 0; failing < names.size(); ++failing) {
        SCOPED_TRACE(names[failing]);
        std::vector<std::string> log;
        std::vector<std::function<void(Engine&)>> steps;
        for (size_t i = 0; i < names.size(); ++i)
            steps.push_back([&log, &names, i, failing](Engine& engine) {
                log.push_back(names[i]);
                if (i == failing) engine.startFailed = true;
            });
        EngineStartup startup;
        std::function<void(Engine&)>* const members[] = {
            &startup.createAudio, &startup.initRenderer, &startup.installInput,
            &startup.loadBatches, &startup.initEcs, &startup.initEditor, &startup.loadPrefabs, &startup.startScene};
        for (size_t i = 0; i < names.size(); ++i) *members[i] = steps[i];
        Engine engine(startup);
        EXPECT_TRUE(engine.startFailed);
        EXPECT_EQ(log, std::vector<std::string>(names.begin(), names.begin() + long(failing) + 1));
    }
}

}  // namespace

// Shared set-up of the spawner, pickup and mechanism tests: a store with the
// game's registrations, an editor record holding a test's own prefab file,
// texture names, and frames run the way the engine runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "physics/physics_world.h"

class SpawnWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the prefab file of this test and loads it into the editor record.
    void usePrefabs(const std::string& json);
    // Loads a scene text into the world, as a level file would be.
    void loadSceneText(const std::string& json);
    // Runs `count` frames of `dt` seconds: start pass, fixed steps, per-frame
    // hooks, then the destroy queue.
    void frames(int count, float dt = 1.0f / 60.0f);

    int liveCount() const;
    unsigned named(const std::string& name) const;
    template <class T>
    T* scriptOn(unsigned entity, const char* name) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity);
        return scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
    }

    std::shared_ptr<Editor> editor;
    PhysicsWorld physics;
    std::vector<std::string> sounds;  // sound names played, in order
    std::vector<int> soundGroups;     // their groups
    std::unique_ptr<AudioManager> audio;

private:
    std::string previousDirectory;
    std::string workDirectory;
    float accumulator = 0.0f;
};

// Live particles of the entity's emitter (0 without one).
int activeParticles(unsigned entity);

// Prefab file texts: the members the game clones, in the file format.
namespace prefab_text {
std::string player();
std::string box();
std::string explodyBox();
std::string powerups();
// A whole prefab file of the given members (each a `"Name": {...}` pair).
std::string file(std::initializer_list<std::string> members);
}  // namespace prefab_text

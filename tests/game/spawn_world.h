// The spawner, pickup and mechanism tests' view of the test world: a content
// folder of the test's own for its prefab file and scenes, the sounds played
// as two plain lists, and prefab texts in the file format.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/test_world.h"

class SpawnWorldTest : public TestWorld {
protected:
    // The world with a content folder of the test's own.
    void SetUp() override;

    // Writes the prefab file of this test and loads it into the editor record,
    // which then asks no player prefabs of it.
    void usePrefabs(const std::string& json);
    // Loads a scene text into the world, as a level file would be.
    void loadSceneText(const std::string& json);
    // Runs `count` frames of `dt` seconds through the world's frame steps.
    void frames(int count, float dt = 1.0f / 60.0f);

    int liveCount() const;
    unsigned named(const std::string& name) { return entityNamed(name); }
    template <class T>
    T* scriptOn(unsigned entity, const char* name) {
        return script<T>(entity, name);
    }

    std::vector<std::string> sounds;  // sound names played, in order
    std::vector<int> soundGroups;     // their groups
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

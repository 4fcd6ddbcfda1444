// A small world for the menu screen tests: the store registered once and
// emptied between tests, fake gamepads, a silent audio manager whose plays are
// recorded, texture names with fixed indices, the scene manager loading the
// repository's scene files, and frames run in the engine's order without a
// window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/asset_library.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "input/gamepad_source.h"
#include "input/player_slots.h"
#include "input/input_fixture.h"

struct PlayRecord {
    std::string name;
    int group = 0;
    bool loop = false;
    float pitch = 0.0f;
    float volume = 0.0f;
};

class MenuWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of `steps` fixed steps of 1/60 s (frame time steps / 60).
    void frame(int steps = 1);
    void frames(int count, int steps = 1) {
        for (int i = 0; i < count; ++i) frame(steps);
    }
    // Key presses and releases before the next frame (a tap is seen once).
    void tap(int key);
    void hold(int key);
    void release(int key);
    void click(int button);
    // Gamepad j: plugged in (with a player slot), buttons and left stick.
    void plugPad(int j);
    void unplugPad(int j);
    void tapPad(int j, int button);
    void stick(int j, float x, float y);   // y up

    // Destroys every entity.
    void clearStore();
    // Loads a scene file of bin/content/ as the current scene `name`.
    void load(const std::string& file, const std::string& scene);
    unsigned named(const std::string& name);
    template <class S>
    S* script(const std::string& entity, const char* scriptName) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(named(entity));
        return scripts ? dynamic_cast<S*>(scripts->getScript(scriptName)) : nullptr;
    }
    std::vector<std::string> soundNames() const;
    int count(const std::string& sound) const;
    unsigned texture(const std::string& name) const;
    // The save folder of this test (ends with a slash), removed afterwards.
    const std::string& saveFolder() const { return saveDir; }

    FakeGamepads pads;
    std::vector<PlayRecord> plays;
    std::unique_ptr<AudioManager> audio;
    std::shared_ptr<Editor> editor;
    std::vector<std::string> loads;
    std::vector<int> padsToRelease;
    std::string saveDir;
};

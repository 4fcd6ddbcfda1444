// The menu screen tests' view of the test world: frames counted in fixed
// steps, taps of keys, buttons and gamepads, the scene files read for a
// switch recorded in `loads`, the scene manager's other hooks left unset (no menu music, no
// options applied on a switch), and lookups by entity name. Everything else
// (the store, input, the silent sound with its recorded `plays`, the save
// folder) is the test world's own.
#pragma once

#include <string>
#include <vector>

#include "game/test_world.h"

// A play as the test world records it.
using PlayRecord = SoundPlay;

class MenuWorld : public TestWorld {
protected:
    void SetUp() override;

    // One frame of `steps` fixed steps of 1/60 s (frame time steps / 60).
    void frame(int steps = 1);
    void frames(int count, int steps = 1) {
        for (int i = 0; i < count; ++i) frame(steps);
    }
    // Key presses and releases before the next frame (a tap is seen once).
    void tap(int key) { tapKey(key); }
    void hold(int key) { holdKey(key); }
    void release(int key) { releaseKey(key); }
    void click(int button);
    // Gamepad j: plugged in (with a player slot), buttons and left stick.
    void plugPad(int j);
    void unplugPad(int j);
    void tapPad(int j, int button);
    void stick(int j, float x, float y);   // y up

    // Loads a scene file of bin/content/ as the current scene `name`.
    void load(const std::string& file, const std::string& scene);
    unsigned named(const std::string& name);
    template <class S>
    S* script(const std::string& entity, const char* scriptName) {
        return TestWorld::script<S>(named(entity), scriptName);
    }
    std::vector<std::string> soundNames() const;
    int count(const std::string& sound) const;
    unsigned texture(const std::string& name) const;
    // The save folder of this test (ends with a slash), removed afterwards.
    const std::string& saveFolder() const { return TestWorld::saveFolder; }

    std::vector<std::string> loads;
    std::vector<int> padsToRelease;
};

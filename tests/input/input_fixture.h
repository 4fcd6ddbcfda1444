// A fixture for the input tests: clean tables, a gamepad source the test plays,
// a recording rumble back end, and scene hooks the test controls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/window_record.h"
#include "input/gamepad_source.h"
#include "input/input_hooks.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "platform/rumble_backend.h"
#include "support/fake_gamepads.h"

// Every key, mouse-button and gamepad record up and every player slot played
// with keyboard and mouse, as setRequiredInputDevices leaves them with no
// gamepad (the program's own tables read 0 until then).
inline void resetInputTables() {
    for (KeyState& s : keyStates) s = KeyState{};
    for (KeyState& s : mouseButtonStates) s = KeyState{};
    for (auto& row : gamepadStates)
        for (KeyState& s : row) s = KeyState{};
    for (int i = 0; i < maxPlayerSlots; ++i) {
        playerJoystick[i] = -1;
        joystickPlayer[i] = -1;
        rumbleTimers[i] = 0.0f;
    }
    freePlayerSlots.clear();
    requiredInputDevices = 0;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        resetInputTables();
        setGamepadSource(&pads);
        setRumbleBackend(&motors);
        InputHooks hooks;
        hooks.currentScene = [this] { return scene; };
        hooks.requestScene = [this](const std::string& name) { requests.push_back(name); };
        hooks.editorVisible = &editorVisible;
        setInputHooks(hooks);
    }
    void TearDown() override { resetProcessState(); }

    static void resetInputTables() { ::resetInputTables(); }

    // One frame as the engine runs it: the gamepad poll, `steps` fixed steps
    // with the roll-over, the merge, a per-frame look, and the clear.
    struct FrameView {
        std::vector<std::pair<bool, bool>> steps;  // pressed, pressedLastStep seen by each step
        bool pressedAfterLoop = false;
        bool pressedAfterFrame = false;
    };
    FrameView runFrame(const KeyState& watched, int steps) {
        FrameView view;
        pollGamepads();
        for (int i = 0; i < steps; ++i) {
            advanceInputStep(i == 0);
            view.steps.push_back({watched.pressed, watched.pressedLastStep});
        }
        if (steps > 0) mergeInputSteps();
        view.pressedAfterLoop = watched.pressed;
        if (steps > 0) clearInputPresses();
        view.pressedAfterFrame = watched.pressed;
        return view;
    }

    support::FakeGamepads pads;
    RecordingRumbleBackend motors;
    std::string scene = "Menu";
    std::vector<std::string> requests;
    bool editorVisible = false;
};

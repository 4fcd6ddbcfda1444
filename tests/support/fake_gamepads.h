// The gamepad source the tests play: sixteen joystick slots, each absent,
// present without a gamepad mapping, or a gamepad whose reading the test
// sets. Installed with setGamepadSource(&pads) and removed with
// setGamepadSource(nullptr) before it ends.
#pragma once

#include "input/gamepad_source.h"

namespace support {

class FakeGamepads final : public GamepadSource {
public:
    struct Pad {
        bool present = false;
        bool gamepad = false;
        GamepadReading reading;
    };
    Pad pads[16];

    bool isPresent(int j) override;
    bool isGamepad(int j) override;
    // The pad's reading; false, with `out` untouched, for no gamepad.
    bool readGamepad(int j, GamepadReading& out) override;

    // Joystick j present (a gamepad unless `gamepad` is false), every button
    // up and every axis at 0.
    void plugIn(int j, bool gamepad = true);
    void pullOut(int j);
    // Gamepads 0 .. count - 1 as a player leaves them: every button up, the
    // sticks centred and the triggers let go (-1, as GLFW reads them).
    void plugInAtRest(int count);
};

}  // namespace support

// Where gamepads are read from: by default GLFW's joystick and gamepad state
// (its built-in mapping database); tests install a source of their own to play
// a gamepad. A source answers for joystick ids 0..15 only.
#pragma once

constexpr int gamepadAxisCount = 6;  // left x, left y (down +), right x, right y, left trigger, right trigger

struct GamepadReading {
    unsigned char buttons[15] = {};  // GLFW gamepad buttons, 1 = pressed
    float axes[gamepadAxisCount] = {};
};

class GamepadSource {
public:
    virtual ~GamepadSource() = default;
    virtual bool isPresent(int joystick) = 0;
    // Present and known to GLFW's gamepad mappings.
    virtual bool isGamepad(int joystick) = 0;
    // False when the joystick is absent or has no gamepad mapping.
    virtual bool readGamepad(int joystick, GamepadReading& out) = 0;
};

// The source in use; GLFW's unless a test installed another.
GamepadSource& getGamepadSource();
// Installs `source` (not owned); nullptr restores GLFW's.
void setGamepadSource(GamepadSource* source);

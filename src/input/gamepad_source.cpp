// GLFW as the gamepad source, and the switch to a source a test installs.
#include "input/gamepad_source.h"

#include <GLFW/glfw3.h>

#include <cassert>

#include "input/input_state.h"

namespace {
class GlfwGamepadSource final : public GamepadSource {
public:
    bool isPresent(int joystick) override { return glfwJoystickPresent(joystick) == GLFW_TRUE; }
    bool isGamepad(int joystick) override { return glfwJoystickIsGamepad(joystick) == GLFW_TRUE; }
    bool readGamepad(int joystick, GamepadReading& out) override {
        GLFWgamepadstate state;
        // On failure out is left untouched; readPad clears it.
        if (glfwGetGamepadState(joystick, &state) != GLFW_TRUE) return false;
        // Each of the 15 buttons becomes 1 when pressed and 0 otherwise.
        for (int b = 0; b < 15; ++b) out.buttons[b] = state.buttons[b] == GLFW_PRESS ? 1 : 0;
        for (int a = 0; a < gamepadAxisCount; ++a) out.axes[a] = state.axes[a];
        return true;
    }
};

}  // namespace

GamepadSource& getGamepadSource() {
    // Built on the first call and kept for the rest of the program.
    static GlfwGamepadSource glfwSource;
    // A source installed through setGamepadSource is used instead of GLFW's until null is
    // installed again.
    return input_state::installed ? *input_state::installed : glfwSource;
}

void setGamepadSource(GamepadSource* source) { input_state::installed = source; }

// Definitions of the input folder's process-wide state; see input_state.h.
#include "input/input_state.h"

#include "input/game_picture.h"
#include "input/input_hooks.h"
#include "input/key_presses.h"

KeyState keyStates[keyCount];
KeyState mouseButtonStates[mouseButtonCount];
KeyState gamepadStates[joystickCount][gamepadButtonCount];

int playerJoystick[maxPlayerSlots];
// Indexed by joystick id; its size of 16 matches joystickCount, so every id fits.
int joystickPlayer[maxPlayerSlots];
std::deque<int> freePlayerSlots;
int requiredInputDevices = 0;
float rumbleTimers[maxPlayerSlots];

float mouseX = 0.0f;
float mouseY = 0.0f;

namespace input_state {
PictureRect picture;
InputHooks hooks;
GamepadSource* installed = nullptr;
}  // namespace input_state

void resetInputState() {
    for (KeyState& s : keyStates) s = KeyState{};
    for (KeyState& s : mouseButtonStates) s = KeyState{};
    for (auto& row : gamepadStates)
        for (KeyState& s : row) s = KeyState{};
    for (int i = 0; i < maxPlayerSlots; ++i) {
        // Zero, not -1, so every slot reads as joystick 0 until setRequiredInputDevices sets the
        // tables up.
        playerJoystick[i] = 0;
        joystickPlayer[i] = 0;
        rumbleTimers[i] = 0.0f;
    }
    freePlayerSlots.clear();
    requiredInputDevices = 0;
    mouseX = 0.0f;
    mouseY = 0.0f;
    input_state::picture = PictureRect{};
    // Empty hooks make the scene read as "", so getAxis takes the menu table and scene requests go
    // nowhere.
    input_state::hooks = InputHooks{};
    // Null makes getGamepadSource fall back to GLFW.
    input_state::installed = nullptr;
}

// The input folder's process-wide state, all of it: the key, mouse-button and
// gamepad-button tables, the player-slot tables and rumble timers, the virtual
// mouse position, the game picture's rectangle, the hooks into the scene
// manager and the editor, and the gamepad source a test installed.
// resetInputState puts each back as the program starts: every record up, the
// slot tables 0 with no free slot until setRequiredInputDevices sets them up,
// the mouse at 0, a picture without area, no hooks and GLFW's gamepad source.
#pragma once

#include <deque>

struct KeyState;
struct InputHooks;
struct PictureRect;
class GamepadSource;

constexpr int keyCount = 348;            // GLFW key codes 0..347
constexpr int mouseButtonCount = 7;      // GLFW mouse buttons 0..6
constexpr int joystickCount = 16;        // GLFW joystick ids 0..15
constexpr int gamepadButtonCount = 15;   // GLFW gamepad buttons 0..14
constexpr int maxPlayerSlots = 16;

// See key_presses.h.
extern KeyState keyStates[keyCount];
extern KeyState mouseButtonStates[mouseButtonCount];
extern KeyState gamepadStates[joystickCount][gamepadButtonCount];

// See player_slots.h.
extern int playerJoystick[maxPlayerSlots];  // slot -> GLFW joystick id, or -1
extern int joystickPlayer[maxPlayerSlots];  // GLFW joystick id -> slot, or -1
extern std::deque<int> freePlayerSlots;
extern int requiredInputDevices;
extern float rumbleTimers[maxPlayerSlots];  // seconds of rumble left per slot

// See mouse_world.h: 0 at the left edge of the picture to 1280 at its right
// edge; 0 at its top edge to -720 at its bottom edge; not clamped.
extern float mouseX;
extern float mouseY;

namespace input_state {
// See game_picture.h: set by setGamePicture.
extern PictureRect picture;
// Set by setInputHooks (input_hooks.h).
extern InputHooks hooks;
// The gamepad source a test installed (setGamepadSource); null means GLFW's.
extern GamepadSource* installed;
}  // namespace input_state

void resetInputState();

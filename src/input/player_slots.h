// Player slots: which gamepad plays in which slot, and gamepad rumble.
//
// Invariant: joystickPlayer[j] == s exactly when playerJoystick[s] == j. A slot
// whose entry is -1 is played with the keyboard and mouse (several slots can
// share them). Free slots are taken from and returned to the back of
// `freePlayerSlots`. The tables read 0 until the first setRequiredInputDevices.
#pragma once

#include <deque>

#include "input/input_state.h"

// The tables (playerJoystick, joystickPlayer, freePlayerSlots,
// requiredInputDevices, rumbleTimers) and maxPlayerSlots are declared with the
// rest of the input folder's state.

// The player slots of a match, numbered 0-3 (told 1-4): one input device each.
constexpr int kPlayerSlots = 4;
static_assert(kPlayerSlots <= maxPlayerSlots, "every player slot has a row in the slot tables");

// Sets up n slots and gives them, lowest first, to the gamepads connected now.
// Throws std::runtime_error for n > 16 and then changes nothing.
void setRequiredInputDevices(int n);

// The GLFW joystick callback: hands slots over as gamepads come and go.
void joystickCallback(int joystick, int event);

// Starts (or with zero strengths stops) rumble on the slot's gamepad for
// `seconds`; strengths 0..1 for the low- and high-frequency motors. Nothing for
// a keyboard-and-mouse slot; with controller vibration off only the timer is
// cleared.
void rumble(int player, float leftStrength, float rightStrength, float seconds);

// Once per focused frame: every slotted gamepad's timer loses one fixed step
// (`step` seconds); a timer that runs out stops its motors.
void countDownRumble(float step);

// A motor strength as the 0..65535 motor speed (clamped, truncated).
unsigned short motorSpeed(float strength);

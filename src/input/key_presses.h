// Key states: one record of flags per keyboard key, mouse button and gamepad
// button, in three flat global tables that live for the whole run, and the
// operations that turn device events into edges the fixed steps can rely on.
//
// Invariants: every flag is 0 or 1. A press sets `pressLatch`; the first fixed
// step of a frame moves it into `pressed` (one press is seen by exactly one
// fixed step); after the steps `pressed` shows the frame's press again to the
// per-frame readers, however many steps the frame ran; the end-of-frame clear
// of a frame that ran a step sets `pressed` back to 0. `down` follows the
// device. Releases are always applied, so a key never stays down after it was
// released. `pressMods` keeps the modifiers of a key's latest press, so a
// chord pressed and released within one event poll is still seen as a chord.
#pragma once

#include "input/input_state.h"

struct GLFWwindow;

struct KeyState {
    bool down = false;             // held now
    bool pressed = false;          // the press the current fixed step reacts to
    bool pressedLastStep = false;  // `pressed` of the previous step of this frame
    bool pressLatch = false;       // a press no fixed step has taken yet
    bool pressedInFrame = false;   // the press the first step of this frame took
    int pressMods = 0;             // GLFW_MOD_* bits held at the latest press (keys only)
};

// The tables (keyStates, mouseButtonStates, gamepadStates) and their sizes
// are declared with the rest of the input folder's state.

// GLFW callbacks. The key callback records a close request with the window
// when a press completes Alt+F4 (F4 with an Alt key held or in the modifier
// bits, or an Alt key while F4 is held). A press records in `pressMods` the
// modifier bits GLFW reports together with the modifier keys held down then.
// Scancodes are not used.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
// Every mouse press is recorded, also one over the editor's GUI: the GUI's
// capture flags describe the cursor where its last frame saw it, so a press
// that came with the cursor's motion, or right after it, would be judged at
// the wrong place. The editor's frame tells which click is a window's, a
// menu's or a gizmo handle's (the game stands still while it is shown).
void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
// Installs the key, mouse-button and joystick callbacks on the window.
void installInputCallbacks(GLFWwindow* window);

// Reads every gamepad once per focused frame (before the fixed steps) and then
// counts the rumble timers down.
void pollGamepads();

// Roll-over at the start of each fixed step; `firstStep` for the first step of
// the frame. `advanceInputStep` does the gamepads, keys and mouse buttons.
void advanceGamepadStep(bool firstStep);
void advanceKeyStep(bool firstStep);
void advanceInputStep(bool firstStep);

// After the fixed-step loop of a frame that ran at least one step: `pressed`
// shows the press this frame's first step took. `mergeInputSteps` does all.
void mergeGamepadSteps();
void mergeKeySteps();
void mergeInputSteps();

// Last action of a frame that ran at least one fixed step.
void clearInputPresses();

// Whether `key` was pressed for the frame with Ctrl and Shift both held,
// either now or when the press came.
bool pressedWithCtrlShift(int key);

// Applies one gamepad button reading to a record: a button that goes down
// latches one press, one that goes up clears `down`.
void applyButtonEvent(KeyState& state, bool isDown);

// The key, mouse-button and gamepad-button tables, the GLFW callbacks that feed
// them and the per-step roll-over, merge and clear the frame loop drives.
#include "input/key_presses.h"

#include <GLFW/glfw3.h>

#include "input/gamepad_source.h"
#include "input/input_hooks.h"
#include "input/player_slots.h"
#include "platform/window_record.h"

namespace {
template <typename F>
void forEachKeyAndMouseButton(F f) {
    for (KeyState& s : keyStates) f(s);
    for (KeyState& s : mouseButtonStates) f(s);
}

template <typename F>
void forEachGamepadButton(F f) {
    for (auto& row : gamepadStates)
        for (KeyState& s : row) f(s);
}

void rollOver(KeyState& s, bool firstStep) {
    s.pressedLastStep = s.pressed;
    if (firstStep) {
        s.pressed = s.pressLatch;
        s.pressedInFrame = s.pressLatch;
        s.pressLatch = false;
    } else {
        s.pressed = false;
    }
}

void merge(KeyState& s) { s.pressed = s.pressedInFrame; }

// A key press while the GUI captures the keyboard is the GUI's; a release
// always reaches the table; a repeat changes nothing.
void applyCallbackEvent(KeyState& s, int action, bool guiCaptures) {
    if (action == GLFW_PRESS && !guiCaptures) {
        s.pressLatch = true;
        s.down = true;
    } else if (action == GLFW_RELEASE) {
        s.down = false;
    }
}

void pollGamepadRow(int joystick) {
    GamepadReading reading;
    if (!getGamepadSource().readGamepad(joystick, reading)) return;
    for (int b = 0; b < gamepadButtonCount; ++b)
        applyButtonEvent(gamepadStates[joystick][b], reading.buttons[b] != 0);
}

bool isAltKey(int key) { return key == GLFW_KEY_LEFT_ALT || key == GLFW_KEY_RIGHT_ALT; }

bool isDown(int left, int right) { return keyStates[left].down || keyStates[right].down; }

// The modifier bits of an event together with the modifier keys held now.
int heldModifiers(int mods) {
    if (isDown(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL)) mods |= GLFW_MOD_CONTROL;
    if (isDown(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT)) mods |= GLFW_MOD_SHIFT;
    if (isDown(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT)) mods |= GLFW_MOD_ALT;
    return mods;
}

// Alt+F4 closes on the press that completes the chord, whatever order the
// keys went down in, so a chord pressed and released within one event poll
// is not missed.
bool completesCloseChord(int key, int action, int mods) {
    if (action != GLFW_PRESS) return false;
    const bool altHeld = (heldModifiers(mods) & GLFW_MOD_ALT) != 0;
    if (key == GLFW_KEY_F4) return altHeld;
    return isAltKey(key) && keyStates[GLFW_KEY_F4].down;
}
}  // namespace

void applyButtonEvent(KeyState& s, bool isDown) {
    if (isDown && !s.down) {
        s.pressLatch = true;
        s.down = true;
    } else if (!isDown && s.down) {
        s.down = false;
    }
}

bool pressedWithCtrlShift(int key) {
    constexpr int chord = GLFW_MOD_CONTROL | GLFW_MOD_SHIFT;
    const KeyState& s = keyStates[key];
    return s.pressed && ((heldModifiers(0) & chord) == chord || (s.pressMods & chord) == chord);
}

void keyCallback(GLFWwindow*, int key, int, int action, int mods) {
    if (key < 0 || key >= keyCount) return;
    if (completesCloseChord(key, action, mods)) getWindow().requestClose();
    const bool guiCaptures = action == GLFW_PRESS && guiCapturesKeyboard();
    if (action == GLFW_PRESS && !guiCaptures) keyStates[key].pressMods = heldModifiers(mods);
    applyCallbackEvent(keyStates[key], action, guiCaptures);
}

void mouseButtonCallback(GLFWwindow*, int button, int action, int) {
    if (button < 0 || button >= mouseButtonCount) return;
    applyCallbackEvent(mouseButtonStates[button], action, false);
}

void installInputCallbacks(GLFWwindow* window) {
    glfwSetKeyCallback(window, keyCallback);
    glfwSetMouseButtonCallback(window, mouseButtonCallback);
    glfwSetJoystickCallback(joystickCallback);
}

void pollGamepads() {
    for (int j = 0; j < joystickCount; ++j) pollGamepadRow(j);
    countDownRumble(getWindow().fixedTimeStep);
}

void advanceGamepadStep(bool firstStep) {
    forEachGamepadButton([firstStep](KeyState& s) { rollOver(s, firstStep); });
}

void advanceKeyStep(bool firstStep) {
    forEachKeyAndMouseButton([firstStep](KeyState& s) { rollOver(s, firstStep); });
}

void advanceInputStep(bool firstStep) {
    advanceGamepadStep(firstStep);
    advanceKeyStep(firstStep);
}

void mergeGamepadSteps() { forEachGamepadButton(merge); }
void mergeKeySteps() { forEachKeyAndMouseButton(merge); }

void mergeInputSteps() {
    mergeGamepadSteps();
    mergeKeySteps();
}

void clearInputPresses() {
    forEachKeyAndMouseButton([](KeyState& s) {
        s.pressed = false;
        s.pressedInFrame = false;
    });
    forEachGamepadButton([](KeyState& s) {
        s.pressed = false;
        s.pressedLastStep = false;
        s.pressedInFrame = false;
    });
}

// The player-slot tables, their set-up, the hand-over on hot-plugging and the
// rumble timers.
#include "input/player_slots.h"

#include <GLFW/glfw3.h>

#include <cassert>
#include <cstdio>
#include <stdexcept>

#include "platform/window_record.h"
#include "input/gamepad_source.h"
#include "input/input_hooks.h"
#include "platform/rumble_backend.h"

namespace {
// The gamepad must be both present and reported as a gamepad. Callers use it for joysticks that
// have no slot yet.
bool isWaitingGamepad(int joystick) {
    GamepadSource& source = getGamepadSource();
    return source.isPresent(joystick) && source.isGamepad(joystick);
}

void bind(int slot, int joystick) {
    joystickPlayer[joystick] = slot;
    playerJoystick[slot] = joystick;
}

// The deque must not be empty. Each caller checks it first.
int takeFreeSlot() {
    int slot = freePlayerSlots.back();
    freePlayerSlots.pop_back();
    return slot;
}

// With no free slot, the joystick is marked -1 and waits until handOverSlot finds it. Otherwise
// its new slot's gamepad rumbles at 0.6 on both motors for one second.
void onConnected(int joystick) {
    std::printf("Joystick %d connected\n", joystick);
    if (freePlayerSlots.empty()) {
        joystickPlayer[joystick] = -1;
        return;
    }
    int slot = takeFreeSlot();
    bind(slot, joystick);
    rumble(slot, 0.6f, 0.6f, 1.0f);
}

// A waiting gamepad without a slot inherits the slot; without one the slot
// returns to the queue and falls back to the keyboard and mouse.
void handOverSlot(int slot) {
    // The leaving joystick still holds its slot here, because 354 clears it only afterwards, so
    // this scan never picks it.
    for (int j = 0; j < maxPlayerSlots; ++j) {
        if (joystickPlayer[j] == -1 && isWaitingGamepad(j)) {
            bind(slot, j);
            return;
        }
    }
    // Pushed to the back, so this slot is the next one taken.
    freePlayerSlots.push_back(slot);
    playerJoystick[slot] = -1;
}

void onDisconnected(int joystick) {
    std::printf("Joystick %d disconnected\n", joystick);
    // An unslotted joystick has no slot to hand over and never pauses the game.
    if (joystickPlayer[joystick] == -1) return;
    if (inputCurrentScene() == "Game") inputRequestScene("Pause");
    handOverSlot(joystickPlayer[joystick]);
    joystickPlayer[joystick] = -1;
}
}  // namespace

// The check comes before any table changes, so a throw leaves everything as it was.
void setRequiredInputDevices(int n) {
    if (n > maxPlayerSlots)
        throw std::runtime_error("don't set required input devices to more than 16!!!!!!!!");
    requiredInputDevices = n;
    freePlayerSlots.clear();
    // Filling from n-1 down leaves slot 0 at the back. With n = 3 the deque is [2, 1, 0], and the
    // first take gives 0.
    for (int slot = n - 1; slot >= 0; --slot) freePlayerSlots.push_back(slot);
    // All 16 rows are cleared, including those past n.
    for (int i = 0; i < maxPlayerSlots; ++i) {
        joystickPlayer[i] = -1;
        playerJoystick[i] = -1;
    }
    // Gamepads get slots in joystick order until the slots run out. Any further gamepads stay at
    // -1.
    for (int j = 0; j < maxPlayerSlots && !freePlayerSlots.empty(); ++j)
        if (isWaitingGamepad(j)) bind(takeFreeSlot(), j);
}

void joystickCallback(int joystick, int event) {
    assert(joystick >= 0 && joystick < maxPlayerSlots);
    // The rumble backend forgets the joystick on both connect and disconnect, before the slots
    // change.
    if (event == GLFW_CONNECTED || event == GLFW_DISCONNECTED) getRumbleBackend().forgetJoystick(joystick);
    if (event == GLFW_CONNECTED) onConnected(joystick);
    else if (event == GLFW_DISCONNECTED) onDisconnected(joystick);
}

// NaN and anything not above 0 give 0. As an example, 0.5 gives 32767, since 32767.5 is truncated.
unsigned short motorSpeed(float strength) {
    if (!(strength > 0.0f)) return 0;
    if (strength >= 1.0f) return 65535;
    return (unsigned short)(strength * 65535.0f);
}

void rumble(int player, float leftStrength, float rightStrength, float seconds) {
    // An out-of-range slot or a keyboard slot leaves the timer untouched.
    if (player < 0 || player >= maxPlayerSlots || playerJoystick[player] == -1) return;
    // With vibration off, the backend is not called at all.
    if (!getWindow().controllerVibration) {
        rumbleTimers[player] = 0.0f;
        return;
    }
    getRumbleBackend().setMotorSpeeds(playerJoystick[player], motorSpeed(leftStrength),
                                      motorSpeed(rightStrength));
    rumbleTimers[player] = seconds;
}

// A timer at or below zero calls rumble with zero strengths on every later call. That resets it to
// 0, so zero speeds are sent each frame. A 0.05 s timer with a 1/60 s step stops on the third
// call.
void countDownRumble(float step) {
    for (int j = 0; j < maxPlayerSlots; ++j) {
        int slot = joystickPlayer[j];
        if (slot < 0 || slot >= maxPlayerSlots) continue;
        rumbleTimers[slot] -= step;
        if (rumbleTimers[slot] <= 0.0f) rumble(slot, 0.0f, 0.0f, 0.0f);
    }
}

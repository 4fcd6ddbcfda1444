// The binding tables and the action and axis queries.
#include "input/bindings.h"

#include <algorithm>
#include <cmath>

#include "input/gamepad_source.h"
#include "input/input_hooks.h"
#include "input/key_presses.h"
#include "input/mouse_world.h"
#include "input/player_slots.h"

// Each entry reads, in order: edge-triggered, keys, mouse buttons, gamepad buttons, gamepad axes,
// left stick up; Punch and Pause fire on the press only, while Jump and Charge count for as long
// as they are held.
const std::unordered_map<int, ActionBinding> actionBindings = {
    {Jump, {false, {87}, {}, {4}, {}, true}},
    {Punch, {true, {}, {0}, {5}, {}, false}},
    {Charge, {false, {}, {1}, {}, {5}, false}},
    {Pause, {true, {256}, {}, {7}, {}, false}},
};

// Each entry reads: four-way key groups, four-way gamepad button groups, stick axis pairs, aim at
// the mouse; in the game a pad moves with the left stick (axes 0, 1) and aims with the right (axes
// 2, 3).
const std::unordered_map<int, AxisBinding> gameAxisBindings = {
    {Move, {{87, 65, 83, 68}, {}, {0, 1}, false}},
    {Aim, {{}, {}, {2, 3}, true}},
};

// Differs from the game table only in its one group of four gamepad buttons, so menus can also be
// stepped through with buttons.
const std::unordered_map<int, AxisBinding> menuAxisBindings = {
    {Move, {{87, 65, 83, 68}, {11, 14, 13, 12}, {0, 1}, false}},
    {Aim, {{}, {}, {2, 3}, true}},
};

namespace {
// The joystick id of a slot, -1 for a keyboard-and-mouse player.
int joystickOf(int player) {
    // A slot outside the tables reads as keyboard and mouse instead of indexing past
    // playerJoystick.
    if (player < 0 || player >= maxPlayerSlots) return -1;
    return playerJoystick[player];
}

bool counts(const KeyState& s, bool edgeTriggered) { return edgeTriggered ? s.pressed : s.down; }

bool keyDown(int key) { return key >= 0 && key < keyCount && keyStates[key].down; }

// The pad's live state; all zero when it cannot be read.
GamepadReading readPad(int joystick, bool& readable) {
    GamepadReading reading;
    readable = getGamepadSource().readGamepad(joystick, reading);
    // Cleared so callers see all zero, whatever a failed read left in the reading.
    if (!readable) reading = GamepadReading{};
    return reading;
}

bool keyboardActionActive(const ActionBinding& b) {
    for (int key : b.keys)
        if (key >= 0 && key < keyCount && counts(keyStates[key], b.edgeTriggered)) return true;
    for (int button : b.mouseButtons)
        if (button >= 0 && button < mouseButtonCount && counts(mouseButtonStates[button], b.edgeTriggered))
            return true;
    return false;
}

bool gamepadActionActive(const ActionBinding& b, int joystick) {
    if (getGamepadSource().isGamepad(joystick))
        for (int button : b.gamepadButtons)
            if (counts(gamepadStates[joystick][button], b.edgeTriggered)) return true;
    bool readable = false;
    GamepadReading pad = readPad(joystick, readable);
    // A trigger reads -1 at rest, so an unreadable pad's 0 would count as a
    // pull: an axis binding only counts on a pad that could be read.
    if (readable)
        for (int axis : b.gamepadAxes)
            if ((pad.axes[axis] + 1.0f) * 0.5f != 0.0f) return true;
    if (!b.leftStickUp) return false;
    float x = pad.axes[0], up = -pad.axes[1];
    // The stick must be pushed well past the centre and mostly upward: x 0.3 with axis 1 at -0.8
    // gives up 0.8 and length about 0.85, which counts; an unreadable pad's zeros never do.
    return std::sqrt(x * x + up * up) > 0.8f && up > 0.7f;
}

// Adds one group of four (up, left, down, right) to (x, y).
template <typename IsDown>
void addFourWay(const std::vector<int>& group, IsDown isDown, float& x, float& y) {
    for (size_t i = 0; i + 3 < group.size(); i += 4) {
        // Up minus down goes on y and right minus left on x, so opposite keys cancel; a trailing
        // group of fewer than four is ignored.
        y += (float)isDown(group[i]) - (float)isDown(group[i + 2]);
        x += (float)isDown(group[i + 3]) - (float)isDown(group[i + 1]);
    }
}

void addKeyboardAxis(const AxisBinding& b, const Vector2D& origin, float& x, float& y) {
    addFourWay(b.keys, keyDown, x, y);
    if (!b.aimAtMouse) return;
    Vector2D d = getMouseWorldPosition() - origin;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A mouse exactly on the origin adds no aim rather than dividing by zero.
    if (length != 0.0f) {
        x += d.x / length;
        y += d.y / length;
    }
}

void addGamepadAxis(const AxisBinding& b, int joystick, float& x, float& y) {
    bool isGamepad = getGamepadSource().isGamepad(joystick);
    addFourWay(b.gamepadButtons, [&](int button) { return isGamepad && gamepadStates[joystick][button].down; },
               x, y);
    bool readable = false;
    GamepadReading pad = readPad(joystick, readable);
    for (size_t i = 0; i + 1 < b.gamepadAxes.size(); i += 2) {
        x += pad.axes[b.gamepadAxes[i]];
        // Subtracted because the pad's y grows downward while the result's y points up.
        y -= pad.axes[b.gamepadAxes[i + 1]];
    }
}
}  // namespace

bool isActionActive(int player, int action) {
    const ActionBinding& binding = actionBindings.at(action);
    int joystick = joystickOf(player);
    return joystick == -1 ? keyboardActionActive(binding) : gamepadActionActive(binding, joystick);
}

Vector2D getAxis(int player, const Vector2D& origin, int axis) {
    // Any scene but "Game", including "" before the hooks are set, uses the menu table.
    const auto& table = inputCurrentScene() == "Game" ? gameAxisBindings : menuAxisBindings;
    const AxisBinding& binding = table.at(axis);
    int joystick = joystickOf(player);
    float x = 0.0f, y = 0.0f;
    if (joystick == -1) addKeyboardAxis(binding, origin, x, y);
    else addGamepadAxis(binding, joystick, x, y);
    // Sums can pass 1: keys held for up and right plus a mouse aim can bring x near 2, which is
    // clamped to 1 without rescaling y.
    return {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
}

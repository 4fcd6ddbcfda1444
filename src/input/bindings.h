// Bindings: the constant tables that bind each action and axis to keys, mouse
// buttons, gamepad buttons and gamepad axes, and the per-player-slot queries.
// A slot is a keyboard-and-mouse player when its `playerJoystick` entry is -1
// (or the slot is outside 0..15), otherwise a gamepad player; the two kinds
// read disjoint parts of each binding. The tables never change after static
// initialisation; an action or axis id that is not in them throws
// std::out_of_range.
#pragma once

#include <unordered_map>
#include <vector>

#include "ecs/vector2d.h"

enum InputAction : int { Jump = 0, Punch = 1, Charge = 2, Pause = 3 };
enum InputAxis : int { Move = 0, Aim = 1 };

struct ActionBinding {
    bool edgeTriggered = false;       // count `pressed` rather than `down`
    std::vector<int> keys;            // GLFW key codes
    std::vector<int> mouseButtons;    // GLFW mouse buttons
    std::vector<int> gamepadButtons;  // GLFW gamepad buttons
    std::vector<int> gamepadAxes;     // active when pulled away from -1 (triggers)
    bool leftStickUp = false;         // the left stick pushed up also counts
};

struct AxisBinding {
    std::vector<int> keys;            // groups of four: up, left, down, right
    std::vector<int> gamepadButtons;  // groups of four: up, left, down, right
    std::vector<int> gamepadAxes;     // pairs: x axis, y axis (y positive downwards)
    bool aimAtMouse = false;          // keyboard players also aim from the origin at the mouse
};

extern const std::unordered_map<int, ActionBinding> actionBindings;
extern const std::unordered_map<int, AxisBinding> gameAxisBindings;  // while the scene is "Game"
extern const std::unordered_map<int, AxisBinding> menuAxisBindings;  // in every other scene

bool isActionActive(int player, int action);

// Each component clamped to -1..1 independently (not normalised); y up.
// `origin` is the world point aimed from, read only for `aimAtMouse`.
Vector2D getAxis(int player, const Vector2D& origin, int axis);

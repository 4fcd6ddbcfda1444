// What every menu screen shares: press edges read straight from the input
// tables, the gamepads that count (joystick ids 0 to 14 with a gamepad
// mapping), the stick step that fires once per excursion, the interface
// sounds, and the highlight emitters. (A screen's entities by name:
// named_entities.h.)
#pragma once

#include <string>
#include <vector>

#include "ecs/vector2d.h"

namespace menu {

// GLFW key codes the menus read.
constexpr int kSpace = 32;
constexpr int kEnter = 257;
constexpr int kEscape = 256;
constexpr int kW = 87;
constexpr int kA = 65;
constexpr int kS = 83;
constexpr int kD = 68;
constexpr int kB = 66;
constexpr int kUp = 265;
constexpr int kDown = 264;
constexpr int kLeft = 263;
constexpr int kRight = 262;
constexpr int kDigit1 = 49;
constexpr int kLeftShift = 340;
constexpr int kShiftBit = 1;   // GLFW_MOD_SHIFT

// GLFW gamepad buttons.
constexpr int kPadA = 0;
constexpr int kPadB = 1;
constexpr int kPadStart = 7;

// Joystick ids 0 .. kPads - 1 may drive a menu.
constexpr int kPads = 15;

// Stick thresholds: a move fires past kFire, the arm returns below kRearm.
constexpr float kFire = 0.6f;
constexpr float kRearm = 0.4f;

bool keyPressed(int key);
bool keyDown(int key);
// A Shift key was held when `key` last went down (the modifier bits do not
// tell left from right), so a Shift chord tapped within one event poll is
// still seen as one.
bool shiftAtPress(int key);
bool mousePressed(int button);
bool mouseDown(int button);

// Joystick j is one of the menu pads and reports a gamepad mapping.
bool isPad(int j);
// Button pressed on pad j (false for a joystick that is not a menu pad).
bool padPressed(int j, int button);
// Button pressed on any menu pad.
bool anyPadPressed(int button);
// The Move axis of pad j's player slot (menu bindings, y up). False, with
// `out` untouched, when j is not a menu pad or has no player slot.
bool padStick(int j, Vector2D& out);

// One step of stick navigation on `value`: +1 past kFire, -1 past -kFire,
// but only while `armed`, which the move clears; the arm is set again once
// |value| is below kRearm. Values between kRearm and kFire change nothing.
int stickStep(bool& armed, float value);

// The interface sound `name` on group 0 at volume 0.3 with a pitch drawn
// from 0.8 to 1.2; nothing when there is no audio manager.
void playUISound(const std::string& name);
// The same with a given pitch and volume.
void playUISound(const std::string& name, float pitch, float volume);

// The registered texture index of a picture name (0 when unknown).
unsigned textureIndex(const std::string& name);

// `count` highlight emitter entities named "emitter", each with a Transform
// and a ParticleEmitter at `at` that emits only when asked.
std::vector<unsigned> makeHighlightEmitters(int count, const Vector2D& at);

}  // namespace menu

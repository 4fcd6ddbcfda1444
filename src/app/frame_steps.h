// The frame's order of work, written once and shared by the running program
// and the test world. Each step takes what it uses as arguments (clock,
// window record, physics world, renderer, editor) and touches no GL and no
// GLFW; the program's frame puts the window and drawing work around them:
//
//   poll events, close request, virtual mouse
//   measureFrame        clock at `now`, (unfocused wait), sound update
//   -- nothing more without focus --
//   stepFrame           start pass, gamepads, fixed steps, input merge
//   (F11)
//   updateFrame         text queue, effect timers, layers 0 and 1, notice,
//                       counts
//   (clear, post-processing, projection, batches, text, editor, swap)
//   finishFrame         Escape/Start, listener, debug keys, destroy queue,
//                       scene switch, input clear
#pragma once

#include <functional>

class Editor;
class FrameClock;
class OpenGLRenderer;
class PhysicsWorld;
struct Window;

// Measures the frame at time `now` (seconds) and updates the sound, also
// without focus. `whileUnfocused` runs between the two when the window has
// no focus. Returns the scaled frame time.
float measureFrame(FrameClock& clock, Window& window, double now,
                   const std::function<void()>& whileUnfocused = {});

// The start pass (new scripts' onCreate), the gamepad poll, then every fixed
// step the clock holds: input roll-over, the physics step and the scripts'
// and systems' fixed update; the input merge after a frame that stepped.
// True when the frame took the input (at least one step ran).
// While the editor is shown nothing of the game runs: the steps are dropped
// and the input is taken for the editor (true). Otherwise `editor` first
// has its frame of the running game (Editor::updateWhileHidden: a scene it
// loaded starts).
bool stepFrame(FrameClock& clock, Window& window, PhysicsWorld& physics, float scaledDt,
               Editor* editor = nullptr);

// The text queue emptied, the effect timers, the script update and drawing
// systems (layers 0 and 1), the screen notice's line and the editor's
// particle count. While the editor is shown only the drawing layer runs, and
// no effect timer.
void updateFrame(OpenGLRenderer& renderer, Editor* editor, float scaledDt);

// Escape and Start, the listener position, the debug keys, the destroy queue,
// the scene switch, and after a frame that stepped the input clear. While the
// editor is shown there is no Escape, Start or scene switch, and of the debug
// keys only the editor switch acts; `editor` (none in a program without one)
// is asked before that switch hides it.
void finishFrame(bool stepped, Editor* editor);

// Escape or a gamepad's Start: "Quit" from "Menu", "Pause" from "Game" (Start
// only from a gamepad that plays in a slot).
void handleEscapeAndStart();

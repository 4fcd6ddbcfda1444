// Developer shortcuts, read once per frame, each a key pressed with Ctrl and
// Shift held (at the press or still):
// J shows or hides the editor everywhere (a hide the editor holds back, over
// unsaved edits to a Loaded scene, takes a second press); in a match the
// digits eliminate players, Q W E R T toggle their invincibility, F ends the
// match and C fills the players' area with exploding boxes.
#pragma once

class Editor;
class EditorRecord;

// Which shortcuts the frame's pass acts on: all of them, or, while the game
// stands still under the editor, the editor switch (J) alone.
enum class DebugKeys { All, EditorSwitchOnly };

// The frame's shortcut pass; `editor` is asked before J hides it
// (Editor::readyToHide), none hides at once.
void handleDebugKeys(DebugKeys keys = DebugKeys::All, Editor* editor = nullptr);

// Fills the players' bounding box with exploding boxes on a 150-unit grid.
// Spawns nothing without the "Explody Box" prefab; never more than
// `maxExplodyBoxes` boxes.
void spawnExplodyBoxes(EditorRecord& editor);

constexpr int maxExplodyBoxes = 400;

// The wiring of the services that reach each other through hooks, shared by
// the start-up and the test world so both wire them alike: the scene
// manager's loaders, editor reactions and level start; the input layer's
// scene name, scene request, mouse camera and editor switch.
#pragma once

#include <memory>

class Editor;
class SceneManager;

// Points the scene manager's hooks at the scene loader, `editor`'s undo
// history and scene-change step, and the level start. A null editor leaves
// the two editor hooks empty.
void wireSceneManager(SceneManager& scenes, std::shared_ptr<Editor> editor);

// Sets the input hooks to the scene manager, the game's mouse camera and the
// editor's visibility switch.
void wireInputHooks();

// Whether the scene Load put in the store holds edits that no save has
// written, and whether the designer was told so for the store as it stands.
//
// An edit is whatever changes what a save would write: the writer's text of
// the store (every entity a save may write, spawned ones included) is kept at
// each Load and each written save, and compared when the editor is about to
// hide. So every kind of edit counts however it was made (a value in
// "Properties", a gizmo drag, a component or script added or removed, a
// clone, a delete, a body shortcut, the entity list's buttons and groups, a
// prefab copy, an undo past a save), and edits undone back to the text last
// loaded or saved count as none.
#pragma once

#include <string>

class UnsavedEdits {
public:
    // The store as it stands is what the scene's file holds: after a Load
    // or a written save. A warning given before is forgotten.
    void markSaved();
    // True when the store differs from what was last loaded or saved and
    // no warning was given for the store as it stands: the warning then
    // counts as given. A new edit after a warning makes it due again.
    bool warningDue();

private:
    std::string saved;   // the writer's text at the last Load or written save
    std::string warned;  // the writer's text when the warning was given ("" none)
};

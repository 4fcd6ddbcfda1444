// Whether the scene Load put in the store holds edits that no save has
// written, which save would write them, and whether the designer was told so
// for the store as it stands.
//
// An edit is whatever changes what a save would write: the writer's text of
// the store is kept at each Load and each written save, and compared when the
// editor is about to hide. So every kind of edit counts however it was made (a
// value in "Properties", a gizmo drag, a component or script added or removed,
// a clone, a delete, a body shortcut, the entity list's buttons and groups, a
// prefab copy, an undo past a save), and edits undone back to the text last
// loaded or saved count as none.
//
// The text is kept in two parts, since only "Save Everything" writes spawned
// entities: the entities every save writes, and the spawned ones. Every
// written save keeps the first part. The spawned part is kept by a Load and
// by "Save Everything", and by any save while the store holds no spawned
// entity (the file then holds none either); a save that leaves spawned
// entities out keeps none of their edits.
#pragma once

#include <string>

class UnsavedEdits {
public:
    // Edits no save has written.
    enum class Kind {
        None,
        Unspawned,  // every save writes them
        Spawned,    // some are to spawned entities: only "Save Everything" writes them
    };

    // The store as it stands is what the scene's file holds: after a Load or
    // a written save, which wrote the spawned entities or left them out. A
    // warning given before is forgotten.
    void markSaved(bool withSpawned);
    // The edits no save has written.
    Kind unsaved() const;
    // The warning `advice` (what keeps the edits, or what must change before
    // a save does) was given for the store as it stands. A new edit after
    // it, or other advice (an entity named like a template renamed another
    // way, which the writer's text does not show), makes a warning due again.
    bool warnedOf(const std::string& advice) const;
    void markWarned(const std::string& advice);

private:
    std::string savedUnspawned;  // the writer's text of the unspawned entities, last written
    std::string savedSpawned;    // the writer's text of the spawned entities, last written
    std::string warned;          // the whole store's text when the warning was given ("" none)
    std::string warnedAdvice;    // what that warning said keeps the edits
};

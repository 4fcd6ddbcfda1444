// One recorded editor edit, replayed by the editor's undo. A command holds no
// pointer into the store: it names what it changed (the entity, the component
// or script by its registered name, the top-level property) and is resolved
// again when it is replayed, so a component that moved to another archetype is
// still found and one that is gone drops the command.
//
// Kind 0 restores a top-level property's old value; kind 1 restores the exact
// position, size and rotation a Transform had before a gizmo drag.
#pragma once

#include <string>

#include <rttr/type>

#include "ecs/vector2d.h"

enum class UndoOwner {
    Component,      // `ownerName` is a registered component name
    Script,         // `ownerName` is a registered script name (first such script)
    PostProcessor,  // the renderer's post-processor; `entity` unused
};

struct UndoCommand {
    int kind = 0;  // 0 = property value, 1 = transform placement
    unsigned entity = 0xFFFFFFFFu;
    UndoOwner owner = UndoOwner::Component;
    std::string ownerName;
    std::string property;  // top-level property of the owner (kind 0)
    rttr::variant value;   // kind 0: that property's value before the edit
    // Kind 1: the Transform before the drag.
    Vector2D position{0.0f, 0.0f};
    Vector2D size{1.0f, 1.0f};
    float rotation = 0.0f;
};

// The undo history: a bounded deque of commands, replayed newest first. A
// command is resolved again by entity id and registered name when replayed;
// one whose target is gone is dropped without writing anything, and that
// press undoes nothing else.
#include "editor/editor.h"

#include "ecs/ecs.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"

void Editor::pushUndo(UndoCommand command) {
    if (undoCapacity <= 0) return;
    while ((int)undoHistory.size() >= undoCapacity) undoHistory.pop_front();
    undoHistory.push_back(std::move(command));
}

rttr::instance Editor::resolveUndoTarget(const UndoCommand& command) {
    if (command.owner == UndoOwner::PostProcessor)
        return renderer && renderer->postProcessor ? rttr::instance(renderer->postProcessor) : rttr::instance();
    if (!ecs.isLive(command.entity)) return rttr::instance();
    auto& table = command.owner == UndoOwner::Script ? ecs.scriptGetters : ecs.componentGetters;
    auto getter = table.find(command.ownerName);
    if (getter == table.end()) return rttr::instance();
    return getter->second(command.entity);
}

// Replays one command; false (nothing written) when its target is gone.
bool Editor::replay(const UndoCommand& command) {
    if (command.kind == 1) {
        Transform* t = ecs.GetComponent<Transform>(command.entity);
        if (!t) return false;
        t->position = command.position;
        t->size = command.size;
        t->rotation = command.rotation;
        return true;
    }
    rttr::instance target = resolveUndoTarget(command);
    if (!target.is_valid() || !command.value.is_valid()) return false;
    const rttr::property property = target.get_derived_type().get_property(command.property);
    return property.is_valid() && property.set_value(target, command.value);
}

// One press takes the newest command: replayed when its target is still
// there, otherwise dropped; an older edit waits for the next press.
void Editor::undo() {
    if (undoHistory.empty()) return;
    const UndoCommand command = std::move(undoHistory.back());
    undoHistory.pop_back();
    replay(command);
}

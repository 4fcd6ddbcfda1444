// One recorded editor edit, replayed by the editor's undo. Kind 0 restores a
// property's old value on its target; kind 1 restores a Transform from the
// model matrix it had before a gizmo drag. The target refers into the store's
// component storage as it was at the time of the edit.
#pragma once

#include <rttr/type>

struct UndoCommand {
    int kind = 0;                 // 0 = property value, 1 = transform matrix
    rttr::property property = rttr::type::get<void>().get_property("");
    rttr::instance target;
    rttr::variant value;          // owns a copy of the old value
};

// Definitions of the editor folder's process-wide state; see editor_state.h.
#include "editor/editor_state.h"

namespace gizmo {
State state;
}  // namespace gizmo

void resetEditorState() { gizmo::state = gizmo::State{}; }

// Definitions of the reflection folder's process-wide state; see
// reflection_state.h.
#include "reflection/reflection_state.h"

bool editorVisible = false;
bool debugDrawCollisions = false;
bool debugDrawQuadtree = false;

namespace reflection_state {
FieldTrail trail;
std::vector<unsigned> outliving;
}  // namespace reflection_state

void resetReflectionState() {
    editorVisible = false;
    debugDrawCollisions = false;
    debugDrawQuadtree = false;
    reflection_state::trail = reflection_state::FieldTrail{};
    reflection_state::outliving.clear();
}

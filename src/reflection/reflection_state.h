// The reflection folder's process-wide state, all of it: the editor switches
// every layer reads, the trail of the field the scene writer is writing, and
// the entities that outlive scene changes.
// resetReflectionState puts the switches off (the editor hidden, no debug
// drawing) and empties the trail and the list, as the program starts.
#pragma once

#include <string>
#include <vector>

#include "reflection/field_path.h"

extern bool editorVisible;
extern bool debugDrawCollisions;
extern bool debugDrawQuadtree;

namespace reflection_state {
// The field being written ("Transform", "position", "x" while the x of a
// Transform's position is written) and the first number met that the format
// cannot hold: a save that meets one is refused whole. Main thread only.
struct FieldTrail {
    std::string entity;
    std::vector<std::string> names;
    std::string badEntity;
    std::string badField;  // empty while every number was finite
    double badValue = 0.0;

    std::string joined() const { return fieldPath(names); }
};
extern FieldTrail trail;
// The entities that outlive scene changes, as the unloads and scene loads
// noted them (scene_loader.h); ids of entities destroyed since stay listed.
extern std::vector<unsigned> outliving;
}  // namespace reflection_state

void resetReflectionState();

// The editor folder's process-wide state, all of it: the transform gizmo's
// state between frames (one gizmo exists). resetEditorState forgets any
// hover or drag, as the program starts.
#pragma once

#include <glm/glm.hpp>

#include "ecs/transform.h"
#include "editor/gizmo.h"

namespace gizmo {
struct State {
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::mat4 worldToClip{1.0f};
    Handle hovered = Handle::None;
    Handle active = Handle::None;
    glm::vec2 pressMouse{0.0f};
    Transform pressTransform;
    float lastAngle = 0.0f;   // world angle of the mouse about the centre
    float sweptAngle = 0.0f;  // accumulated since the press
};
extern State state;
}  // namespace gizmo

void resetEditorState();

// The editor's transform gizmo for a top-down 2-D view: handles drawn on the
// GUI's foreground draw list around the selected entity, dragged with the
// left mouse button. An X arrow and a Y arrow move along the world axes, a
// square between them moves freely, a ring turns about the screen axis and a
// round handle on the ring scales uniformly (the signs of the size are kept,
// so a mirrored entity stays mirrored).
//
// World points reach the screen through projection x view onto the display
// rectangle set for the frame. A drag starts on a press over a handle and
// changes nothing in that frame; later frames set the transform from the
// values it had when the drag started plus the mouse's way since then, so a
// drag never accumulates rounding. While a handle is hovered or dragged the
// gizmo takes the mouse from the game. One gizmo exists; it keeps its state
// between frames and needs a GUI context.
#pragma once

#include <glm/glm.hpp>

#include "ecs/transform.h"

namespace gizmo {

enum class Handle { None, MoveX, MoveY, MoveXY, Rotate, Scale };

// Starts a GUI frame's use of the gizmo.
void beginFrame();
// The screen rectangle that clip space maps onto (pixels, y down).
void setRect(float x, float y, float width, float height);
// Draws the handles of `transform` and applies a drag in progress. True when
// the transform changed in this call.
bool manipulate(const glm::mat4& view, const glm::mat4& projection, Transform& transform);
// A drag is in progress.
bool isUsing();
// The mouse is over a handle.
bool isOver();
// The handle being dragged (None when no drag).
Handle activeHandle();
// Screen position (pixels) of a world point in the last manipulate call's
// mapping; for tests and for placing the handles.
glm::vec2 worldToScreen(const glm::vec2& world);
// Ends any drag and forgets the hover (scene changes, tests).
void reset();

// Screen offsets of the handles from the entity's centre, in pixels along the
// on-screen directions of the world axes.
constexpr float kArrowLength = 90.0f;
constexpr float kSquareNear = 16.0f;
constexpr float kSquareFar = 34.0f;
constexpr float kRingRadius = 115.0f;

}  // namespace gizmo

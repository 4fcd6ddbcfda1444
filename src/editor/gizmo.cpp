// The 2-D transform gizmo: screen mapping, hit tests, drags and drawing.
#include "editor/gizmo.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "editor/editor_state.h"
#include "platform/angle.h"

namespace gizmo {
namespace {

// Pixel tolerance for picking: the mouse hits an arrow within this distance of its shaft, and the
// ring within this distance of its circle.
constexpr float kHitRadius = 7.0f;
// Drawn radius of the scale disc; its hit test allows 2 more pixels, so the disc is picked within
// 10 pixels of its centre.
constexpr float kScaleHandleRadius = 8.0f;

// The on-screen picture of one transform: its centre and the per-unit screen
// vectors of the world axes.
struct Frame {
    // Screen position of the transform's position.
    glm::vec2 centre;
    glm::vec2 unitX;  // screen pixels per world unit along +x
    // Screen pixels per world unit along +y; with a y-down screen this usually points up.
    glm::vec2 unitY;
    glm::vec2 dirX;   // unit screen directions
    glm::vec2 dirY;
};

// A zero-length vector stays zero instead of dividing by zero, so a collapsed axis gives no
// direction rather than NaN.
glm::vec2 normalised(const glm::vec2& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec2(0.0f);
}

// Maps the position and one world unit along each axis to the screen; the differences are the
// axes' screen vectors. It fails when their determinant is not finite or is near zero (axes
// collinear or collapsed), because screenDeltaToWorld inverts them. With unitX (40,0) and unitY
// (0,-40) the determinant is -1600 and the frame is made.
bool makeFrame(const Transform& t, Frame& frame) {
    const glm::vec2 p(t.position.x, t.position.y);
    frame.centre = worldToScreen(p);
    frame.unitX = worldToScreen(p + glm::vec2(1.0f, 0.0f)) - frame.centre;
    frame.unitY = worldToScreen(p + glm::vec2(0.0f, 1.0f)) - frame.centre;
    const float det = frame.unitX.x * frame.unitY.y - frame.unitX.y * frame.unitY.x;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    frame.dirX = normalised(frame.unitX);
    frame.dirY = normalised(frame.unitY);
    return true;
}

// Screen delta -> world delta through the inverse of the axes' screen vectors.
glm::vec2 screenDeltaToWorld(const Frame& frame, const glm::vec2& d) {
    // The columns are unitX and unitY, so axes * worldDelta = screenDelta, and the inverse undoes
    // it: with unitX (40,0), unitY (0,-40) and d (20,20) the world delta is (0.5,-0.5).
    const glm::mat2 axes(frame.unitX, frame.unitY);
    return glm::inverse(axes) * d;
}

float distanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    // t is where p projects onto ab, clamped to the segment; the floor on |ab|² keeps a
    // zero-length segment from dividing by zero, which leaves t at 0 and measures the distance to
    // a.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

glm::vec2 scaleHandleAt(const Frame& f) {
    // The scale disc sits on the ring, halfway between +x and -y on screen: with dirX (1,0) and
    // dirY (0,-1) it is 115 pixels along (1,1) normalised, right of and below the centre.
    return f.centre + kRingRadius * normalised(f.dirX - f.dirY);
}

glm::vec2 squareCorner(const Frame& f, float along) { return f.centre + along * (f.dirX + f.dirY); }

// Projects the mouse onto the two axis directions; inside means both projections lie between
// kSquareNear and kSquareFar pixels.
bool insideSquare(const Frame& f, const glm::vec2& mouse) {
    const glm::vec2 local = mouse - f.centre;
    const float u = glm::dot(local, f.dirX), v = glm::dot(local, f.dirY);
    return u >= kSquareNear && u <= kSquareFar && v >= kSquareNear && v <= kSquareFar;
}

// The order settles overlaps: the scale disc lies on the ring, so it is tested before the ring
// band would claim it.
Handle hitTest(const Frame& f, const glm::vec2& mouse) {
    if (glm::length(mouse - scaleHandleAt(f)) <= kScaleHandleRadius + 2.0f) return Handle::Scale;
    if (insideSquare(f, mouse)) return Handle::MoveXY;
    if (distanceToSegment(mouse, f.centre, f.centre + kArrowLength * f.dirX) <= kHitRadius) return Handle::MoveX;
    if (distanceToSegment(mouse, f.centre, f.centre + kArrowLength * f.dirY) <= kHitRadius) return Handle::MoveY;
    if (std::fabs(glm::length(mouse - f.centre) - kRingRadius) <= kHitRadius) return Handle::Rotate;
    return Handle::None;
}

// The mouse's angle about the centre, measured in world axes, so a flipped screen y still turns
// the entity the way the world sees it.
float worldAngleOf(const Frame& f, const glm::vec2& mouse) {
    const glm::vec2 w = screenDeltaToWorld(f, mouse - f.centre);
    return std::atan2(w.y, w.x);
}

// Applies the drag in progress from the press values; true when it changed t.
bool applyDrag(const Frame& f, const glm::vec2& mouse, Transform& t) {
    // Kept only to tell whether this frame changed anything.
    const Transform before = t;
    const Transform& start = state.pressTransform;
    // The whole mouse travel since the press; each frame recomputes from the press values.
    const glm::vec2 d = mouse - state.pressMouse;
    switch (state.active) {
        case Handle::MoveX:
            // Travel along the arrow's screen direction over pixels per unit: at 40 pixels per
            // unit, 80 pixels along +x moves x by 2; y stays as pressed.
            t.position.x = start.position.x + glm::dot(d, f.dirX) / glm::length(f.unitX);
            break;
        case Handle::MoveY:
            t.position.y = start.position.y + glm::dot(d, f.dirY) / glm::length(f.unitY);
            break;
        case Handle::MoveXY: {
            // Free move: the inverse of the axes turns the whole screen travel into a world delta.
            const glm::vec2 w = screenDeltaToWorld(f, d);
            t.position = Vector2D(start.position.x + w.x, start.position.y + w.y);
            break;
        }
        case Handle::Rotate: {
            const float angle = worldAngleOf(f, mouse);
            // The turn since the last frame, the short way round.
            state.sweptAngle += wrapAngle(angle - state.lastAngle);
            state.lastAngle = angle;
            // The press rotation plus the total swept angle, so turning the mouse twice round adds
            // two turns instead of snapping back at the atan2 seam.
            t.rotation = start.rotation + state.sweptAngle;
            break;
        }
        case Handle::Scale: {
            const float from = glm::length(state.pressMouse - f.centre);
            // The ratio of the mouse's distance from the centre now to its distance at the press:
            // 100 pixels then, 150 now gives 1.5. A press exactly at the centre keeps the factor
            // at 1.
            const float factor = from > 0.0f ? glm::length(mouse - f.centre) / from : 1.0f;
            t.size = Vector2D(start.size.x * factor, start.size.y * factor);
            break;
        }
        case Handle::None:
            break;
    }
    // Exact comparison, so a drag that returns to the same values reports no change.
    return t.position.x != before.position.x || t.position.y != before.position.y ||
           t.size.x != before.size.x || t.size.y != before.size.y || t.rotation != before.rotation;
}

ImU32 colourOf(Handle handle, ImU32 base) {
    // During a drag only the dragged handle is lit; otherwise the hovered one.
    const Handle lit = state.active != Handle::None ? state.active : state.hovered;
    return lit == handle ? IM_COL32(255, 230, 60, 255) : base;
}

void drawArrow(ImDrawList* draw, const Frame& f, const glm::vec2& dir, Handle handle, ImU32 base) {
    const ImU32 colour = colourOf(handle, base);
    const glm::vec2 tip = f.centre + kArrowLength * dir;
    // Perpendicular to the arrow, for the head's base.
    const glm::vec2 side(-dir.y, dir.x);
    draw->AddLine(ImVec2(f.centre.x, f.centre.y), ImVec2(tip.x, tip.y), colour, 3.0f);
    // The head's apex is 14 pixels past the shaft's end and its base 12 pixels wide, centred on
    // the tip.
    const glm::vec2 a = tip + 14.0f * dir, b = tip + 6.0f * side, c = tip - 6.0f * side;
    draw->AddTriangleFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), ImVec2(c.x, c.y), colour);
}

void drawHandles(const Frame& f) {
    // The foreground list draws the handles above every GUI window.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddCircle(ImVec2(f.centre.x, f.centre.y), kRingRadius, colourOf(Handle::Rotate, IM_COL32(80, 140, 255, 230)),
                    64, 2.5f);
    drawArrow(draw, f, f.dirX, Handle::MoveX, IM_COL32(230, 60, 60, 255));
    drawArrow(draw, f, f.dirY, Handle::MoveY, IM_COL32(60, 210, 80, 255));
    // q0 to q3 go round the square: near corner, far x, far corner, far y.
    const glm::vec2 q0 = squareCorner(f, kSquareNear), q2 = squareCorner(f, kSquareFar);
    const glm::vec2 q1 = f.centre + kSquareFar * f.dirX + kSquareNear * f.dirY;
    const glm::vec2 q3 = f.centre + kSquareNear * f.dirX + kSquareFar * f.dirY;
    draw->AddQuadFilled(ImVec2(q0.x, q0.y), ImVec2(q1.x, q1.y), ImVec2(q2.x, q2.y), ImVec2(q3.x, q3.y),
                        colourOf(Handle::MoveXY, IM_COL32(240, 240, 240, 140)));
    const glm::vec2 s = scaleHandleAt(f);
    draw->AddCircleFilled(ImVec2(s.x, s.y), kScaleHandleRadius, colourOf(Handle::Scale, IM_COL32(240, 240, 240, 230)));
    draw->AddCircleFilled(ImVec2(f.centre.x, f.centre.y), 3.0f, IM_COL32(255, 255, 255, 230));
}

}  // namespace

// Hover is recomputed by manipulate each frame; a frame without manipulate leaves nothing hovered.
void beginFrame() { state.hovered = Handle::None; }

void setRect(float x, float y, float width, float height) { state.rect = glm::vec4(x, y, width, height); }

glm::vec2 worldToScreen(const glm::vec2& world) {
    // World points lie at z = 0; a zero w is taken as 1 rather than dividing by zero.
    const glm::vec4 clip = state.worldToClip * glm::vec4(world, 0.0f, 1.0f);
    const float w = clip.w != 0.0f ? clip.w : 1.0f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    // NDC -1..1 spans the rectangle; y is flipped because NDC y points up and pixels down, so NDC
    // (0,0) lands on the rectangle's centre.
    return {state.rect.x + (ndc.x * 0.5f + 0.5f) * state.rect.z, state.rect.y + (0.5f - ndc.y * 0.5f) * state.rect.w};
}

bool manipulate(const glm::mat4& view, const glm::mat4& projection, Transform& transform) {
    // Set first: makeFrame and worldToScreen use this call's matrices.
    state.worldToClip = projection * view;
    Frame frame;
    if (!makeFrame(transform, frame)) {
        // A degenerate frame ends any drag, and nothing is drawn this frame.
        state.active = Handle::None;
        return false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const glm::vec2 mouse(io.MousePos.x, io.MousePos.y);
    bool changed = false;
    if (state.active != Handle::None) {
        // A drag ends when the left button is up. The press frame takes the other branch, so it
        // never moves the transform.
        if (io.MouseDown[0]) changed = applyDrag(frame, mouse, transform);
        else state.active = Handle::None;
    } else {
        // A mouse over any GUI window, or any widget in use, hovers no handle, so clicks meant for
        // the GUI start no drag.
        const bool overGui = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) || ImGui::IsAnyItemActive();
        state.hovered = overGui ? Handle::None : hitTest(frame, mouse);
        // On the press frame the press mouse, transform and angle are stored; every later drag
        // frame computes from them.
        if (state.hovered != Handle::None && io.MouseClicked[0]) {
            state.active = state.hovered;
            state.pressMouse = mouse;
            state.pressTransform = transform;
            state.lastAngle = worldAngleOf(frame, mouse);
            state.sweptAngle = 0.0f;
        }
    }
    // Tells the GUI it wants the mouse, so the game does not also act on this click or drag.
    if (state.active != Handle::None || state.hovered != Handle::None) ImGui::CaptureMouseFromApp(true);
    drawHandles(frame);
    return changed;
}

bool isUsing() { return state.active != Handle::None; }
bool isOver() { return state.hovered != Handle::None || state.active != Handle::None; }
Handle activeHandle() { return state.active; }

void reset() {
    state.active = Handle::None;
    state.hovered = Handle::None;
}

}  // namespace gizmo

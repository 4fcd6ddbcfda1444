// Choosing the editor's view from the camera scripts the game finds, and
// mapping the mouse back through it.
#include "editor/editor_view.h"

#include "game/mouse_camera.h"
#include "input/mouse_world.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"

const Camera* pickGizmoCamera(const std::vector<const Camera*>& menus,
                              const std::vector<const Camera*>& games) {
    if (menus.size() == 1 && menus[0]) return menus[0];
    if (games.size() == 1 && games[0]) return games[0];
    return nullptr;
}

namespace {
// A view given as 16 floats in row-major order.
glm::mat4 viewFromRows(const float* rows) {
    glm::mat4 view(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) view[column][row] = rows[row * 4 + column];
    return view;
}
}  // namespace

glm::mat4 viewFromCamera(const Camera* camera) {
    if (!camera) return glm::mat4(1.0f);
    return viewFromRows(cameraViewRows(*camera).data());
}

glm::mat4 gizmoViewMatrix() {
    const std::vector<const Camera*> menus = menuCameras(), games = gameCameras();
    if (const Camera* camera = pickGizmoCamera(menus, games)) return viewFromCamera(camera);
    if (menus.empty() && games.empty()) return glm::mat4(1.0f);
    // Camera scripts that have not started (a scene Load put in the store
    // while the game stands still): the view the picture is drawn with.
    return viewFromRows(getRenderer().viewRows.data());
}

std::optional<Vector2D> mouseInEditorView() {
    const glm::mat4 view = gizmoViewMatrix();
    if (glm::determinant(view) == 0.0f) return std::nullopt;
    const Vector2D onView = mouseViewPosition();
    const glm::vec4 world = glm::inverse(view) * glm::vec4(onView.x, onView.y, 0.0f, 1.0f);
    return Vector2D{world.x, world.y};
}

glm::mat4 gizmoProjection() {
    glm::mat4 projection(1.0f);
    projection[0][0] = 1.0f / 640.0f;
    projection[1][1] = 1.0f / 360.0f;
    return projection;
}

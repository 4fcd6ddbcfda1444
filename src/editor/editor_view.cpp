// Choosing the gizmo's camera from the camera scripts the game finds.
#include "editor/editor_view.h"

#include <array>

#include "game/mouse_camera.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"

const Camera* pickGizmoCamera(const std::vector<const Camera*>& menus,
                              const std::vector<const Camera*>& games) {
    if (menus.size() == 1 && menus[0]) return menus[0];
    if (games.size() == 1 && games[0]) return games[0];
    return nullptr;
}

glm::mat4 viewFromCamera(const Camera* camera) {
    if (!camera) return glm::mat4(1.0f);
    const std::vector<float> rows = cameraViewRows(*camera);
    glm::mat4 view(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) view[column][row] = rows[row * 4 + column];
    return view;
}

glm::mat4 gizmoViewMatrix() {
    const std::vector<const Camera*> menus = menuCameras(), games = gameCameras();
    if (const Camera* camera = pickGizmoCamera(menus, games)) return viewFromCamera(camera);
    if (menus.empty() && games.empty()) return glm::mat4(1.0f);
    // Camera scripts that have not started (a scene Load put in the store
    // while the game stands still): the view the picture is drawn with.
    const std::array<float, 16>& rows = getRenderer().viewRows;
    glm::mat4 view(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) view[column][row] = rows[row * 4 + column];
    return view;
}

glm::mat4 gizmoProjection() {
    glm::mat4 projection(1.0f);
    projection[0][0] = 1.0f / 640.0f;
    projection[1][1] = 1.0f / 360.0f;
    return projection;
}

// Choosing the gizmo's camera from the camera scripts of the store.
#include "editor/editor_view.h"

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"

namespace {

template <typename T>
std::vector<const Camera*> camerasOf(const char* name) {
    std::vector<const Camera*> cameras;
    for (unsigned e : ecs.GetEntitiesWithScript<T>()) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(e);
        T* script = scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
        cameras.push_back(script ? script->camera : nullptr);
    }
    return cameras;
}

}  // namespace

const Camera* pickGizmoCamera(const std::vector<const Camera*>& menuCameras,
                              const std::vector<const Camera*>& gameCameras) {
    if (menuCameras.size() == 1 && menuCameras[0]) return menuCameras[0];
    if (gameCameras.size() == 1 && gameCameras[0]) return gameCameras[0];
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
    return viewFromCamera(pickGizmoCamera(camerasOf<MenuCameraController>("MenuCameraController"),
                                          camerasOf<CameraController>("CameraController")));
}

glm::mat4 gizmoProjection() {
    glm::mat4 projection(1.0f);
    projection[0][0] = 1.0f / 640.0f;
    projection[1][1] = 1.0f / 360.0f;
    return projection;
}

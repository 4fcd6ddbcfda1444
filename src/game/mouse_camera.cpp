// The mouse camera lookup over the store's camera scripts.
#include "game/mouse_camera.h"

#include <vector>

#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "game/camera_controller.h"
#include "input/mouse_world.h"

namespace {
// The Camera of every entity found with script class T, read through the
// script registered under `name`.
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

const Camera* findMouseCamera() {
    return pickMouseCamera(camerasOf<CameraController>("CameraController"),
                           camerasOf<MenuCameraController>("MenuCameraController"));
}

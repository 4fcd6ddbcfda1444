// The camera scripts of the store and the mouse camera chosen from them.
#include "game/mouse_camera.h"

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

std::vector<const Camera*> gameCameras() { return camerasOf<CameraController>("CameraController"); }

std::vector<const Camera*> menuCameras() { return camerasOf<MenuCameraController>("MenuCameraController"); }

const Camera* findMouseCamera() { return pickMouseCamera(gameCameras(), menuCameras()); }

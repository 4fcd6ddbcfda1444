// The virtual mouse position and its mapping into the world through the
// camera the input hooks name.
#include "input/mouse_world.h"

#include "input/input_hooks.h"
#include "render/camera.h"

// The cursor's offset inside the picture is scaled to the 1280 x 720 view. For example, a picture
// at x 100 with width 640 and a cursor at x 420 gives mouseX (320 / 640) * 1280 = 640. mouseY is 0
// on the row picture.y and -720 one picture height below it.
void updateVirtualMouse(double cursorX, double cursorY, const PictureRect& picture) {
    // A zero width or height would be a divisor below, so such a picture leaves the position
    // alone.
    if (!picture.hasArea()) return;
    mouseX = (float)((cursorX - picture.x) / picture.width) * 1280.0f;
    mouseY = (float)((picture.y - cursorY) / picture.height) * 720.0f;
}

const Camera* pickMouseCamera(const std::vector<const Camera*>& gameCameras,
                              const std::vector<const Camera*>& menuCameras) {
    // Any other mix, such as two game cameras or one of each, yields nullptr. A chosen element may
    // itself be nullptr.
    if (gameCameras.size() == 1 && menuCameras.empty()) return gameCameras[0];
    if (gameCameras.empty() && menuCameras.size() == 1) return menuCameras[0];
    return nullptr;
}

Vector2D viewToWorld(const Vector2D& view, const Camera* camera) {
    if (!camera) return view;
    // The zoom divides before the position adds. For example, view (200, 50) with zoom 2 and
    // position (100, 0) gives (200, 25).
    return {view.x / camera->zoom + camera->position.x, view.y / camera->zoom + camera->position.y};
}

// mouseX 640 and mouseY -360 give (0, 0).
Vector2D mouseViewPosition() { return {mouseX - 640.0f, mouseY + 360.0f}; }

Vector2D getMouseWorldPosition() {
    // An unset hook counts as no camera.
    const Camera* camera = inputHooks().mouseCamera ? inputHooks().mouseCamera() : nullptr;
    return viewToWorld(mouseViewPosition(), camera);
}

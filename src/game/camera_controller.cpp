// The camera scripts own their Camera from onCreate until onDestroy; a script
// deleted without onDestroy still frees it.
#include "game/camera_controller.h"

#include "render/camera.h"

CameraController::~CameraController() { delete camera; }

void CameraController::onCreate() {
    delete camera;
    camera = new Camera();
}

void CameraController::onDestroy() {
    delete camera;
    camera = nullptr;
}

void CameraController::onUpdate(float) {}

MenuCameraController::~MenuCameraController() { delete camera; }

void MenuCameraController::onCreate() {
    delete camera;
    camera = new Camera();
}

void MenuCameraController::onDestroy() {
    delete camera;
    camera = nullptr;
}

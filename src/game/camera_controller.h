// The two camera scripts. Each owns the `Camera` it makes in `onCreate` and
// frees it in `onDestroy` (or when the script itself is deleted); `camera` is
// null before the script starts. `CameraController` frames the living players
// and obeys focus requests written into its focus fields; the menu camera
// shows a fixed view.
#pragma once

#include <vector>

#include "ecs/scriptable_entity.h"
#include "physics/bounding_box.h"

struct Camera;

class CameraController : public ScriptableEntity {
public:
    CameraController() = default;
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;
    ~CameraController() override;

    float fade = 1.0f;           // alpha of the black overlay
    bool fading = true;
    Camera* camera = nullptr;    // owned
    float defaultZoom = 0.26f;   // "currentRound": the zoom while there are no players
    float focusZoom = 1.0f;
    float focusTime = 0.0f;
    float focusBlend = 1.0f;
    unsigned focusTarget = 0xFFFFFFFFu;
    std::vector<BoundingBox> quadtreeBoxes;

    void onCreate() override;
    void onDestroy() override;
    void onUpdate(float dt) override;
};

class MenuCameraController : public ScriptableEntity {
public:
    MenuCameraController() = default;
    MenuCameraController(const MenuCameraController&) = delete;
    MenuCameraController& operator=(const MenuCameraController&) = delete;
    ~MenuCameraController() override;

    Camera* camera = nullptr;    // owned

    void onCreate() override;
    void onDestroy() override;
};

// The two camera scripts. Each owns the `Camera` it makes in `onCreate` and
// frees it in `onDestroy` (or when the script itself is deleted); `camera` is
// null before the script starts.
//
// `CameraController` frames the living players every frame, obeys focus
// requests written into its focus fields, and draws the collider and quadtree
// debug overlays. While quadtree drawing is on, it has the game's physics
// world keep each step's quadtree node boxes, and when it is the only game
// camera each update first takes those of the latest step. Its own entity is the full-screen fade overlay, drawn in
// screen units in front of everything, text included (the level's first
// frame is wholly black), so that entity's Transform stays at (0, 0); the view the
// camera shows while no player is active is `home`. The blends are per frame,
// not scaled by the frame time. The menu camera shows a fixed view, handed to
// the renderer once when it starts.
#pragma once

#include <vector>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"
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
    Vector2D home{1760.0f, 2550.0f};  // the view while no player is active

    void onCreate() override;
    void onDestroy() override;
    void onUpdate(float dt) override;

    // Collider outlines and quadtree node boxes, while their switches are on.
    void drawCameraDebug();

private:
    void takeQuadtreeBoxes();
    void fadeIn(float dt);
    void followFocus(float dt);
    void followPlayers();
    void placeParallaxLayers() const;
};

// A level layer that moves against the first game camera by `parallax` of the
// camera's movement. The camera places every layer right after it moves, so a
// layer updated before the camera in a frame never shows last frame's view
// (a fast camera move then bared the screen's edge past the sky).
class ParallaxScript : public ScriptableEntity {
public:
    float x = 0.0f;            // layer position with the camera at the origin
    float y = 0.0f;
    float parallax = 0.0f;     // fraction of the camera movement moved against

    void onUpdate(float dt) override;
    void place(const Vector2D& cameraPosition);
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

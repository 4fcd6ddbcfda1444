// The cursor in the virtual 1280 x 720 view and in the world. The frame loop
// writes `mouseX` and `mouseY` once per frame from the cursor and the game
// picture's rectangle in the window (game_picture.h); `getMouseWorldPosition` maps them into the world
// through the camera of the input hooks' `mouseCamera` (the game's single
// camera script, pickMouseCamera); without one (no hook, or the hook finds
// no camera) the view position itself is the answer.
#pragma once

#include <vector>

#include "ecs/vector2d.h"
#include "input/game_picture.h"
#include "input/input_state.h"

struct Camera;

// `mouseX` and `mouseY` are declared with the rest of the input folder's state.

// Sets `mouseX` and `mouseY` from the cursor over the picture (both in window
// coordinates, y down); a picture without area keeps the last position.
void updateVirtualMouse(double cursorX, double cursorY, const PictureRect& picture);

Vector2D getMouseWorldPosition();

// The virtual mouse relative to the centre of the view, y up: what
// getMouseWorldPosition maps into the world.
Vector2D mouseViewPosition();

// The camera the mouse is mapped through, given the Camera of every game and
// every menu camera script found (nullptr for one not created yet): exactly one
// game camera and no menu camera, or no game camera and exactly one menu one.
const Camera* pickMouseCamera(const std::vector<const Camera*>& gameCameras,
                              const std::vector<const Camera*>& menuCameras);

// A point relative to the centre of the view (y up) in the world.
Vector2D viewToWorld(const Vector2D& view, const Camera* camera);

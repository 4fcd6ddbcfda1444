// The camera the mouse is mapped into the world through: the Camera of the
// single game camera script, or else of the single menu camera script (the
// choice is pickMouseCamera's). The start-up hands it to the input layer as
// its mouse camera hook. The editor's gizmo chooses from the same lists.
#pragma once

#include <vector>

struct Camera;

// The Camera of every entity carrying a game camera script (or a menu camera
// script), in store order; nullptr for a script that has not made its Camera.
std::vector<const Camera*> gameCameras();
std::vector<const Camera*> menuCameras();

// Null with any other set of camera scripts, or before the chosen one has
// made its Camera.
const Camera* findMouseCamera();

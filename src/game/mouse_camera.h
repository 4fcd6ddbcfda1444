// The camera the mouse is mapped into the world through: the Camera of the
// single game camera script, or else of the single menu camera script (the
// choice is pickMouseCamera's). The start-up hands it to the input layer as
// its mouse camera hook.
#pragma once

struct Camera;

// Null with any other set of camera scripts, or before the chosen one has
// made its Camera.
const Camera* findMouseCamera();

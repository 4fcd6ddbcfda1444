// The view a camera script hands to the renderer: the world point at the centre
// of the screen, a 2x2 basis (columns) and a zoom (world-to-screen scale; a view
// shows 1280 / zoom by 720 / zoom world units).
#pragma once

#include <glm/glm.hpp>

#include "ecs/vector2d.h"

struct Camera {
    Vector2D position{0.0f, 0.0f};
    glm::mat2 basis{1.0f};  // identity: columns (1, 0) and (0, 1)
    float zoom = 1.0f;
};

// Transform: where an entity is: centre position, full size and rotation in
// radians about z (positive turns +x towards +y). Plain data, copied on moves.
// The matrix form is translate(x, y, 1) * rotate(rotation) * scale(w, h, 1);
// setTransformFromMatrix decomposes such a matrix back, leaving the record
// unchanged when the matrix cannot be decomposed.
#pragma once

#include <glm/mat4x4.hpp>

#include "ecs/vector2d.h"

struct Transform {
    Vector2D position{0.0f, 0.0f};
    Vector2D size{1.0f, 1.0f};
    float rotation = 0.0f;

    glm::mat4 getTransformMatrix() const;
    void setTransformFromMatrix(const glm::mat4& matrix);
};

// The model matrix of a Transform and its decomposition.
#include "ecs/transform.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

glm::mat4 Transform::getTransformMatrix() const {
    // The translation's z is fixed at 1. A point is scaled, then rotated, then moved: with size
    // (2,3), rotation 0 and position (5,7), the corner (0.5,0.5) lands at (6,8.5,1).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, 1.0f));
    m = glm::rotate(m, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, glm::vec3(size.x, size.y, 1.0f));
}

void Transform::setTransformFromMatrix(const glm::mat4& matrix) {
    glm::vec3 scale, translation, skew;
    glm::quat orientation;
    glm::vec4 perspective;
    if (!glm::decompose(matrix, scale, orientation, translation, skew, perspective))
        return;  // singular matrix: keep the current placement
    // Translation z, scale z, skew and perspective are dropped.
    position = Vector2D(translation.x, translation.y);
    size = Vector2D(scale.x, scale.y);
    // Only the z Euler angle is kept, since the record rotates about z alone.
    rotation = glm::eulerAngles(orientation).z;
}

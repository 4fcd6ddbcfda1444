// The editor's view of the world, which its gizmo draws through and its
// picking maps clicks back through: the camera of the single menu camera
// script, else of the single game camera script, else none (identity). A
// camera script that has not made its Camera yet counts as none; when no
// camera script has one, the view the renderer draws with is taken. The
// projection is the renderer's: a 1280 x 720 world-unit screen centred on the
// view origin.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "ecs/vector2d.h"

struct Camera;

// The camera chosen from the Camera of every menu and every game camera
// script found (nullptr for one not created yet); nullptr for none.
const Camera* pickGizmoCamera(const std::vector<const Camera*>& menus,
                              const std::vector<const Camera*>& games);
// The world-to-view matrix of a camera, as the renderer builds it; identity
// for nullptr.
glm::mat4 viewFromCamera(const Camera* camera);
// The view of the camera picked from the scripts of the global store; when
// camera scripts exist but none has its Camera yet, the renderer's view.
glm::mat4 gizmoViewMatrix();
// diag(1/640, 1/360, 1, 1).
glm::mat4 gizmoProjection();
// The virtual mouse in the world through gizmoViewMatrix; none when that
// view maps the world onto less than a plane (a zoom of 0).
std::optional<Vector2D> mouseInEditorView();

// The physics shortcuts: make the entity a static or a dynamic body whose box
// collider covers its rectangle. Components it lacks are added with their
// defaults; every other field of an existing body is kept.
#include "editor/editor.h"

#include "ecs/ecs.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace {

void makeBody(int entity, bool dynamic) {
    if (entity == -1) return;
    const unsigned id = (unsigned)entity;
    if (!ecs.GetComponent<Transform>(id)) return;
    if (!ecs.GetComponent<RigidBody>(id)) ecs.AddComponent<RigidBody>(id);
    if (!ecs.GetComponent<PolygonCollider>(id)) ecs.AddComponent<PolygonCollider>(id);
    RigidBody* body = ecs.GetComponent<RigidBody>(id);
    body->isDynamic = dynamic;
    body->isSimulated = true;
    const Vector2D size = ecs.GetComponent<Transform>(id)->size;
    ecs.GetComponent<PolygonCollider>(id)->setBox(size.x / 2.0f, size.y / 2.0f);
}

}  // namespace

void Editor::makeStaticBody(int entity) { makeBody(entity, false); }
void Editor::makeDynamicBody(int entity) { makeBody(entity, true); }

// The camera scripts own their Camera from onCreate until onDestroy; a script
// deleted without onDestroy still frees it.
#include "game/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "ecs/ecs.h"
#include "reflection/editor_record.h"
#include "game/player_controller.h"
#include "game/script_lookup.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "platform/lerp.h"
#include "render/camera.h"
#include "render/opengl_renderer.h"
#include "render/render_systems.h"
#include "render/texture_component.h"

namespace {
// Floor on the zoom the camera aims for. With players 900 units out, 1 - sqrt(900)/40 = 0.25 would
// zoom out past it, so 0.275 is used.
constexpr float kMinZoom = 0.275f;

float distance(const Vector2D& a, const Vector2D& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Positions of the active players; with `livingOnly`, of those whose health
// is above 0.
std::vector<Vector2D> playerPositions(bool livingOnly) {
    std::vector<Vector2D> positions;
    for (unsigned id : ecs.GetEntitiesWith<PlayerController>()) {
        const PlayerController* player = ecs.GetComponent<PlayerController>(id);
        const Transform* transform = ecs.GetComponent<Transform>(id);
        // A player without a Transform is left out. With livingOnly, so is one at health 0 or
        // below.
        if (!transform || (livingOnly && player->health <= 0)) continue;
        positions.push_back(transform->position);
    }
    return positions;
}

float farthest(const Vector2D& from, const std::vector<Vector2D>& points) {
    // An empty list gives 0, so onCreate with no players starts at zoom 1.
    float dmax = 0.0f;
    for (const Vector2D& p : points) dmax = std::max(dmax, distance(from, p));
    return dmax;
}

// Needs at least one point, since front() is read first; followPlayers returns before calling it
// with none. This is the centre of the bounding box, not the mean: x at 0, 0 and 90 gives 45, not
// 30.
Vector2D boxCentre(const std::vector<Vector2D>& points) {
    Vector2D lo = points.front(), hi = points.front();
    for (const Vector2D& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
}

void whiteLine(OpenGLRenderer& renderer, const Vector2D& a, const Vector2D& b) {
    renderer.addLine(a.x, a.y, b.x, b.y, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}
}  // namespace

// Frees the camera if onDestroy never ran. After onDestroy, camera is null and deleting it does
// nothing.
CameraController::~CameraController() { delete camera; }

void CameraController::onCreate() {
    // A repeated onCreate frees the Camera of the one before instead of leaking it.
    delete camera;
    camera = new Camera();
    if (BaseInfo* info = ecs.GetComponent<BaseInfo>(entity)) info->tag = UI;
    if (Transform* overlay = ecs.GetComponent<Transform>(entity)) {
        overlay->position = {0.0f, 0.0f};
        overlay->size = {1280.0f, 720.0f};
    }
    if (Texture* texture = ecs.GetComponent<Texture>(entity)) {
        texture->textureID = 1;
        texture->flags = NON_DIAGETIC;
        // In front of the text too: the level's first frame is wholly black,
        // and the score cards' and health numbers' text comes up with the rest.
        texture->layer = kTextCoverLayer;
        texture->tint = {0.0f, 0.0f, 0.0f, fade};  // black until the first update starts the fade
    }
    camera->position = home;
    // Measures all players, knocked out ones too, and divides by 50 rather than followPlayers' 40.
    // Players 400 units out give 1 - 20/50 = 0.6.
    const float dmax = farthest(camera->position, playerPositions(false));
    camera->zoom = std::max(1.0f - std::sqrt(dmax) / 50.0f, kMinZoom);
}

void CameraController::onDestroy() {
    delete camera;
    camera = nullptr;
}

void CameraController::onUpdate(float dt) {
    // Does nothing before onCreate or after onDestroy.
    if (!camera) return;
    takeQuadtreeBoxes();
    fadeIn(dt);
    OpenGLRenderer& renderer = getRenderer();
    // With no active players the view is home at defaultZoom (not below 0). The debug overlays are
    // not drawn.
    if (ecs.GetEntitiesWith<PlayerController>().empty()) {
        camera->position = home;
        camera->zoom = std::max(defaultZoom, 0.0f);
        placeParallaxLayers();
        renderer.setCamera(*camera);
        return;
    }
    // A focus request takes over while focusTime is above 0; followFocus counts it down by dt.
    if (focusTime > 0.0f)
        followFocus(dt);
    else
        followPlayers();
    placeParallaxLayers();
    renderer.setCamera(*camera);
    drawCameraDebug();
}

// Only the first game camera moves the layers, as each layer follows it.
void CameraController::placeParallaxLayers() const {
    const std::vector<unsigned> cameras = ecs.GetEntitiesWithScript<CameraController>();
    // Every other camera leaves the layers alone, so each layer is placed once per camera move.
    if (cameras.empty() || cameras.front() != entity) return;
    for (unsigned id : ecs.GetEntitiesWithScript<ParallaxScript>())
        if (auto* layer = scriptOf<ParallaxScript>(id, "ParallaxScript")) layer->place(camera->position);
}

void ParallaxScript::onUpdate(float) {
    const std::vector<unsigned> cameras = ecs.GetEntitiesWithScript<CameraController>();
    // The layer also places itself from the first camera. A layer updated after the camera is
    // placed from its final position either way.
    if (cameras.empty()) return;
    const auto* controller = scriptOf<CameraController>(cameras.front(), "CameraController");
    if (controller && controller->camera) place(controller->camera->position);
}

void ParallaxScript::place(const Vector2D& c) {
    // With x 100, parallax 0.5 and the camera at x 200, the layer sits at 0.
    if (Transform* t = ecs.GetComponent<Transform>(entity)) t->position = Vector2D{x - parallax * c.x, y - parallax * c.y};
}

// The physics steps keep their node boxes while quadtree drawing is on; the
// only game camera takes those of the latest step.
void CameraController::takeQuadtreeBoxes() {
    PhysicsWorld* world = gamePhysicsWorld();
    if (!world) return;
    // Set on every update, so switching quadtree drawing off stops the world keeping boxes.
    world->keepNodeBoxes = debugDrawQuadtree;
    // With two or more cameras none takes boxes, and quadtreeBoxes keeps whatever it held.
    if (!debugDrawQuadtree || ecs.GetEntitiesWithScript<CameraController>().size() != 1) return;
    quadtreeBoxes = world->nodeBoxes;
}

// The overlay comes up from black in 0.5 s; its alpha never goes below 0.
void CameraController::fadeIn(float dt) {
    if (!fading) return;
    // Takes the alpha from 1 to 0 in 0.5 s: about 30 frames at 60 per second.
    fade -= 2.0f * dt;
    if (Texture* texture = ecs.GetComponent<Texture>(entity)) texture->tint.w = std::max(fade, 0.0f);
    if (fade <= 0.0f) fading = false;
}

void CameraController::followFocus(float dt) {
    // A target with no Transform leaves the position as it is. The zoom still blends.
    if (const Transform* target = ecs.GetComponent<Transform>(focusTarget)) {
        camera->position = lerp(camera->position, target->position, 0.2f);
    }
    camera->zoom = std::max(lerp(camera->zoom, focusZoom, focusBlend), 0.0f);
    focusTime -= dt;
}

void CameraController::followPlayers() {
    const std::vector<Vector2D> living = playerPositions(true);
    if (living.empty()) {
        // With nobody left alive the zoom tends to 0.3, where 0.8 * 0.3 + 0.06 = 0.3. From 0.5 it
        // goes 0.46, then 0.428.
        camera->zoom = 0.8f * camera->zoom + 0.06f;
        return;
    }
    const Vector2D centre = boxCentre(living);
    // Nine tenths of the way to the players' centre.
    camera->position = lerp(centre, camera->position, 0.1f);
    // Measured from the camera's new position. dmax 100 gives 1 - 10/40 = 0.75, and the zoom moves
    // a fifth of the way there each frame.
    const float dmax = farthest(camera->position, living);
    const float wanted = std::max(1.0f - std::sqrt(dmax) / 40.0f, kMinZoom);
    camera->zoom = std::max(lerp(camera->zoom, wanted, 0.2f), 0.0f);
}

void CameraController::drawCameraDebug() {
    OpenGLRenderer& renderer = getRenderer();
    if (debugDrawCollisions) {
        for (unsigned id : ecs.GetEntitiesWith<PolygonCollider, RigidBody>()) {
            const std::vector<Vector2D>& v = ecs.GetComponent<PolygonCollider>(id)->worldVertices;
            // The modulo joins the last vertex back to the first, closing the outline.
            for (size_t k = 0; k < v.size(); ++k) whiteLine(renderer, v[k], v[(k + 1) % v.size()]);
        }
    }
    if (debugDrawQuadtree) {
        for (const BoundingBox& b : quadtreeBoxes) {
            // Corners in order around the box, so the four lines make its outline.
            const Vector2D corners[4] = {{b.minX, b.minY}, {b.maxX, b.minY}, {b.maxX, b.maxY}, {b.minX, b.maxY}};
            for (int k = 0; k < 4; ++k) whiteLine(renderer, corners[k], corners[(k + 1) % 4]);
        }
    }
}

MenuCameraController::~MenuCameraController() { delete camera; }

void MenuCameraController::onCreate() {
    delete camera;
    camera = new Camera();
    // Handed over only here. Nothing later moves this view.
    getRenderer().setCamera(*camera);
}

void MenuCameraController::onDestroy() {
    delete camera;
    camera = nullptr;
}

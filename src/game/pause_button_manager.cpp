// Hooks of the pause menu. The owner is the first hidden player that pressed
// Pause; with an owner gamepad only that pad (and the keyboard) drives the
// menu, otherwise every slotted gamepad does. A back press is read last, so
// it overrides a select made in the same frame.
#include "game/pause_button_manager.h"

#include <cmath>
#include <string>

#include "ecs/ecs.h"
#include "game/menu_input.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "input/player_slots.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

using namespace menu;

namespace {

// The perimeter is 2 × (525 + 110); the half sizes put the rectangle's centre on the selected
// button's position.
constexpr float kPerimeter = 1270.0f;   // a 525 by 110 rectangle
constexpr float kHalfWidth = 262.5f;
constexpr float kHalfHeight = 55.0f;
// Emitter i uses style i % 3, so the six emitters cycle through the three styles twice.
const char* const kStyles[] = {"pauseStyle1", "pauseStyle2", "pauseStyle3"};

// The point at distance u along the rectangle around t, counter-clockwise
// from its lower-left corner.
Vector2D pointOnPath(const Vector2D& t, float u) {
    // The path runs along the edge at t.y - 55 toward +x for u in [0, 525), then up the +x edge
    // until 635, back along the t.y + 55 edge until 1160, and down the -x edge until 1270; for
    // example, u = 600 gives (t.x + 262.5, t.y + 20).
    if (u < 525.0f) return Vector2D(t.x - kHalfWidth + u, t.y - kHalfHeight);
    if (u < 635.0f) return Vector2D(t.x + kHalfWidth, t.y - kHalfHeight + (u - 525.0f));
    if (u < 1160.0f) return Vector2D(t.x + kHalfWidth - (u - 635.0f), t.y + kHalfHeight);
    return Vector2D(t.x - kHalfWidth, t.y + kHalfHeight - (u - 1160.0f));
}

}  // namespace

// `selected` is clamped to 0..5 because buttonPositions and the scene table are indexed by it.
void PauseButtonManager::onCreate() {
    stickArmY = allStickArms();
    stickArmX = allStickArms();
    if (selected < 0) selected = 0;
    if (selected > 5) selected = 5;
    findOwner();

    Transform* self = ecs.GetComponent<Transform>(entity);
    // Without a Transform, no emitters or positions are set, so runHighlight returns at once and
    // the menu never moves.
    if (!self) return;
    const Vector2D m = self->position;
    emitters = makeHighlightEmitters(6, m);
    // Indexes 0 to 2 form the x = -285 column and 3 to 5 the x = 285 column, with rows 110 apart,
    // matching column selected / 3.
    buttonPositions = {Vector2D(-285.0f, 62.0f), Vector2D(-285.0f, -48.0f), Vector2D(-285.0f, -158.0f),
                       Vector2D(285.0f, 62.0f),  Vector2D(285.0f, -48.0f),  Vector2D(285.0f, -158.0f)};
    for (unsigned id : emitters)
        if (Transform* t = ecs.GetComponent<Transform>(id)) t->position = buttonPositions[selected];
}

// An entity's place in the inactive list is used as its player slot; if no hidden player pressed
// Pause, the owner stays -1 and every slotted pad drives the menu.
void PauseButtonManager::findOwner() {
    const std::vector<unsigned> hidden = ecs.GetInactiveEntitiesWith<PlayerController>();
    for (size_t i = 0; i < hidden.size(); ++i) {
        PlayerController* pc = ecs.GetComponent<PlayerController>(hidden[i]);
        if (!pc || !pc->pausePressed) continue;
        ownerEntity = static_cast<int>(hidden[i]);
        // For example, the third hidden entity becomes "P3 Pause", and every caption containing
        // "Pause" is rewritten to that title.
        ownerJoystick = i < static_cast<size_t>(maxPlayerSlots) ? playerJoystick[i] : -1;
        const std::string title = "P" + std::to_string(i + 1) + " Pause";
        for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
            TextComponent* text = ecs.GetComponent<TextComponent>(id);
            if (text && text->text.find("Pause") != std::string::npos) text->text = title;
        }
        return;
    }
}

void PauseButtonManager::runHighlight(float dt) {
    if (emitters.empty() || buttonPositions.size() != 6) return;
    const Vector2D t = buttonPositions[selected];
    // Six emitters sit about 211.7 units apart on the 1270-unit path, and the path advances 600
    // units a second, so one lap takes about 2.1 s.
    const float spacing = kPerimeter / static_cast<float>(emitters.size());
    pathPosition += 600.0f * dt;
    float u = std::fmod(pathPosition, kPerimeter);
    for (size_t i = 0; i < emitters.size(); ++i) {
        const Vector2D point = pointOnPath(t, u);
        // Each emitter eases toward its point by 15·dt of the gap (a quarter per frame at 60 fps),
        // so a new selection makes them glide across.
        if (Transform* tr = ecs.GetComponent<Transform>(emitters[i])) tr->position = lerp(tr->position, point, 15.0f * dt);
        if (ParticleEmitter* e = ecs.GetComponent<ParticleEmitter>(emitters[i])) e->emitFromAsset(1, kStyles[i % 3]);
        u += spacing;
        if (u >= kPerimeter) u -= kPerimeter;
    }
}

void PauseButtonManager::onUpdate(float dt) {
    if (selected < 0 || selected > 5) return;
    runHighlight(dt);

    // The else-if chain allows at most one keyboard move per frame.
    if (keyPressed(kDown) || keyPressed(kS)) moveDown();
    else if (keyPressed(kUp) || keyPressed(kW)) moveUp();
    else if (keyPressed(kLeft) || keyPressed(kA)) moveLeft();
    else if (keyPressed(kRight) || keyPressed(kD)) moveRight();

    // Only an owner pad that is still connected gets exclusive control; otherwise each pad
    // assigned to a player is read.
    if (ownerJoystick != -1 && isPad(ownerJoystick)) {
        readStick(ownerJoystick);
    } else {
        for (int j = 0; j < kPads; ++j)
            if (isPad(j) && joystickPlayer[j] != -1) readStick(j);
    }

    const bool padSelect = ownerJoystick != -1 ? padPressed(ownerJoystick, kPadA) : anyPadPressed(kPadA);
    if (keyPressed(kSpace) || keyPressed(kEnter) || padSelect) select();

    if (Transform* self = ecs.GetComponent<Transform>(entity)) {
        if (buttonPositions.size() == 6)
            self->position = lerp(self->position, buttonPositions[selected], 15.0f * dt);
    }

    // Without an owner pad, no gamepad can back out; only Escape or B can.
    const bool padBack = ownerJoystick != -1 && (padPressed(ownerJoystick, kPadB) || padPressed(ownerJoystick, kPadStart));
    if (padBack || keyPressed(kEscape) || keyPressed(kB)) {
        getSceneManager()->requestScene("Game");
        playUISound("UIBack", 1.0f, 0.3f);
    }
}

void PauseButtonManager::readStick(int joystick) {
    Vector2D axis;
    if (!padStick(joystick, axis)) return;
    // The y axis is negated, so a positive stickStep result means a move down.
    const int vertical = stickStep(stickArmY[joystick], -axis.y);
    if (vertical > 0) moveDown();
    if (vertical < 0) moveUp();
    const int horizontal = stickStep(stickArmX[joystick], axis.x);
    if (horizontal > 0) moveRight();
    if (horizontal < 0) moveLeft();
}

void PauseButtonManager::moveTo(int target) {
    selected = target;
    playUISound("UIMove", 1.0f, 0.3f);
}

// Rows 0 and 3 are the tops of their columns, and moves do not wrap.
void PauseButtonManager::moveUp() {
    if (selected != 0 && selected != 3) moveTo(selected - 1);
}

void PauseButtonManager::moveDown() {
    if (selected != 2 && selected != 5) moveTo(selected + 1);
}

void PauseButtonManager::moveLeft() {
    // For example, from 4 (forfeit) this moves to 1 (options).
    if (selected > 2) moveTo(selected - 3);
}

void PauseButtonManager::moveRight() {
    if (selected < 3) moveTo(selected + 3);
}

void PauseButtonManager::select() {
    static const char* const kScenes[] = {"Game", "Options", "MenuConfirm", "Controls", "ForfeitConfirm", "Quit"};
    SceneManager* scenes = getSceneManager();
    // Forfeit passes the pausing player's entity to the confirm scene and returns before the
    // select sound plays.
    if (selected == 4) {
        scenes->forfeitCandidate = ownerEntity;
        scenes->requestScene("ForfeitConfirm");
        return;
    }
    // For example, `selected` 2 requests "MenuConfirm".
    scenes->requestScene(kScenes[selected]);
    playUISound("UISelect", 1.0f, 0.3f);
}

// Hooks of the confirmation dialogs: one creation, one step of the selection
// and one update for all three; each says what its option 0 does. A back
// press wins over a confirm in the same frame: the dialog then confirms
// nothing and leaves no forfeit pending.
#include "game/confirm_dialog_scripts.h"

#include <cmath>
#include <cstdio>

#include "ecs/ecs.h"
#include "game/menu_input.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "input/player_slots.h"
#include "platform/angle.h"
#include "platform/window_record.h"
#include "render/particle_emitter.h"

using namespace menu;

namespace {

const char* const kOrbitStyles[] = {"quitStyle1", "quitStyle2"};

// The places of the two options, relative to the dialog's centre.
std::vector<Vector2D> optionPlaces() { return {Vector2D(0.0f, -110.0f), Vector2D(0.0f, -180.0f)}; }

}  // namespace

void ConfirmDialog::onCreate() {
    stickArmY = allStickArms();
    if (selected < 0) selected = 0;
    if (selected > 1) selected = 1;
    Transform* self = ecs.GetComponent<Transform>(entity);
    if (!self) return;
    const Vector2D m = self->position;
    emitters = makeHighlightEmitters(4, m);
    buttonPositions = optionPlaces();
    for (unsigned id : emitters)
        if (Transform* t = ecs.GetComponent<Transform>(id)) t->position = buttonPositions[selected];
}

// With two options every step toggles.
void ConfirmDialog::stepConfirmSelection(int step) {
    selected += step;
    if (selected < 0) selected = 1;
    if (selected > 1) selected = 0;
    playUISound("UIMove");
}

void ConfirmDialog::orbit(const Vector2D& t, float dt) {
    orbitAngle += 4.0f * dt;
    const float n = static_cast<float>(emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) {
        const float a = orbitAngle + static_cast<float>(i) * kTwoPi / n;
        const Vector2D point(t.x + 250.0f * std::cos(a), t.y + 40.0f * std::sin(a));
        if (Transform* tr = ecs.GetComponent<Transform>(emitters[i]))
            tr->position = lerp(tr->position, point, 15.0f * dt);
        if (ParticleEmitter* e = ecs.GetComponent<ParticleEmitter>(emitters[i]))
            e->emitFromAsset(1, kOrbitStyles[i % 2]);
    }
}

void ConfirmDialog::readStick(int joystick, bool report) {
    Vector2D axis;
    if (!padStick(joystick, axis)) return;
    if (report) std::printf("movement: %f, %f\n", axis.x, axis.y);
    const int direction = stickStep(stickArmY[joystick], axis.y);
    if (direction != 0) stepConfirmSelection(direction);
}

void ConfirmDialog::onUpdate(float dt) {
    // A dialog without a Transform made no emitters and no positions; the
    // options still need their places.
    if (buttonPositions.size() != 2) buttonPositions = optionPlaces();
    if (selected < 0 || selected > 1) return;
    orbit(buttonPositions[selected], dt);

    if (keyPressed(kDown) || (lettersMove_ && keyPressed(kS))) stepConfirmSelection(1);
    else if (keyPressed(kUp) || (lettersMove_ && keyPressed(kW))) stepConfirmSelection(-1);

    if (ownerJoystick != -1 && isPad(ownerJoystick)) {
        readStick(ownerJoystick, true);
    } else {
        for (int j = 0; j < kPads; ++j)
            if (isPad(j) && joystickPlayer[j] != -1) readStick(j, false);
    }

    SceneManager* scenes = getSceneManager();
    const bool back = anyPadPressed(kPadB) || anyPadPressed(kPadStart) || keyPressed(kEscape) || keyPressed(kB);
    const bool chosen = keyPressed(kSpace) || keyPressed(kEnter) || anyPadPressed(kPadA);
    if (chosen && !back) {
        if (selected != 0) scenes->requestPreviousScene();
        else confirm();
        playUISound("UIBack");
    }
    if (Transform* self = ecs.GetComponent<Transform>(entity))
        self->position = lerp(self->position, buttonPositions[selected], 15.0f * dt);
    if (back) {
        // Going back confirms nothing, whatever else was pressed.
        scenes->forfeitingPlayer = -1;
        scenes->requestPreviousScene();
    }
}

void QuitButtonManager::confirm() { getWindow().requestClose(); }

void MenuConfirmManager::confirm() { getSceneManager()->requestScene("Menu"); }

void ForfeitConfirmManager::confirm() {
    SceneManager* scenes = getSceneManager();
    scenes->requestScene("Game");
    // A keyboard owner (or no candidate) forfeits the first hidden player.
    int forfeiting = scenes->forfeitCandidate;
    if (forfeiting == -1 || ownerJoystick == -1) {
        const std::vector<unsigned> hidden = ecs.GetInactiveEntitiesWith<PlayerController>();
        forfeiting = hidden.empty() ? scenes->forfeitingPlayer : static_cast<int>(hidden.front());
    }
    scenes->forfeitingPlayer = forfeiting;
    scenes->forfeitCandidate = -1;
}

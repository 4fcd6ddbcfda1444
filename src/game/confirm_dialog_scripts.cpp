// Hooks of the confirmation dialogs. The three scripts share one creation, one
// step of the selection and one update body; they differ in their keys and in
// what option 0 does. A back press wins over a confirm in the same frame: the
// dialog then confirms nothing and leaves no forfeit pending.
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

template <class Dialog>
void createDialog(Dialog& dialog) {
    dialog.stickArmY = allStickArms();
    if (dialog.selected < 0) dialog.selected = 0;
    if (dialog.selected > 1) dialog.selected = 1;
    Transform* self = ecs.GetComponent<Transform>(dialog.entity);
    if (!self) return;
    const Vector2D m = self->position;
    dialog.emitters = makeHighlightEmitters(4, m);
    dialog.buttonPositions = {Vector2D(0.0f, -110.0f), Vector2D(0.0f, -180.0f)};
    for (unsigned id : dialog.emitters)
        if (Transform* t = ecs.GetComponent<Transform>(id)) t->position = dialog.buttonPositions[dialog.selected];
}

// With two options every step toggles.
template <class Dialog>
void stepSelection(Dialog& dialog, int step) {
    dialog.selected += step;
    if (dialog.selected < 0) dialog.selected = 1;
    if (dialog.selected > 1) dialog.selected = 0;
    playUISound("UIMove");
}

template <class Dialog>
void orbit(Dialog& dialog, const Vector2D& t, float dt) {
    dialog.orbitAngle += 4.0f * dt;
    const float n = static_cast<float>(dialog.emitters.size());
    for (size_t i = 0; i < dialog.emitters.size(); ++i) {
        const float a = dialog.orbitAngle + static_cast<float>(i) * kTwoPi / n;
        const Vector2D point(t.x + 250.0f * std::cos(a), t.y + 40.0f * std::sin(a));
        if (Transform* tr = ecs.GetComponent<Transform>(dialog.emitters[i]))
            tr->position = lerp(tr->position, point, 15.0f * dt);
        if (ParticleEmitter* e = ecs.GetComponent<ParticleEmitter>(dialog.emitters[i]))
            e->emitFromAsset(1, kOrbitStyles[i % 2]);
    }
}

template <class Dialog>
void readStick(Dialog& dialog, int joystick, bool report) {
    Vector2D axis;
    if (!padStick(joystick, axis)) return;
    if (report) std::printf("movement: %f, %f\n", axis.x, axis.y);
    const int direction = stickStep(dialog.stickArmY[joystick], axis.y);
    if (direction != 0) stepSelection(dialog, direction);
}

// The keys of one dialog and what its option 0 does.
struct DialogKeys {
    int downKey;
    int downAlt;   // -1: none
    int upKey;
    int upAlt;
};

template <class Dialog, class Confirm>
void updateDialog(Dialog& dialog, float dt, const DialogKeys& keys, Confirm confirmAction) {
    // A dialog without a Transform made no emitters and no positions; the
    // options still need their places.
    if (dialog.buttonPositions.size() != 2) dialog.buttonPositions = {Vector2D(0.0f, -110.0f), Vector2D(0.0f, -180.0f)};
    if (dialog.selected < 0 || dialog.selected > 1) return;
    const Vector2D t = dialog.buttonPositions[dialog.selected];
    orbit(dialog, t, dt);

    if (keyPressed(keys.downKey) || keyPressed(keys.downAlt)) stepSelection(dialog, 1);
    else if (keyPressed(keys.upKey) || keyPressed(keys.upAlt)) stepSelection(dialog, -1);

    if (dialog.ownerJoystick != -1 && isPad(dialog.ownerJoystick)) {
        readStick(dialog, dialog.ownerJoystick, true);
    } else {
        for (int j = 0; j < kPads; ++j)
            if (isPad(j) && joystickPlayer[j] != -1) readStick(dialog, j, false);
    }

    SceneManager* scenes = getSceneManager();
    const bool back = anyPadPressed(kPadB) || anyPadPressed(kPadStart) || keyPressed(kEscape) || keyPressed(kB);
    const bool confirm = keyPressed(kSpace) || keyPressed(kEnter) || anyPadPressed(kPadA);
    if (confirm && !back) {
        if (dialog.selected != 0) scenes->requestPreviousScene();
        else confirmAction();
        playUISound("UIBack");
    }
    if (Transform* self = ecs.GetComponent<Transform>(dialog.entity))
        self->position = lerp(self->position, dialog.buttonPositions[dialog.selected], 15.0f * dt);
    if (back) {
        // Going back confirms nothing, whatever else was pressed.
        scenes->forfeitingPlayer = -1;
        scenes->requestPreviousScene();
    }
}

}  // namespace

void QuitButtonManager::onCreate() { createDialog(*this); }

void QuitButtonManager::stepConfirmSelection(int step) { stepSelection(*this, step); }

void QuitButtonManager::onUpdate(float dt) {
    updateDialog(*this, dt, {kDown, kS, kUp, kW}, [] { getWindow().requestClose(); });
}

void MenuConfirmManager::onCreate() { createDialog(*this); }

void MenuConfirmManager::stepConfirmSelection(int step) { stepSelection(*this, step); }

void MenuConfirmManager::onUpdate(float dt) {
    updateDialog(*this, dt, {kDown, -1, kUp, -1}, [] { getSceneManager()->requestScene("Menu"); });
}

void ForfeitConfirmManager::onCreate() { createDialog(*this); }

void ForfeitConfirmManager::stepConfirmSelection(int step) { stepSelection(*this, step); }

void ForfeitConfirmManager::onUpdate(float dt) {
    updateDialog(*this, dt, {kDown, kS, kUp, kW}, [this] {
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
    });
}

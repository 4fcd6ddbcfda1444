// Menu input, interface sounds and name lookup over the input tables, the
// audio manager and the entity store.
#include "game/menu_input.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "input/bindings.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "platform/random.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"

namespace menu {

// Each reader here checks the code against its table's size before indexing, so a negative or
// too-large code reads as not pressed instead of indexing past keyStates or mouseButtonStates.
bool keyPressed(int key) { return key >= 0 && key < keyCount && keyStates[key].pressed; }

bool keyDown(int key) { return key >= 0 && key < keyCount && keyStates[key].down; }

bool shiftAtPress(int key) { return key >= 0 && key < keyCount && (keyStates[key].pressMods & kShiftBit) != 0; }

bool mousePressed(int button) {
    return button >= 0 && button < mouseButtonCount && mouseButtonStates[button].pressed;
}

bool mouseDown(int button) {
    return button >= 0 && button < mouseButtonCount && mouseButtonStates[button].down;
}

// padPressed and padStick both pass through this check, so a joystick id of 15 or more, or one
// without a gamepad mapping, never reaches gamepadStates or joystickPlayer.
bool isPad(int j) { return j >= 0 && j < kPads && getGamepadSource().isGamepad(j); }

bool padPressed(int j, int button) {
    return isPad(j) && button >= 0 && button < gamepadButtonCount && gamepadStates[j][button].pressed;
}

bool anyPadPressed(int button) {
    for (int j = 0; j < kPads; ++j)
        if (padPressed(j, button)) return true;
    return false;
}

bool padStick(int j, Vector2D& out) {
    // A joystickPlayer entry of -1 means the pad has no player slot; otherwise the axis is read
    // through that slot's bindings, not through the joystick id.
    if (!isPad(j) || joystickPlayer[j] == -1) return false;
    out = getAxis(joystickPlayer[j], Vector2D(0.0f, 0.0f), Move);
    return true;
}

int stickStep(bool& armed, float value) {
    int direction = 0;
    if (value > kFire) direction = 1;
    else if (value < -kFire) direction = -1;
    int fired = 0;
    if (armed && direction != 0) {
        fired = direction;
        armed = false;
    }
    if (std::fabs(value) < kRearm) armed = true;
    return fired;
}

void playUISound(const std::string& name, float pitch, float volume) {
    if (!audioManager) return;
    audioManager->play(name, 0, false, pitch, volume, false, Vector2D(0.0f, 0.0f), 500.0f);
}

// Example: a fraction of 0.5 gives pitch 0.5 * 0.4 + 0.8 = 1.0.
void playUISound(const std::string& name) { playUISound(name, randomFraction() * 0.4f + 0.8f, 0.3f); }

unsigned textureIndex(const std::string& name) { return getRenderer().getTextureID(name); }

std::vector<unsigned> makeHighlightEmitters(int count, const Vector2D& at) {
    std::vector<unsigned> emitters;
    for (int i = 0; i < count; ++i) {
        const unsigned id = ecs.createEntity("emitter");
        // Each component is filled in only when AddComponent returned it, but the id is pushed
        // either way, so the result holds one id per loop pass; a count of zero or less gives an
        // empty vector.
        if (Transform* t = ecs.AddComponent<Transform>(id)) t->position = at;
        if (ParticleEmitter* e = ecs.AddComponent<ParticleEmitter>(id)) {
            e->position = at;
            e->emitByDefault = false;
        }
        emitters.push_back(id);
    }
    return emitters;
}

}  // namespace menu

// The tests' gamepad source: answers from its table of sixteen pads.
#include "support/fake_gamepads.h"

namespace support {

bool FakeGamepads::isPresent(int j) { return pads[j].present; }

// A slot counts as a gamepad only while it is also present, so a pad pulled out never reads as
// one.
bool FakeGamepads::isGamepad(int j) { return pads[j].present && pads[j].gamepad; }

bool FakeGamepads::readGamepad(int j, GamepadReading& out) {
    if (!isGamepad(j)) return false;
    out = pads[j].reading;
    return true;
}

// Plugging in resets the slot to a default reading, so nothing from an earlier pad stays in it.
void FakeGamepads::plugIn(int j, bool gamepad) { pads[j] = Pad{true, gamepad, {}}; }

void FakeGamepads::pullOut(int j) { pads[j] = Pad{}; }

void FakeGamepads::plugInAtRest(int count) {
    for (int j = 0; j < count; ++j) {
        plugIn(j);
        // Axes 4 and 5 are GLFW's trigger axes, which rest at -1 rather than 0.
        pads[j].reading.axes[4] = pads[j].reading.axes[5] = -1.0f;
    }
}

}  // namespace support

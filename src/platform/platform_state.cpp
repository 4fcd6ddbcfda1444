// Definitions of the platform folder's process-wide state; see platform_state.h.
#include "platform/platform_state.h"

#include "platform/evdev_rumble.h"
#include "platform/window_record.h"

namespace platform_state {
Window window;
RumbleBackend* installed = nullptr;
std::mutex cutSoundsMutex;
std::set<std::string> cutSoundsTold;
std::uintptr_t grownHeapBegin = 0, grownHeapEnd = 0;
std::future<void> grownHeapFaulting;

// Built on first use, reading /dev/input and identifying joysticks through GLFW.
EvdevRumbleBackend& evdevRumble() {
    static EvdevRumbleBackend evdev;
    return evdev;
}
}  // namespace platform_state

// Bound to the member itself, so it stays valid when resetPlatformState assigns a fresh Window.
bool& fightStarted = platform_state::window.fightStarted;

// The heap range, its pending fault-in and the evdev backend are left as they are.
void resetPlatformState() {
    platform_state::window = Window{};
    platform_state::installed = nullptr;
    std::lock_guard<std::mutex> lock(platform_state::cutSoundsMutex);
    platform_state::cutSoundsTold.clear();
}

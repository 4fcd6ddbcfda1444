// The one window record.
#include "platform/window_record.h"

#include <algorithm>

#include "platform/platform_state.h"

using platform_state::window;

// Hands out the single record kept in platform_state, so every caller shares its fields.
Window& getWindow() { return window; }

void Window::requestSlowMotion(float time, float scale) {
    // A request counts as running only while its time is above zero.
    if (slowMotionTime > 0.0f) {
        slowMotionTime = std::max(slowMotionTime, time);
        slowMotionScale = std::max(slowMotionScale, scale);
    } else {
        slowMotionTime = time;
        slowMotionScale = scale;
    }
}

// The one window record.
#include "platform/window_state.h"

namespace {
Window window;
}  // namespace

bool& fightStarted = window.fightStarted;

Window& getWindow() { return window; }

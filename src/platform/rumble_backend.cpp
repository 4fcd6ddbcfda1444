// The choice of rumble back end.
#include "platform/rumble_backend.h"

#include "platform/evdev_rumble.h"
#include "platform/platform_state.h"

using platform_state::installed;

// Checked on each call: an installed back end wins at once, and null falls back to the evdev one.
RumbleBackend& getRumbleBackend() { return installed ? *installed : platform_state::evdevRumble(); }

void setRumbleBackend(RumbleBackend* backend) { installed = backend; }

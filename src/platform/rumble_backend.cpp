// The choice of rumble back end.
#include "platform/rumble_backend.h"

#include "platform/evdev_rumble.h"

namespace {
RumbleBackend* installed = nullptr;
}

RumbleBackend& getRumbleBackend() {
    static EvdevRumbleBackend evdev;
    return installed ? *installed : evdev;
}

void setRumbleBackend(RumbleBackend* backend) { installed = backend; }

// Gamepad motor commands. The rumble layer sends two motor speeds (0..65535,
// low-frequency then high-frequency motor) for a GLFW joystick id to the back
// end in use: on Linux force feedback through the pad's evdev device, where one
// can be opened, and nothing otherwise; tests install the recording back end.
// A failing command is ignored: back ends report nothing.
#pragma once

#include <vector>

class RumbleBackend {
public:
    virtual ~RumbleBackend() = default;
    virtual void setMotorSpeeds(int joystick, unsigned short lowFrequency, unsigned short highFrequency) = 0;
    // The joystick id was plugged in or pulled out: drop what is known of it.
    virtual void forgetJoystick(int joystick) { (void)joystick; }
};

struct RumbleCommand {
    int joystick = -1;
    unsigned short lowFrequency = 0;
    unsigned short highFrequency = 0;
    bool operator==(const RumbleCommand& o) const {
        return joystick == o.joystick && lowFrequency == o.lowFrequency && highFrequency == o.highFrequency;
    }
};

// Keeps every command in order, for tests.
class RecordingRumbleBackend final : public RumbleBackend {
public:
    void setMotorSpeeds(int joystick, unsigned short lowFrequency, unsigned short highFrequency) override {
        commands.push_back({joystick, lowFrequency, highFrequency});
    }
    void forgetJoystick(int joystick) override { forgotten.push_back(joystick); }
    std::vector<RumbleCommand> commands;
    std::vector<int> forgotten;
};

// The back end in use: the evdev one unless another was installed.
RumbleBackend& getRumbleBackend();
// Installs `backend` (not owned); nullptr restores the evdev back end.
void setRumbleBackend(RumbleBackend* backend);

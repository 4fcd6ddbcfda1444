// Rumble through Linux force feedback. A GLFW joystick id is matched to its
// evdev device (/dev/input/event*) by GLFW's joystick GUID or name: the n-th
// rumble-capable device that matches, where n counts the lower joystick ids of
// the same kind. The device is opened on the first command and kept until the
// joystick is forgotten; a device that cannot be found, opened or driven makes
// every command for that joystick do nothing. One FF_RUMBLE effect per pad,
// played without end and updated in place; zero speeds stop it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rumble_backend.h"

struct EvdevDeviceInfo {
    std::string path;
    std::string guid;  // in GLFW's joystick GUID format
    std::string name;
    bool canRumble = false;
};

// GLFW's GUID for an evdev device with these ids and name.
std::string glfwStyleGuid(unsigned short bustype, unsigned short vendor, unsigned short product,
                          unsigned short version, const std::string& name);

// Index in `devices` of the `occurrence`-th (from 0) rumble-capable device
// matching the GUID or the name, or -1.
int pickEvdevDevice(const std::vector<EvdevDeviceInfo>& devices, const std::string& guid,
                    const std::string& name, int occurrence);

class EvdevRumbleBackend final : public RumbleBackend {
public:
    // Fills GUID and name of a joystick id; false when it is not present.
    using JoystickIdentity = std::function<bool(int joystick, std::string& guid, std::string& name)>;

    explicit EvdevRumbleBackend(std::string inputDirectory = "/dev/input", JoystickIdentity identity = {});
    ~EvdevRumbleBackend() override;
    EvdevRumbleBackend(const EvdevRumbleBackend&) = delete;
    EvdevRumbleBackend& operator=(const EvdevRumbleBackend&) = delete;

    void setMotorSpeeds(int joystick, unsigned short lowFrequency, unsigned short highFrequency) override;
    void forgetJoystick(int joystick) override;

    // The opened device of a joystick, -1 when none (for tests).
    int deviceOf(int joystick) const;

private:
    struct Pad {
        bool searched = false;
        int fd = -1;
        int effectId = -1;
        unsigned short low = 0;
        unsigned short high = 0;
    };

    void open(int joystick);
    int occurrenceOf(int joystick, const std::string& guid, const std::string& name);
    void play(Pad& pad, unsigned short low, unsigned short high);

    std::string directory;
    JoystickIdentity identify;
    Pad pads[16];
};

// The evdev devices of a directory in event-number order; every listed device
// was opened for reading and writing to read its ids.
std::vector<EvdevDeviceInfo> listEvdevDevices(const std::string& directory);

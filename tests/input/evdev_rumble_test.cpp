// The evdev rumble back end: which device belongs to a joystick, and that a
// joystick without a usable device makes every command do nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/evdev_rumble.h"
#include "support/temp_folder.h"

namespace {
// Builds the record a device listing yields: path, guid, name and whether the device supports
// force feedback.
EvdevDeviceInfo device(const std::string& path, const std::string& guid, const std::string& name, bool rumble) {
    return EvdevDeviceInfo{path, guid, name, rumble};
}
}  // namespace

// Each id is written as two little-endian bytes followed by two zero bytes: bus 0x0003 as 0300
// 0000, vendor 0x045e as 5e04 0000, product 0x028e as 8e02 0000, version 0x0114 as 1401 0000. With
// zero vendor, product and version, the bus field is followed by the name's bytes and zeros up to
// 32 hex digits.
TEST(EvdevRumble, GuidFollowsGlfwsLayoutFromIdsOrName) {
    EXPECT_EQ(glfwStyleGuid(0x0003, 0x045e, 0x028e, 0x0114, "Microsoft X-Box 360 pad"),
              "030000005e0400008e02000014010000");
    // Without vendor, product and version the name's first bytes stand in.
    EXPECT_EQ(glfwStyleGuid(0x0005, 0, 0, 0, "Pad"), "05000000506164000000000000000000");
}

TEST(EvdevRumble, PicksTheNthRumbleCapableMatchingDevice) {
    const std::vector<EvdevDeviceInfo> devices = {
        device("/dev/input/event0", "kbd", "Keyboard", false),
        device("/dev/input/event1", "padguid", "Pad", false),  // same pad kind, no force feedback
        device("/dev/input/event2", "padguid", "Pad", true),
        device("/dev/input/event3", "other", "Other Pad", true),
        device("/dev/input/event4", "padguid", "Pad", true),
        device("/dev/input/event5", "renamed", "Pad", true),
    };
    struct Case {
        std::string guid, name;
        int occurrence;
        int expected;
    };
    // A device matches when its guid or its name equals the one asked for, and only rumble-capable
    // matches are counted: for padguid and Pad, occurrence 0 skips event1, which has no force
    // feedback, and gives index 2; occurrence 1 gives 4, occurrence 2 gives 5 by name, and
    // occurrence 3 runs out and gives -1.
    const Case cases[] = {
        {"padguid", "Pad", 0, 2},
        {"padguid", "Pad", 1, 4},
        {"padguid", "Pad", 2, 5},   // matched by name alone
        {"padguid", "Pad", 3, -1},
        {"other", "Other Pad", 0, 3},
        {"", "Other Pad", 0, 3},
        {"kbd", "Keyboard", 0, -1}, // cannot rumble
        {"none", "Nothing", 0, -1},
        {"", "", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickEvdevDevice(devices, c.guid, c.name, c.occurrence), c.expected)
            << c.guid << " / " << c.name << " #" << c.occurrence;
}

TEST(EvdevRumble, WithoutAUsableDeviceCommandsDoNothing) {
    const support::TempFolder temp("tb_evdev_");
    ASSERT_FALSE(temp.path.empty());
    const std::string dir = temp.path.string();
    // A file named like a device that is no input device.
    std::string fake = std::string(dir) + "/event0";
    FILE* f = std::fopen(fake.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    int asked = 0;
    // The lookup callback fills the joystick's guid and name and returns true, meaning the
    // joystick is present; asked counts how often the back end calls it.
    EvdevRumbleBackend backend(dir, [&](int, std::string& guid, std::string& name) {
        ++asked;
        guid = "padguid";
        name = "Pad";
        return true;
    });
    // A plain file named event0 is not an input device, so the listing is empty and joystick 0
    // resolves to no device.
    EXPECT_TRUE(listEvdevDevices(dir).empty());
    backend.setMotorSpeeds(0, 65535, 65535);
    backend.setMotorSpeeds(0, 0, 0);
    backend.setMotorSpeeds(0, 100, 100);
    // -1 means no device, so the three commands above went nowhere.
    EXPECT_EQ(backend.deviceOf(0), -1);
    EXPECT_EQ(asked, 1) << "a joystick is looked up once until it is forgotten";
    // Forgetting drops the cached answer, so the next command looks the joystick up again.
    backend.forgetJoystick(0);
    backend.setMotorSpeeds(0, 1, 1);
    EXPECT_EQ(asked, 2);
    // Joystick ids -1 and 16 lie outside 0 to 15; these calls must simply return.
    backend.setMotorSpeeds(-1, 1, 1);
    backend.setMotorSpeeds(16, 1, 1);
}

TEST(EvdevRumble, AMissingDirectoryOrAbsentJoystickIsNoDevice) {
    // A lookup that returns false means the joystick is absent, and a directory that does not
    // exist lists no devices, so joystick 3 gets neither.
    EvdevRumbleBackend backend("/nonexistent/input", [](int, std::string&, std::string&) { return false; });
    backend.setMotorSpeeds(3, 65535, 0);
    EXPECT_EQ(backend.deviceOf(3), -1);
    EXPECT_TRUE(listEvdevDevices("/nonexistent/input").empty());
}

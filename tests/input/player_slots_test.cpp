// Player slots: set-up, hand-over on hot-plugging, the limit of 16 slots.
#include <GLFW/glfw3.h>

#include <array>
#include <deque>
#include <stdexcept>

#include "input_fixture.h"

namespace {
// Copies the slot-to-joystick table so whole tables can be compared with EXPECT_EQ.
std::array<int, 16> slotTable() {
    std::array<int, 16> t;
    for (int i = 0; i < 16; ++i) t[i] = playerJoystick[i];
    return t;
}
// Copies the joystick-to-slot table for the same comparison.
std::array<int, 16> joystickTable() {
    std::array<int, 16> t;
    for (int i = 0; i < 16; ++i) t[i] = joystickPlayer[i];
    return t;
}
// A table of 16 entries, all -1 but the given (index, value) pairs.
std::array<int, 16> entries(std::initializer_list<std::pair<int, int>> set) {
    std::array<int, 16> t;
    t.fill(-1);
    for (auto [i, v] : set) t[i] = v;
    return t;
}
}  // namespace

class PlayerSlotsTest : public InputTest {
protected:
    // Plugs the fake pad in before the callback so the callback sees it present; stdout is
    // captured to check the printed line.
    std::string connect(int j) {
        pads.plugIn(j);
        testing::internal::CaptureStdout();
        joystickCallback(j, GLFW_CONNECTED);
        return testing::internal::GetCapturedStdout();
    }
    // Pulls the pad out first so the callback sees it gone.
    std::string disconnect(int j) {
        pads.pullOut(j);
        testing::internal::CaptureStdout();
        joystickCallback(j, GLFW_DISCONNECTED);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(PlayerSlotsTest, SetUpGivesTheLowestSlotsToConnectedGamepadsInIdOrder) {
    struct Case {
        int n;
        std::vector<int> gamepads;
        std::vector<int> otherJoysticks;  // present without a gamepad mapping
        std::array<int, 16> slots;
        std::array<int, 16> joysticks;
        std::deque<int> queue;
    };
    // Connected gamepads fill the lowest slots in id order and the other slots go into
    // freePlayerSlots highest first, so the back holds the lowest free slot: with n 4 and pads 0
    // and 2, slots 0 and 1 are taken and the queue is {3, 2}. Pads beyond n, like 9 with n 2, get
    // no slot; joysticks without a mapping are skipped; zero or negative n leaves every slot
    // empty.
    const Case cases[] = {
        {4, {0, 2}, {}, entries({{0, 0}, {1, 2}}), entries({{0, 0}, {2, 1}}), {3, 2}},
        {2, {1, 4, 9}, {}, entries({{0, 1}, {1, 4}}), entries({{1, 0}, {4, 1}}), {}},
        {4, {3}, {0, 1}, entries({{0, 3}}), entries({{3, 0}}), {3, 2, 1}},
        {0, {0, 1}, {}, entries({}), entries({}), {}},
        {-2, {0}, {}, entries({}), entries({}), {}},
        {16, {}, {}, entries({}), entries({}), {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", " << c.gamepads.size() << " gamepads");
        // Unplugs all 16 joysticks so pads from the previous case do not take slots.
        for (int j = 0; j < 16; ++j) pads.pullOut(j);
        for (int j : c.gamepads) pads.plugIn(j);
        for (int j : c.otherJoysticks) pads.plugIn(j, false);
        setRequiredInputDevices(c.n);
        EXPECT_EQ(requiredInputDevices, c.n);
        EXPECT_EQ(slotTable(), c.slots);
        EXPECT_EQ(joystickTable(), c.joysticks);
        EXPECT_EQ(freePlayerSlots, c.queue);
    }
}

TEST_F(PlayerSlotsTest, MoreThan16SlotsThrowAndChangeNothing) {
    pads.plugIn(1);
    setRequiredInputDevices(3);
    rumbleTimers[0] = 0.5f;
    // Pad 2 appears after set-up, so a second set-up that ran would give it slot 1 and the tables
    // would differ.
    pads.plugIn(2);
    for (int n : {17, 100}) {
        try {
            setRequiredInputDevices(n);
            ADD_FAILURE() << "no exception for " << n;
        } catch (const std::runtime_error& e) {
            // The message text is compared exactly.
            EXPECT_STREQ(e.what(), "don't set required input devices to more than 16!!!!!!!!");
        }
        EXPECT_EQ(requiredInputDevices, 3);
        EXPECT_EQ(slotTable(), entries({{0, 1}}));
        EXPECT_EQ(joystickTable(), entries({{1, 0}}));
        EXPECT_EQ(freePlayerSlots, (std::deque<int>{2, 1}));
        // The rumble timer of slot 0 is left alone too.
        EXPECT_EQ(rumbleTimers[0], 0.5f);
    }
}

TEST_F(PlayerSlotsTest, AConnectedJoystickTakesTheBackSlotAndRumblesOrGetsNoneWhenFull) {
    setRequiredInputDevices(2);
    // With no pads at set-up the queue is {1, 0}, so joystick 6 takes slot 0 from the back, gets
    // one rumble command on both motors and a timer of 1.0.
    EXPECT_EQ(connect(6), "Joystick 6 connected\n");
    EXPECT_EQ(playerJoystick[0], 6);
    EXPECT_EQ(joystickPlayer[6], 0);
    EXPECT_EQ(motors.commands, (std::vector<RumbleCommand>{{6, 39321, 39321}}));
    EXPECT_EQ(rumbleTimers[0], 1.0f);

    // No gamepad test at a connect.
    pads.plugIn(2, false);
    // A joystick without a gamepad mapping still takes the next slot when it connects.
    joystickCallback(2, GLFW_CONNECTED);
    EXPECT_EQ(playerJoystick[1], 2);

    motors.commands.clear();
    // Both slots are full, so joystick 9 stays without a slot and nothing rumbles.
    EXPECT_EQ(connect(9), "Joystick 9 connected\n");
    EXPECT_EQ(joystickPlayer[9], -1);
    EXPECT_TRUE(motors.commands.empty());
}

TEST_F(PlayerSlotsTest, WithZeroSlotsEveryConnectStaysWithoutASlot) {
    setRequiredInputDevices(0);
    connect(0);
    connect(1);
    EXPECT_EQ(slotTable(), entries({}));
    EXPECT_EQ(joystickTable(), entries({}));
    EXPECT_TRUE(motors.commands.empty());
}

TEST_F(PlayerSlotsTest, PullingOutASlottedPadHandsItsSlotOverOrReturnsIt) {
    struct Case {
        std::string scene;
        bool waitingPad;
        std::vector<std::string> requests;
    };
    // In the Game scene losing a slotted pad requests Pause whether or not another pad waits; in
    // Pause and Menu nothing is requested.
    const Case cases[] = {
        {"Game", true, {"Pause"}},
        {"Game", false, {"Pause"}},
        {"Pause", false, {}},
        {"Menu", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + (c.waitingPad ? " with a waiting pad" : " alone"));
        resetInputTables();
        for (int j = 0; j < 16; ++j) pads.pullOut(j);
        requests.clear();
        scene = c.scene;
        pads.plugIn(1);
        pads.plugIn(4);
        if (c.waitingPad) {
            pads.plugIn(7);
            pads.plugIn(11);
        }
        // The two slots go to pads 1 and 4; 7 and 11, when plugged in, wait without a slot.
        setRequiredInputDevices(2);
        EXPECT_EQ(disconnect(1), "Joystick 1 disconnected\n");
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(joystickPlayer[1], -1);
        if (c.waitingPad) {
            // Waiting joystick 7 takes over slot 0 and 11 keeps waiting, so no slot goes free.
            EXPECT_EQ(playerJoystick[0], 7);
            EXPECT_EQ(joystickPlayer[7], 0);
            EXPECT_EQ(joystickPlayer[11], -1);
            EXPECT_TRUE(freePlayerSlots.empty());
        } else {
            EXPECT_EQ(playerJoystick[0], -1);
            // With no waiting pad the slot returns to the queue, and the next connect takes it.
            EXPECT_EQ(freePlayerSlots, (std::deque<int>{0}));
            connect(12);
            EXPECT_EQ(playerJoystick[0], 12);
        }
    }
}

TEST_F(PlayerSlotsTest, PullingOutAPadWithoutASlotOnlyPrints) {
    scene = "Game";
    pads.plugIn(0);
    pads.plugIn(3);
    setRequiredInputDevices(1);
    auto slots = slotTable();
    auto joysticks = joystickTable();
    // Joystick 3 had no slot, since the only slot went to joystick 0; its loss prints but requests
    // no Pause and changes no table.
    EXPECT_EQ(disconnect(3), "Joystick 3 disconnected\n");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(slotTable(), slots);
    EXPECT_EQ(joystickTable(), joysticks);
}

TEST_F(PlayerSlotsTest, ReturnedSlotsAreTakenAgainLastReturnedFirst) {
    for (int j = 0; j < 4; ++j) pads.plugIn(j);
    setRequiredInputDevices(4);
    disconnect(1);  // slot 1
    disconnect(3);  // slot 3
    // Returned slots are pushed on the back in the order they were returned.
    EXPECT_EQ(freePlayerSlots, (std::deque<int>{1, 3}));
    connect(8);
    connect(9);
    // Connects take from the back, so the slot returned last, 3, is handed out first.
    EXPECT_EQ(joystickPlayer[8], 3);
    EXPECT_EQ(joystickPlayer[9], 1);
    EXPECT_EQ(slotTable(), entries({{0, 0}, {1, 9}, {2, 2}, {3, 8}}));
}

TEST_F(PlayerSlotsTest, HotPlugEventsLetTheRumbleBackEndForgetTheJoystick) {
    setRequiredInputDevices(1);
    connect(2);
    disconnect(2);
    // The back end is told to forget joystick 2 at the connect and again at the disconnect.
    EXPECT_EQ(motors.forgotten, (std::vector<int>{2, 2}));
}

// Rumble: the motor speeds, vibration switched off, and the per-frame countdown.
#include <GLFW/glfw3.h>

#include <cmath>
#include <limits>

#include "input_fixture.h"

class RumbleTest : public InputTest {
protected:
    // Joystick 5 is plugged in before the two devices are required, so slot 0 finds it. The motor
    // log is cleared so that each test sees only the commands sent by its own calls.
    void SetUp() override {
        InputTest::SetUp();
        pads.plugIn(5);
        setRequiredInputDevices(2);  // slot 0 plays on joystick 5, slot 1 on the keyboard
        motors.commands.clear();
    }
    // Focused frames until the rumble of joystick 5 is stopped.
    int framesUntilStopped() {
        // Each frame clears the log and then polls. The first frame that logs any command counts
        // as the stop, so this relies on a running rumble sending nothing per frame. It returns -1
        // if no command comes within 9999 frames.
        for (int frame = 1; frame < 10000; ++frame) {
            motors.commands.clear();
            pollGamepads();
            if (!motors.commands.empty()) return frame;
        }
        return -1;
    }
};

TEST_F(RumbleTest, StrengthsBecomeClampedTruncatedMotorSpeeds) {
    struct Case {
        float strength;
        unsigned short speed;
    };
    // Speeds are the strength times 65535, clamped and truncated. For example, 0.5 gives 32767.5,
    // which becomes 32767, and the second motor's 0.25 gives 16383.75, which becomes 16383.
    // Negative strengths and NaN become 0, and strengths above 1 give 65535.
    const Case cases[] = {
        {-0.5f, 0}, {0.0f, 0}, {0.5f, 32767}, {0.6f, 39321}, {1.0f, 65535},
        {2.0f, 65535}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        motors.commands.clear();
        rumble(0, c.strength, 0.25f, 2.0f);
        EXPECT_EQ(motors.commands, (std::vector<RumbleCommand>{{5, c.speed, 16383}}));
        // The duration argument is stored in the timer as it is.
        EXPECT_EQ(rumbleTimers[0], 2.0f);
    }
}

TEST_F(RumbleTest, KeyboardSlotsAndUnknownSlotsDoNothing) {
    // This preset value on the keyboard slot must survive the calls. Slots -1, 16 and 1000 are not
    // slots at all.
    rumbleTimers[1] = 0.7f;
    for (int slot : {1, -1, 16, 1000}) rumble(slot, 1.0f, 1.0f, 3.0f);
    EXPECT_TRUE(motors.commands.empty());
    EXPECT_EQ(rumbleTimers[1], 0.7f);
}

TEST_F(RumbleTest, WithVibrationOffNoMotorCommandIsSentAndTheTimerIsZero) {
    rumbleTimers[0] = 4.0f;
    // Switched off, rumble still zeroes the timer. The next poll then sends not even the idle zero
    // speeds.
    getWindow().controllerVibration = false;
    rumble(0, 1.0f, 1.0f, 3.0f);
    EXPECT_TRUE(motors.commands.empty());
    EXPECT_EQ(rumbleTimers[0], 0.0f);
    pollGamepads();
    EXPECT_TRUE(motors.commands.empty());
}

TEST_F(RumbleTest, TheCountdownTakesOneFixedStepPerFrameSoSlowMotionStretchesIt) {
    rumble(0, 1.0f, 1.0f, 1.0f);
    int normal = framesUntilStopped();
    EXPECT_EQ(motors.commands, (std::vector<RumbleCommand>{{5, 0, 0}}));
    EXPECT_EQ(rumbleTimers[0], 0.0f);

    // At a quarter of the 1/60 step, a one-second rumble takes about 60 × 4 = 240 frames instead
    // of about 60.
    getWindow().fixedTimeStep = 0.25f * 0.016666668f;
    rumble(0, 1.0f, 1.0f, 1.0f);
    int slow = framesUntilStopped();
    EXPECT_NEAR(normal, 60, 1);
    EXPECT_NEAR(slow, 4 * normal, 4);
}

TEST_F(RumbleTest, WhileNoRumbleRunsEverySlottedPadGetsZeroSpeedsEachFrame) {
    pads.plugIn(9);
    joystickCallback(9, GLFW_CONNECTED);  // slot 1, rumbles for a second
    pads.plugIn(12);
    joystickCallback(12, GLFW_CONNECTED);  // no slot left
    motors.commands.clear();
    pollGamepads();
    // The expectation lists only joystick 5, so the rumbling pad 9 and the slotless pad 12 get no
    // zero command.
    EXPECT_EQ(motors.commands, (std::vector<RumbleCommand>{{5, 0, 0}}));
}

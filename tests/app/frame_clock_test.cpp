// The frame clock driven with chosen times: the cap, whole steps, slow motion
// and frames without focus.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/frame_clock.h"
#include "app/window.h"

namespace {

int runSteps(FrameClock& clock, const Window& window) {
    int steps = 0;
    while (clock.takeStep(window)) ++steps;
    return steps;
}

TEST(FrameClock, LongFrameIsCappedAndRunsSixSteps) {
    Window window;
    FrameClock clock;
    float scaled = clock.beginFrame(window, 0.25);
    EXPECT_DOUBLE_EQ(window.deltaTime, 0.1);
    EXPECT_FLOAT_EQ(scaled, 0.1f);
    EXPECT_EQ(runSteps(clock, window), 6);
    EXPECT_LT(clock.accumulator(), window.fixedTimeStep);
    EXPECT_GE(clock.accumulator(), 0.0f);
}

TEST(FrameClock, ExactlyOneStepLeavesNothing) {
    Window window;
    FrameClock clock;
    clock.beginFrame(window, 1.0 / 60.0);
    EXPECT_EQ(runSteps(clock, window), 1);
    EXPECT_EQ(clock.accumulator(), 0.0f);
}

TEST(FrameClock, JitterAroundOneStepGivesZeroOrTwoSteps) {
    Window window;
    FrameClock clock;
    clock.beginFrame(window, 0.016);  // a little short: no step
    EXPECT_EQ(runSteps(clock, window), 0);
    clock.beginFrame(window, 0.016 + 0.0175);  // long: with the remainder, two steps
    EXPECT_EQ(runSteps(clock, window), 2);
}

TEST(FrameClock, SlowMotionShortensStepsAndCountsDownUnscaled) {
    Window window;
    window.slowMotionTime = 1.0f;
    window.slowMotionScale = 0.1f;
    FrameClock clock;
    double now = 0.0;
    int frames = 0;
    int steps = 0;
    while (window.slowMotionTime > 0.0f && frames < 100) {
        now += 1.0 / 60.0;
        float scaled = clock.beginFrame(window, now);
        if (window.slowMotionTime > 0.0f) {
            EXPECT_FLOAT_EQ(window.fixedTimeStep, 0.1f * 0.016666668f);
            EXPECT_NEAR(scaled, 0.1f / 60.0f, 1e-7f);
        }
        steps += runSteps(clock, window);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NEAR(steps, frames, 2);
    // The frame in which slow motion runs out is already at full speed.
    EXPECT_FLOAT_EQ(window.fixedTimeStep, 0.016666668f);
}

// Each request brings its own length and scale: one made while another runs
// keeps the longer time and the larger scale, and once the time is over the
// scale is back to normal, so a later, slower request is not held at the
// earlier one's scale.
TEST(FrameClock, SlowMotionRequestsDoNotLeakIntoLaterOnes) {
    struct Request {
        double at;      // seconds of frames before it
        float time;
        float scale;
        float expectedTime;
        float expectedScale;
    };
    const Request requests[] = {
        {0.0, 1.0f, 0.1f, 1.0f, 0.1f},
        {0.5, 0.1f, 0.05f, 0.5f, 0.1f},     // within the first: no change but the time
        {1.1, 0.085f, 0.05f, 0.085f, 0.05f}, // the first is over: its own scale
        {1.5, 0.2f, 0.1f, 0.2f, 0.1f},
    };
    Window window;
    FrameClock clock;
    double now = 0.0;
    for (const Request& r : requests) {
        SCOPED_TRACE(r.at);
        while (now + 1e-9 < r.at) {
            now += 1.0 / 60.0;
            clock.beginFrame(window, now);
            runSteps(clock, window);
        }
        window.requestSlowMotion(r.time, r.scale);
        EXPECT_NEAR(window.slowMotionTime, r.expectedTime, 1e-5f);
        EXPECT_FLOAT_EQ(window.slowMotionScale, r.expectedScale);
    }
    while (window.slowMotionTime > 0.0f) {
        now += 1.0 / 60.0;
        clock.beginFrame(window, now);
    }
    EXPECT_EQ(window.slowMotionScale, 0.0f);
}

TEST(FrameClock, UnfocusedFrameHasNoTimeNoStepAndFreezesSlowMotion) {
    Window window;
    window.slowMotionTime = 0.5f;
    window.slowMotionScale = 0.5f;
    window.focused = false;
    FrameClock clock;
    float scaled = clock.beginFrame(window, 0.05);
    EXPECT_EQ(window.deltaTime, 0.0);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(window.slowMotionTime, 0.5f);
    EXPECT_EQ(runSteps(clock, window), 0);
    // Back in focus, the frame measures from the last unfocused frame.
    window.focused = true;
    clock.beginFrame(window, 0.06);
    EXPECT_NEAR(window.deltaTime, 0.01, 1e-12);
}

TEST(FrameClock, ZeroScaleKeepsFullLengthSteps) {
    Window window;
    window.slowMotionTime = 1.0f;
    window.slowMotionScale = 0.0f;
    FrameClock clock;
    float scaled = clock.beginFrame(window, 0.05);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(window.fixedTimeStep, 0.016666668f);
    EXPECT_EQ(runSteps(clock, window), 0);
}

// Scales the step loop could never finish on: each frame must end with a
// bounded number of steps and a finite accumulator.
TEST(FrameClock, DegenerateScalesNeverHangTheStepLoop) {
    struct Case {
        const char* name;
        float scale;
        float step;  // the fixed step the frame must use
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"NaN", nan, 0.016666668f},
        {"infinite", inf, 0.016666668f},
        {"minus infinite", -inf, 0.016666668f},
        {"denormal, step rounds to 0", 1e-45f, 0.016666668f},
        {"tiny but the step stays positive", 1e-30f, 1e-30f * 0.016666668f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.slowMotionTime = 10.0f;
        window.slowMotionScale = c.scale;
        FrameClock clock;
        double now = 0.0;
        for (int frame = 0; frame < 3; ++frame) {
            now += 1.0 / 60.0;
            clock.beginFrame(window, now);
            EXPECT_FLOAT_EQ(window.fixedTimeStep, c.step);
            int steps = 0;
            while (steps < 1000 && clock.takeStep(window)) ++steps;
            EXPECT_LT(steps, 1000);
            EXPECT_TRUE(std::isfinite(clock.accumulator()));
        }
    }
}

// A NaN frame time (the cap does not catch NaN) is dropped, not kept in the
// accumulator; the next good frame counts again.
TEST(FrameClock, NonFiniteAccumulatorIsReset) {
    Window window;
    FrameClock clock;
    clock.beginFrame(window, 0.01);
    clock.beginFrame(window, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(clock.accumulator(), 0.0f);
    EXPECT_FALSE(clock.takeStep(window));
    clock.beginFrame(window, 0.05);
    clock.beginFrame(window, 0.05 + 1.0 / 60.0);
    EXPECT_EQ(runSteps(clock, window), 1);
}

}  // namespace

// The frame clock: the measured frame time with its cap, the slow-motion scale,
// the fixed-step accumulator and the fixed step length. The clock fields that
// other subsystems read live in the Window record; this object keeps the
// accumulator and the time of the previous measurement. Time comes in as a
// number, so tests drive frames with chosen times.
#pragma once

struct Window;

class FrameClock {
public:
    // Measures the frame at time `now` (seconds): caps the frame time, counts
    // slow motion down (with focus only), and adds the scaled frame time to the
    // accumulator. Without focus the frame time is 0. Sets Window::deltaTime and
    // Window::fixedTimeStep; returns the scaled frame time.
    float beginFrame(Window& window, double now);

    // Takes one fixed step off the accumulator when it holds one.
    bool takeStep(const Window& window);

    float accumulator() const { return fixedStepAccumulator; }
    double lastTime() const { return lastFrameTime; }

private:
    float fixedStepAccumulator = 0.0f;
    double lastFrameTime = 0.0;
};

// Frame time, slow motion and the fixed-step accumulator. The arithmetic
// follows the single- and double-precision mix the game's timing was tuned
// with: the scaled time is computed in double and rounded to float.
#include "app/frame_clock.h"

#include "app/window.h"

namespace {
constexpr float kBaseStep = 0.016666668f;
}

float FrameClock::beginFrame(Window& window, double now) {
    window.deltaTime = now - lastFrameTime;
    if (window.deltaTime > window.maxDeltaTime) window.deltaTime = window.maxDeltaTime;
    lastFrameTime = now;

    if (window.focused) {
        if (window.slowMotionTime > 0.0f) window.slowMotionTime -= (float)window.deltaTime;
    } else {
        window.deltaTime = 0.0;
    }

    const bool slowMotion = window.slowMotionTime > 0.0f;
    const float factor = slowMotion ? window.slowMotionScale : 1.0f;
    const float scaled = (float)((double)factor * window.deltaTime);
    fixedStepAccumulator += scaled;
    const float g = (slowMotion && factor > 0.0f) ? factor : 1.0f;
    window.fixedTimeStep = g * kBaseStep;
    return scaled;
}

bool FrameClock::takeStep(const Window& window) {
    if (fixedStepAccumulator < window.fixedTimeStep) return false;
    fixedStepAccumulator -= window.fixedTimeStep;
    return true;
}

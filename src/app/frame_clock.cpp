// Frame time, slow motion and the fixed-step accumulator. The arithmetic
// follows the single- and double-precision mix the game's timing was tuned
// with: the scaled time is computed in double and rounded to float.
#include "app/frame_clock.h"

#include <cmath>

#include "app/window.h"

namespace {
constexpr float kBaseStep = 0.016666668f;

// The scale of the step length: a scale that is not finite, not positive, or
// so small that the step would round to 0 counts as 1, since the step loop
// could never end on a step of 0 or NaN.
float stepScale(float scale) {
    return std::isfinite(scale) && scale * kBaseStep > 0.0f ? scale : 1.0f;
}
}  // namespace

float FrameClock::beginFrame(Window& window, double now) {
    window.deltaTime = now - lastFrameTime;
    if (window.deltaTime > window.maxDeltaTime) window.deltaTime = window.maxDeltaTime;
    lastFrameTime = now;

    if (window.focused) {
        if (window.slowMotionTime > 0.0f) {
            window.slowMotionTime -= (float)window.deltaTime;
            // An ended slow motion leaves no scale behind for the next one.
            if (window.slowMotionTime <= 0.0f) window.slowMotionScale = 0.0f;
        }
    } else {
        window.deltaTime = 0.0;
    }

    const bool slowMotion = window.slowMotionTime > 0.0f;
    const float scale = window.slowMotionScale;
    // A scale that is not finite counts as 1 for the frame time too.
    const float factor = slowMotion && std::isfinite(scale) ? scale : 1.0f;
    const float scaled = (float)((double)factor * window.deltaTime);
    fixedStepAccumulator += scaled;
    if (!std::isfinite(fixedStepAccumulator)) fixedStepAccumulator = 0.0f;
    window.fixedTimeStep = slowMotion ? stepScale(scale) * kBaseStep : kBaseStep;
    return scaled;
}

bool FrameClock::takeStep(const Window& window) {
    if (!(window.fixedTimeStep > 0.0f) || !std::isfinite(fixedStepAccumulator)) return false;
    if (fixedStepAccumulator < window.fixedTimeStep) return false;
    fixedStepAccumulator -= window.fixedTimeStep;
    return true;
}

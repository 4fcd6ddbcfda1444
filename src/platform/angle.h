// The circle constants for angles in radians, as the engine keeps them: float
// radians (rotations, aims, stereo angles, particle directions), and the wrap
// of an angle into one turn. kTwoPi is exactly twice kPi, so a wrap by a full
// turn and a test against half a turn agree.
#pragma once

#include <cmath>

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// An angle wrapped into -pi..pi by whole turns.
inline float wrapAngle(float angle) {
    float wrapped = angle - kTwoPi * std::floor((angle + kPi) / kTwoPi);
    if (wrapped > kPi) wrapped -= kTwoPi;
    if (wrapped < -kPi) wrapped += kTwoPi;
    return wrapped;
}

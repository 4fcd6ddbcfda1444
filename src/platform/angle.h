// The circle constants for angles in radians, as the engine keeps them: float
// radians (rotations, aims, stereo angles, particle directions). kTwoPi is
// exactly twice kPi, so a wrap by a full turn and a test against half a turn
// agree.
#pragma once

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

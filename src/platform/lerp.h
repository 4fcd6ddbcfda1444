// The linear blend of two values, the one the engine and the game use for
// every glide and smoothing (highlights, layouts, aims, zooms, particle
// sizes). Its form is (1 - t) a + t b, so a blend by a constant such as 0.1
// gives the same bits as 0.9 a + 0.1 b written out; t = 0 gives a, t = 1 b.
#pragma once

// The value a fraction `t` of the way from `a` to `b`.
constexpr float lerp(float a, float b, float t) { return (1.0f - t) * a + t * b; }

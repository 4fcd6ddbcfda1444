// The two-float vector the components use for positions, sizes, velocities and
// forces. Plain data, reflected as "Vector2D" with the fields x and y, and its
// linear blend, component by component.
#pragma once

#include "platform/lerp.h"

struct Vector2D {
    float x = 0.0f;
    float y = 0.0f;

    Vector2D() = default;
    Vector2D(float x_, float y_) : x(x_), y(y_) {}

    Vector2D operator+(const Vector2D& o) const { return {x + o.x, y + o.y}; }
    Vector2D operator-(const Vector2D& o) const { return {x - o.x, y - o.y}; }
    Vector2D operator*(float s) const { return {x * s, y * s}; }
    Vector2D& operator+=(const Vector2D& o) { x += o.x; y += o.y; return *this; }
    Vector2D& operator-=(const Vector2D& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vector2D& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2D& o) const { return !(*this == o); }
};

// The point a fraction `t` of the way from `a` to `b`.
inline Vector2D lerp(const Vector2D& a, const Vector2D& b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// RestRecord: what the physics step of a body at rest depends on, taken as it
// is at one update: its place and turn, the size of its collider, and, when
// it has a RigidBody, the body's flags and the numbers the content check and
// the contact resolution read. A body at rest is one the step never moves: a
// static or unsimulated body, or a collider without a body. While its record
// stays the same, its box, its inertia and every content check give what they
// gave before, so the step can keep what it worked out then. Numbers are
// compared by their bits: a NaN never matches, so a body holding one is
// looked at again at every update.
#pragma once

#include <cstdint>

class Collider;
struct RigidBody;
struct Transform;

class RestRecord {
public:
    static RestRecord of(const Transform& transform, const Collider& collider, const RigidBody* body);
    // Whether the body is still as recorded.
    bool matches(const Transform& transform, const Collider& collider, const RigidBody* body) const;

private:
    static constexpr int kWords = 13;
    // Fills `words` from the body; the same order for taking and comparing.
    static void read(const Transform& transform, const Collider& collider, const RigidBody* body, uint32_t* words);

    uint32_t words_[kWords] = {};
};

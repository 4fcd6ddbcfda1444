// RestRecord: what the physics step of a body at rest depends on, taken as it
// is at one update: its place and turn, the size of its collider, and, when
// it has a RigidBody, the body's flags and the numbers the content check and
// the contact resolution read. A body at rest is one the step never moves: a
// static or unsimulated body, or a collider without a body. While two
// records of it are equal, its box, its inertia and every content check give
// what they gave before, so the step can keep what it worked out then.
// Numbers are compared by their bits: a NaN never equals anything, so a body
// holding one is looked at again at every update.
#pragma once

#include <cstdint>
#include <cstring>

class Collider;
struct RigidBody;
struct Transform;

class RestRecord {
public:
    static RestRecord of(const Transform& transform, const Collider& collider, const RigidBody* body);
    bool operator==(const RestRecord& other) const { return std::memcmp(words_, other.words_, sizeof words_) == 0; }
    bool operator!=(const RestRecord& other) const { return !(*this == other); }

private:
    uint32_t words_[14] = {};
};

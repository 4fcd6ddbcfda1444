// Scenes full of resting bodies, for the tests that hold the physics results
// to what they were: a field of static walls with bodies dropped over it,
// changed between steps the ways a level is changed (an editor moving a wall,
// a script turning one, walls switched off and on, renamed as templates,
// added and destroyed, made dynamic, a trigger resized every frame), and the
// hash of every result of every step: each body's motion, each contact, and
// each collision call in the order it came.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace scenes {

// FNV-1a over the bytes of what is added.
class Hasher {
public:
    void add(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    void add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const Vector2D& v) {
        add(v.x);
        add(v.y);
    }
    uint64_t value() const { return h; }

private:
    uint64_t h = 1469598103934665603ull;
};

// Every collision call as (receiving entity, other entity), in order.
inline std::vector<std::pair<unsigned, unsigned>>& callLog() {
    static std::vector<std::pair<unsigned, unsigned>> log;
    return log;
}

struct CallLogScript : ScriptableEntity {
    void onCollision(unsigned other) override { callLog().emplace_back(entity, other); }
};

// A level of `columns` by `rows` walls (60 by 12, 120 apart across and 80
// up; two of each row's walls overlap a neighbour) with `bodies` crates and
// balls dropped over it and a trigger across its left side.
class ChangingLevel {
public:
    ChangingLevel(ECS& store, int columns, int rows, int bodies) : store_(store) {
        store_.RegisterScript<CallLogScript>("CallLogScript");
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                float x = 120.0f * column;
                if (column % 7 == 3) x -= 50.0f;  // overlaps the wall to its left
                walls_.push_back(addWall(x, 80.0f * row));
            }
        }
        uint32_t seed = 99;
        const auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < bodies; ++i) {
            const float x = 120.0f * (columns - 1) * next(), y = 80.0f * rows * next() + 40.0f;
            const unsigned e = store_.createEntity("body");
            Transform* t = store_.AddComponent<Transform>(e);
            t->position = Vector2D(x, y);
            t->rotation = next();
            store_.AddComponent<RigidBody>(e)->velocity = Vector2D(4.0f * next() - 2.0f, 0.0f);
            if (i % 2) store_.AddComponent<PolygonCollider>(e)->setBox(8 + 6 * next(), 8 + 6 * next());
            else store_.AddComponent<CircleCollider>(e)->radius = 8 + 6 * next();
            if (i % 3 == 0) store_.addScript(e, "CallLogScript");
            bodies_.push_back(e);
        }
        // The zone reaches out of the level on the left: it widens the world box.
        trigger_ = store_.createEntity("zone");
        store_.AddComponent<Transform>(trigger_)->position = Vector2D(-200.0f, 40.0f * rows);
        store_.AddComponent<PolygonCollider>(trigger_)->setBox(300, 30);
        store_.addScript(trigger_, "CallLogScript");
        store_.addScript(walls_[walls_.size() / 2], "CallLogScript");
    }

    // What changes before step `step` (counted from 0).
    void beforeStep(int step) {
        const size_t n = walls_.size();
        // A script turns one wall a little every frame; a zone sets its box
        // every frame, the same size, which puts its vertices back at the origin.
        transformOf(walls_[n / 3]).rotation += 0.0025f;
        store_.GetComponent<PolygonCollider>(trigger_)->setBox(300, 30);
        if (step % 20 == 10) transformOf(walls_[n / 4]).position.x += 5.0f;  // the editor drags a wall
        if (step == 40) infoOf(walls_[n / 5]).active = false;
        if (step == 80) infoOf(walls_[n / 5]).active = true;
        if (step == 60) infoOf(walls_[2 * n / 5]).name = "wallPREFAB";
        if (step == 100) infoOf(walls_[2 * n / 5]).name = "wall";
        if (step == 50) {
            for (int k = 0; k < 3; ++k) walls_.push_back(addWall(30.0f + 200.0f * k, 20.0f));
        }
        if (step == 70) store_.destroyNow(walls_[n / 2 + 1]);
        if (step == 90) store_.GetComponent<RigidBody>(walls_[3 * n / 5])->isDynamic = true;
        if (step == 110) store_.GetComponent<RigidBody>(bodies_[1])->isDynamic = false;
        if (step == 120) store_.GetComponent<RigidBody>(walls_[4 * n / 5])->restitution = 0.9f;
    }

    // Bodies first, then walls, then the trigger: the ids the hash covers.
    std::vector<unsigned> hashed() const {
        std::vector<unsigned> ids = bodies_;
        ids.insert(ids.end(), walls_.begin(), walls_.end());
        ids.push_back(trigger_);
        return ids;
    }

private:
    unsigned addWall(float x, float y) {
        const unsigned e = store_.createEntity("wall");
        store_.AddComponent<Transform>(e)->position = Vector2D(x, y);
        store_.AddComponent<RigidBody>(e)->isDynamic = false;
        store_.AddComponent<PolygonCollider>(e)->setBox(30, 6);
        return e;
    }
    Transform& transformOf(unsigned e) { return *store_.GetComponent<Transform>(e); }
    BaseInfo& infoOf(unsigned e) { return *store_.GetComponent<BaseInfo>(e); }

    ECS& store_;
    std::vector<unsigned> walls_, bodies_;
    unsigned trigger_ = 0;
};

// One step's results: the motion of each listed entity that still exists,
// every contact of the last substep and the collision calls made since the
// last step.
inline void hashResults(Hasher& h, ECS& store, const std::vector<unsigned>& ids, const PhysicsWorld& world) {
    for (unsigned e : ids) {
        const Transform* t = store.GetComponent<Transform>(e);
        if (!t) continue;
        h.add(t->position);
        h.add(t->rotation);
        if (const RigidBody* b = store.GetComponent<RigidBody>(e)) {
            h.add(b->velocity);
            h.add(b->angularVelocity);
            h.add(b->inverseMass);
            h.add(b->inertia);
        }
    }
    h.add(static_cast<uint32_t>(world.contacts.size()));
    for (const Contact& c : world.contacts) {
        h.add(c.entityA);
        h.add(c.entityB);
        h.add(c.manifold.normal);
        h.add(c.manifold.depth);
        h.add(static_cast<uint32_t>(c.manifold.points.size()));
        for (const Vector2D& p : c.manifold.points) h.add(p);
    }
    h.add(static_cast<uint32_t>(callLog().size()));
    for (const auto& call : callLog()) {
        h.add(call.first);
        h.add(call.second);
    }
    callLog().clear();
}

}  // namespace scenes

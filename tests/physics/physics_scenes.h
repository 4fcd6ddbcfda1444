// The fixed physics scenes shared by the physics tests and the physics
// benchmark: a 20-row pyramid of boxes, a pile of 500 mixed boxes and circles
// in a walled pit, and the layouts of ten circles (spread, or all on one
// spot), and the determinism pit; and the scenes whose size grows: a pile of
// crates, a field of static walls with a few bodies spread over it, and
// prefab templates beside a small level. Shapes are in our units; `addShapes`,
// `addPit` and `addTemplates` build into a store whose physics components are
// registered.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace scenes {

struct Shape {
    float x, y, halfW, halfH, radius;  // radius > 0: a circle
    bool dynamic;
};

inline std::vector<Shape> pyramid() {
    std::vector<Shape> s;
    s.push_back({0, -10, 600, 10, 0, false});
    const int rows = 20;
    const float h = 10.0f;
    for (int row = 0; row < rows; ++row) {
        const int count = rows - row;
        for (int i = 0; i < count; ++i) {
            const float x = (i - (count - 1) * 0.5f) * (2 * h + 0.5f);
            s.push_back({x, h + row * (2 * h + 0.5f), h, h, 0, true});
        }
    }
    return s;
}

inline std::vector<Shape> pile() {
    std::vector<Shape> s;
    s.push_back({0, -10, 620, 10, 0, false});
    s.push_back({-630, 600, 10, 600, 0, false});
    s.push_back({630, 600, 10, 600, 0, false});
    uint32_t seed = 7;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 500; ++i) {
        const float x = -600.0f + 48.0f * (i % 25) + 4 * next();
        const float y = 30.0f + 40.0f * (i / 25);
        if (i % 2) s.push_back({x, y, 8 + 6 * next(), 8 + 6 * next(), 0, true});
        else s.push_back({x, y, 0, 0, 8 + 7 * next(), true});
    }
    return s;
}

// Ten circles of radius 10 over a floor: spread a row apart, or all at one
// centre (as a spawner or an explosion can stack them).
inline std::vector<Shape> tenCircles(bool onOneSpot) {
    std::vector<Shape> s;
    s.push_back({0, -10, 600, 10, 0, false});
    for (int i = 0; i < 10; ++i) s.push_back({onOneSpot ? 0.0f : -270.0f + 60.0f * i, 100, 0, 0, 10, true});
    return s;
}

// The determinism pit: three walls, then 100 boxes and balls of random sizes,
// turned at random, in ten rows. Returns every id, the walls first.
inline std::vector<unsigned> addPit(ECS& store) {
    std::vector<unsigned> ids;
    const auto add = [&](float x, float y, bool dynamic) {
        const unsigned e = store.createEntity("wall");
        store.AddComponent<Transform>(e)->position = Vector2D(x, y);
        store.AddComponent<RigidBody>(e)->isDynamic = dynamic;
        ids.push_back(e);
        return e;
    };
    store.AddComponent<PolygonCollider>(add(0, -10, false))->setBox(400, 10);
    store.AddComponent<PolygonCollider>(add(-410, 300, false))->setBox(10, 300);
    store.AddComponent<PolygonCollider>(add(410, 300, false))->setBox(10, 300);
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 100; ++i) {
        const unsigned e = add(-350.0f + 70.0f * (i % 10) + 10 * next(), 40.0f + 45.0f * (i / 10), true);
        store.GetComponent<Transform>(e)->rotation = next();
        if (i % 2) store.AddComponent<PolygonCollider>(e)->setBox(10 + 8 * next(), 10 + 8 * next());
        else store.AddComponent<CircleCollider>(e)->radius = 10 + 8 * next();
    }
    return ids;
}

// `count` crates of the game's size (100 by 100) stacked side by side and on
// top of each other, `columns` to a row, on the floor of a walled pit that is
// just as wide: a settled pile, each crate touching its neighbours. Crates
// are dynamic boxes; the floor and the two walls are static.
inline std::vector<Shape> cratePile(int count, int columns) {
    std::vector<Shape> s;
    const float half = 50.0f * static_cast<float>(columns);
    const int rows = (count + columns - 1) / columns;
    const float height = 100.0f * static_cast<float>(rows) + 200.0f;
    s.push_back({0, -10, half + 20, 10, 0, false});
    s.push_back({-half - 10, height * 0.5f, 10, height * 0.5f, 0, false});
    s.push_back({half + 10, height * 0.5f, 10, height * 0.5f, 0, false});
    for (int i = 0; i < count; ++i) {
        const float x = -half + 50.0f + 100.0f * static_cast<float>(i % columns);
        const float y = 50.0f + 100.0f * static_cast<float>(i / columns);
        s.push_back({x, y, 50, 50, 0, true});
    }
    return s;
}

// `walls` static platforms (200 by 40) on a grid 400 apart across and 200
// apart up, none touching another, and above them `bodies` crates and balls
// spread over the whole grid, so the world box spans every wall. Walls come
// first, then the bodies.
inline std::vector<Shape> wallField(int walls, int bodies) {
    std::vector<Shape> s;
    int columns = 1;
    while (columns * columns < walls) ++columns;
    const int rows = (walls + columns - 1) / columns;
    for (int i = 0; i < walls; ++i)
        s.push_back({400.0f * static_cast<float>(i % columns), 200.0f * static_cast<float>(i / columns), 100, 20, 0, false});
    for (int i = 0; i < bodies; ++i) {
        // Over walls along the diagonal and at the far corners.
        const int column = (i * (columns - 1)) / std::max(bodies - 1, 1);
        const int row = (i % 2) ? (i * (rows - 1)) / std::max(bodies - 1, 1) : rows - 1 - (i * (rows - 1)) / std::max(bodies - 1, 1);
        const float x = 400.0f * static_cast<float>(column), y = 200.0f * static_cast<float>(row) + 70.0f;
        if (i % 2) s.push_back({x, y, 0, 0, 25, true});
        else s.push_back({x, y, 25, 25, 0, true});
    }
    return s;
}

inline std::vector<unsigned> addShapes(ECS& store, const std::vector<Shape>& shapes) {
    std::vector<unsigned> ids;
    for (const Shape& sh : shapes) {
        const unsigned e = store.createEntity("body");
        store.AddComponent<Transform>(e)->position = Vector2D(sh.x, sh.y);
        store.AddComponent<RigidBody>(e)->isDynamic = sh.dynamic;
        if (sh.radius > 0) store.AddComponent<CircleCollider>(e)->radius = sh.radius;
        else store.AddComponent<PolygonCollider>(e)->setBox(sh.halfW, sh.halfH);
        ids.push_back(e);
    }
    return ids;
}

// `count` prefab templates as the prefab loader leaves them: named with
// "PREFAB" at the end, inactive, their bodies unsimulated, kept apart by the
// store; crates, balls and collider-only pickups in turn, all at the origin.
inline std::vector<unsigned> addTemplates(ECS& store, int count) {
    std::vector<unsigned> ids;
    for (int i = 0; i < count; ++i) {
        const unsigned e = store.createEntity(i % 3 == 0 ? "BoxPREFAB" : i % 3 == 1 ? "BallPREFAB" : "PickupPREFAB");
        store.GetComponent<BaseInfo>(e)->active = false;
        store.AddComponent<Transform>(e);
        if (i % 3 != 2) store.AddComponent<RigidBody>(e)->isSimulated = false;
        if (i % 3 == 1) store.AddComponent<CircleCollider>(e)->radius = 30;
        else store.AddComponent<PolygonCollider>(e)->setBox(50, 50);
        store.keepAsTemplate(e);
        ids.push_back(e);
    }
    return ids;
}

}  // namespace scenes

// Physics step cost against Box2D 2.4 on the same two scenes: a 20-row
// pyramid of boxes and a pile of 500 mixed boxes and circles in a pit. Each
// benchmark iteration is one fixed step of 1/60 s (ours with its four
// substeps; Box2D with 8 velocity and 3 position iterations), from the same
// starting layout, for a fixed number of steps. After the runs the program
// prints ms per step for both and their ratio. Box2D works in metres: its
// scenes are ours divided by 20.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace {

constexpr int kSteps = 300;
constexpr float kBox2DScale = 1.0f / 20.0f;

// One shape of a scene, in our units.
struct Shape {
    float x, y, halfW, halfH, radius;  // radius > 0: a circle
    bool dynamic;
};

std::vector<Shape> pyramidScene() {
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

std::vector<Shape> pileScene() {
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

std::map<std::string, double> msPerStep;

double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void runOurs(benchmark::State& state, const std::vector<Shape>& scene, const std::string& name) {
    ECS store;
    store.RegisterComponent<Transform>("Transform");
    store.RegisterComponent<BaseInfo>("BaseInfo");
    store.RegisterComponent<RigidBody>("RigidBody");
    store.RegisterComponent<CircleCollider>("CircleCollider");
    store.RegisterComponent<PolygonCollider>("PolygonCollider");
    store.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
    for (const Shape& sh : scene) {
        const unsigned e = store.createEntity("body");
        store.AddComponent<Transform>(e)->position = Vector2D(sh.x, sh.y);
        store.AddComponent<RigidBody>(e)->isDynamic = sh.dynamic;
        if (sh.radius > 0) store.AddComponent<CircleCollider>(e)->radius = sh.radius;
        else store.AddComponent<PolygonCollider>(e)->setBox(sh.halfW, sh.halfH);
    }
    PhysicsWorld world;
    world.store = &store;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world.update(1.0f / 60.0f);
    msPerStep[name + " ours"] = elapsedMs(start) / static_cast<double>(state.iterations());
}

void runBox2D(benchmark::State& state, const std::vector<Shape>& scene, const std::string& name) {
    b2World world(b2Vec2(0.0f, -10.0f));
    for (const Shape& sh : scene) {
        b2BodyDef def;
        def.type = sh.dynamic ? b2_dynamicBody : b2_staticBody;
        def.position.Set(sh.x * kBox2DScale, sh.y * kBox2DScale);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f;
        fixture.friction = 0.45f;
        fixture.restitution = 0.3f;
        b2PolygonShape box;
        b2CircleShape circle;
        if (sh.radius > 0) {
            circle.m_radius = sh.radius * kBox2DScale;
            fixture.shape = &circle;
        } else {
            box.SetAsBox(sh.halfW * kBox2DScale, sh.halfH * kBox2DScale);
            fixture.shape = &box;
        }
        body->CreateFixture(&fixture);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step(1.0f / 60.0f, 8, 3);
    msPerStep[name + " box2d"] = elapsedMs(start) / static_cast<double>(state.iterations());
}

void registerScene(const std::string& name, const std::vector<Shape>& scene) {
    benchmark::RegisterBenchmark((name + "/ours").c_str(),
                                 [scene, name](benchmark::State& s) { runOurs(s, scene, name); })
        ->Iterations(kSteps)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/box2d").c_str(),
                                 [scene, name](benchmark::State& s) { runBox2D(s, scene, name); })
        ->Iterations(kSteps)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerScene("pyramid20", pyramidScene());
    registerScene("pile500", pileScene());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-10s %12s %12s %8s\n", "scene", "ours ms", "box2d ms", "ratio");
    for (const char* scene : {"pyramid20", "pile500"}) {
        const auto ours = msPerStep.find(std::string(scene) + " ours");
        const auto box2d = msPerStep.find(std::string(scene) + " box2d");
        if (ours == msPerStep.end() || box2d == msPerStep.end()) continue;
        std::printf("%-10s %12.4f %12.4f %8.2f\n", scene, ours->second, box2d->second, ours->second / box2d->second);
    }
    return 0;
}

// Physics step cost against Box2D 2.4 on the same two scenes: a 20-row
// pyramid of boxes and a pile of 500 mixed boxes and circles in a pit. Each
// benchmark iteration is one fixed step of 1/60 s from the same starting
// layout, for a fixed number of steps. Box2D works in metres (our scenes
// divided by 20) and runs in three set-ups, so the comparison says what it
// compares:
//   box2d-user: as a user would run it, gravity 10 m/s^2, Step(1/60, 8, 3),
//               sleeping on (the pyramid falls asleep and then costs little);
//   box2d-nosleep: sleeping off and our gravity (0.25 units per step^2 at 60
//               steps per second and 20 units per metre: 45 m/s^2);
//   box2d-like: sleeping off, our gravity and our structure, four substeps
//               of Step(1/240, 1, 1): the like-for-like figure.
// After the runs the program prints ms per step, the ratio of ours to each,
// and the touching contacts per step of ours and of Box2D. A case steps ten
// circles created on one spot against ten spread apart and prints the
// costliest step of each.
//
// Growth: what a step costs as a scene holds more, each case at two sizes,
// printed as the ratio of the larger size's step to the smaller's. Each step
// is timed on its own (manual time), after untimed steps that let the scene
// settle. The cases:
//   templates: a small level (a floor, 20 walls, 40 bodies) beside 0 and
//              10,000 prefab templates (inactive, unsimulated): ratio ~1;
//   crates: a pile of 1,000 and of 5,000 crates (100 by 100, with a script
//              each, as the game's), each touching its neighbours, 1.6 times
//              as wide as it is high, in a pit: contacts grow with the
//              crates, so ratio ~5;
//   walls: 2,000 and 20,000 static walls with 12 bodies spread over the
//              whole field, timed once the bodies rest on walls: ratio ~1.
// Every figure is the mean of the per-iteration runs (see
// support/per_iteration_runs.h), with or without --benchmark_repetitions.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../tests/physics/physics_scenes.h"
#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "ecs/transform.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "support/per_iteration_runs.h"

namespace {

using scenes::Shape;

constexpr int kSteps = 300;
constexpr float kBox2DScale = 1.0f / 20.0f;
// Our gravity in m/s^2: 0.25 units per step^2 x 60^2 steps^2 per s^2 / 20 units per metre.
constexpr float kOurGravity = 0.25f * 60.0f * 60.0f / 20.0f;

enum class Box2DSetup { User, NoSleep, Like };

const char* setupName(Box2DSetup setup) {
    switch (setup) {
    case Box2DSetup::User: return "box2d-user";
    case Box2DSetup::NoSleep: return "box2d-nosleep";
    default: return "box2d-like";
    }
}

double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void registerPhysics(ECS& store) {
    store.RegisterComponent<Transform>("Transform");
    store.RegisterComponent<BaseInfo>("BaseInfo");
    store.RegisterComponent<RigidBody>("RigidBody");
    store.RegisterComponent<CircleCollider>("CircleCollider");
    store.RegisterComponent<PolygonCollider>("PolygonCollider");
    store.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
}

void runOurs(benchmark::State& state, const std::vector<Shape>& scene) {
    ECS store;
    registerPhysics(store);
    scenes::addShapes(store, scene);
    PhysicsWorld world;
    world.store = &store;
    size_t contacts = 0;
    for (auto _ : state) {
        world.update(1.0f / 60.0f);
        contacts += world.contacts.size();
    }
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}

size_t touchingContacts(b2World& world) {
    size_t n = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
    return n;
}

void runBox2D(benchmark::State& state, const std::vector<Shape>& scene, Box2DSetup setup) {
    b2World world(b2Vec2(0.0f, setup == Box2DSetup::User ? -10.0f : -kOurGravity));
    world.SetAllowSleeping(setup == Box2DSetup::User);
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
    size_t contacts = 0;
    for (auto _ : state) {
        if (setup == Box2DSetup::Like) {
            for (int sub = 0; sub < 4; ++sub) world.Step(1.0f / 240.0f, 1, 1);
        } else {
            world.Step(1.0f / 60.0f, 8, 3);
        }
        contacts += touchingContacts(world);
    }
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}

void registerScene(const std::string& name, const std::vector<Shape>& scene) {
    benchmark::RegisterBenchmark((name + "/ours").c_str(),
                                 [scene](benchmark::State& s) { runOurs(s, scene); })
        ->Iterations(kSteps)
        ->Unit(benchmark::kMillisecond);
    for (Box2DSetup setup : {Box2DSetup::User, Box2DSetup::NoSleep, Box2DSetup::Like}) {
        benchmark::RegisterBenchmark((name + "/" + setupName(setup)).c_str(),
                                     [scene, setup](benchmark::State& s) { runBox2D(s, scene, setup); })
            ->Iterations(kSteps)
            ->Unit(benchmark::kMillisecond);
    }
}

// Ten circles on one spot against ten spread apart, 120 steps each: the
// costliest step of each layout and the mean step of the spread one.
void runCoincident(benchmark::State& state) {
    double worst[2] = {0.0, 0.0}, spreadTotal = 0.0;
    for (auto _ : state) {
        for (int onOneSpot = 0; onOneSpot < 2; ++onOneSpot) {
            ECS store;
            registerPhysics(store);
            scenes::addShapes(store, scenes::tenCircles(onOneSpot != 0));
            PhysicsWorld world;
            world.store = &store;
            for (int step = 0; step < 120; ++step) {
                const auto start = std::chrono::steady_clock::now();
                world.update(1.0f / 60.0f);
                const double ms = elapsedMs(start);
                worst[onOneSpot] = std::max(worst[onOneSpot], ms);
                if (!onOneSpot) spreadTotal += ms;
            }
        }
    }
    state.counters["worstOnOneSpotMs"] = worst[1];
    state.counters["worstSpreadMs"] = worst[0];
    state.counters["meanSpreadMs"] = spreadTotal / (120.0 * static_cast<double>(state.iterations()));
}

const char* const kScenes[] = {"pyramid20", "pile500"};

Measure msPerStep(const PerIterationRuns& runs, const std::string& benchmark) {
    Measure measure = runs.realSeconds(benchmark);
    if (measure.value) *measure.value *= 1000.0;
    return measure;
}

// One row of a scene's table: ms per step, ours / this (blank on our own
// row and when ours did not run), touching contacts per step; a benchmark
// that did not run says so.
void printRow(const PerIterationRuns& runs, const std::string& scene, const char* setup, const Measure* ours) {
    const std::string benchmark = scene + "/" + setup;
    const Measure ms = msPerStep(runs, benchmark);
    if (!ms.value) {
        std::printf("  %-14s not run\n", setup);
        return;
    }
    std::printf("  %-14s %9.4f ", setup, *ms.value);
    const std::optional<double> oursOverThis = ours ? ratio(*ours, ms) : std::nullopt;
    if (oursOverThis) {
        std::printf("%8.2f", *oursOverThis);
    } else {
        std::printf("%8s", "");
    }
    std::printf(" %9.1f\n", *runs.counter(benchmark, "contacts").value);
}

// The table of a scene, when any of its benchmarks ran.
void printScene(const PerIterationRuns& runs, const std::string& scene) {
    bool ran = msPerStep(runs, scene + "/ours").value.has_value();
    for (Box2DSetup setup : {Box2DSetup::User, Box2DSetup::NoSleep, Box2DSetup::Like})
        ran = ran || msPerStep(runs, scene + "/" + setupName(setup)).value.has_value();
    if (!ran) return;
    std::printf("\n%s: ms per step, ours / Box2D, touching contacts per step\n", scene.c_str());
    const Measure ours = msPerStep(runs, scene + "/ours");
    printRow(runs, scene, "ours", nullptr);
    for (Box2DSetup setup : {Box2DSetup::User, Box2DSetup::NoSleep, Box2DSetup::Like})
        printRow(runs, scene, setupName(setup), &ours);
}

// A script with no collision hook, as the crates carry: the world still
// makes their collision calls.
struct CrateScript : ScriptableEntity {};

struct GrowthCase {
    const char* name;
    int small, large;
    int settleSteps;  // untimed steps before the timed ones
    int timedSteps;
    std::function<void(ECS&, int)> build;
};

const GrowthCase kGrowthCases[] = {
    {"templates", 0, 10000, 30, 300,
     [](ECS& store, int templates) {
         std::vector<Shape> level = scenes::wallField(20, 0);
         const std::vector<Shape> bodies = scenes::cratePile(40, 10);
         level.insert(level.end(), bodies.begin(), bodies.end());
         scenes::addShapes(store, level);
         scenes::addTemplates(store, templates);
     }},
    {"crates", 1000, 5000, 30, 30,
     [](ECS& store, int crates) {
         const int columns = static_cast<int>(std::lround(std::sqrt(1.6 * crates)));
         const std::vector<unsigned> ids = scenes::addShapes(store, scenes::cratePile(crates, columns));
         // Newest first: each leaves its archetype from the end, with no rows to close up.
         for (auto it = ids.rbegin(); it != ids.rend(); ++it)
             if (store.GetComponent<RigidBody>(*it)->isDynamic) store.addScript(*it, "CrateScript");
     }},
    {"walls", 2000, 20000, 60, 300, [](ECS& store, int walls) { scenes::addShapes(store, scenes::wallField(walls, 12)); }},
};

void runGrowth(benchmark::State& state, const GrowthCase& c, int size) {
    ECS store;
    registerPhysics(store);
    store.RegisterScript<CrateScript>("CrateScript");
    c.build(store, size);
    PhysicsWorld world;
    world.store = &store;
    for (int i = 0; i < c.settleSteps; ++i) world.update(1.0f / 60.0f);
    size_t contacts = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.update(1.0f / 60.0f);
        state.SetIterationTime(elapsedMs(start) / 1000.0);
        contacts += world.contacts.size();
    }
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}

std::string growthName(const GrowthCase& c, int size) {
    return std::string("growth/") + c.name + "/" + std::to_string(size);
}

void registerGrowth() {
    for (const GrowthCase& c : kGrowthCases) {
        for (int size : {c.small, c.large}) {
            benchmark::RegisterBenchmark(growthName(c, size).c_str(),
                                         [&c, size](benchmark::State& s) { runGrowth(s, c, size); })
                ->Iterations(c.timedSteps)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// Each growth case's two sizes in ms per step, then the ratio of the larger
// to the smaller; a case none of whose sizes ran is left out.
void printGrowth(const PerIterationRuns& runs) {
    for (const GrowthCase& c : kGrowthCases) {
        const Measure small = msPerStep(runs, growthName(c, c.small));
        const Measure large = msPerStep(runs, growthName(c, c.large));
        if (!small.value && !large.value) continue;
        std::printf("\n%s:", c.name);
        for (const auto& [size, ms] : {std::pair<int, const Measure&>{c.small, small}, {c.large, large}}) {
            if (ms.value) std::printf(" %d: %.4f ms per step;", size, *ms.value);
            else std::printf(" %d: not run;", size);
        }
        std::printf("\n");
        printRatio(std::string(c.name) + " ms per step, " + std::to_string(c.large) + " / " + std::to_string(c.small),
                   large, small, 2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerScene("pyramid20", scenes::pyramid());
    registerScene("pile500", scenes::pile());
    benchmark::RegisterBenchmark("coincident10", runCoincident)->Iterations(3)->Unit(benchmark::kMillisecond);
    registerGrowth();
    benchmark::Initialize(&argc, argv);
    PerIterationRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    benchmark::Shutdown();
    for (const char* scene : kScenes) printScene(runs, scene);
    // The summary against the like-for-like Box2D figure.
    std::printf("\n");
    for (const char* scene : kScenes) {
        const std::string name(scene);
        printRatio(name + " ms per step, ours / box2d-like", msPerStep(runs, name + "/ours"),
                   msPerStep(runs, name + "/box2d-like"), 2);
    }
    const Measure worst = runs.counter("coincident10", "worstOnOneSpotMs");
    const Measure spread = runs.counter("coincident10", "meanSpreadMs");
    if (worst.value && spread.value) {
        std::printf("\nten circles: costliest step on one spot %.4f ms, spread %.4f ms (mean %.4f ms)\n", *worst.value,
                    *runs.counter("coincident10", "worstSpreadMs").value, *spread.value);
    }
    printRatio("ten circles: costliest step on one spot / mean spread step", worst, spread, 1);
    printGrowth(runs);
    return 0;
}

// Entity-store benchmark: 100,000 entities with Transform, RigidBody and
// BaseInfo. Creating them, one system pass over them (position += velocity),
// the same loop over a plain array of structs, and adding then removing one
// component on each. Every figure is reported as ns per entity; the ratio of
// the system pass to the plain loop is printed at the end.
// Unloading: n plain entities over two archetypes, all queued in ascending id
// order (as a scene unload queues them) and flushed, for n of 1,000 and
// 100,000; the ratio of their CPU times is printed at the end (linear is 100).
// Departures close their gap by moving the rows after them, so the add and
// remove passes walk each archetype from its last row.
// Figures and ratios are means of the per-iteration runs (see
// support/per_iteration_runs.h), with or without --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "app/init_ecs.h"
#include "ecs/system.h"
#include "physics/rigid_body.h"
#include "platform/heap_retention.h"
#include "render/texture_component.h"
#include "support/per_iteration_runs.h"

namespace {

constexpr unsigned kEntities = 100000;

std::unique_ptr<ECS> makeStore() {
    auto store = std::make_unique<ECS>();
    registerEcsComponents(*store);
    return store;
}

std::vector<unsigned> populate(ECS& store) {
    std::vector<unsigned> ids;
    ids.reserve(kEntities);
    for (unsigned i = 0; i < kEntities; ++i) {
        unsigned e = store.createEntity("e");
        store.AddComponent<Transform>(e);
        store.AddComponent<RigidBody>(e)->velocity = Vector2D(1.0f, 0.5f);
        ids.push_back(e);
    }
    return ids;
}

benchmark::Counter perEntity(double operations) {
    return benchmark::Counter(operations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Create(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = makeStore();
        state.ResumeTiming();
        populate(*store);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["per_entity"] = perEntity(kEntities);
}

void BM_IterateSystem(benchmark::State& state) {
    auto store = makeStore();
    populate(*store);
    System<BaseInfo, Transform, RigidBody> move(store.get());
    move.setAction([](float dt, const std::vector<unsigned>& rows, BaseInfo* info, Transform* t, RigidBody* b) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!info[i].active) continue;
            t[i].position += b[i].velocity * dt;
        }
    });
    store->systems[0].push_back(&move);
    for (auto _ : state) {
        store->RunSystems(0, 0.016f);
        benchmark::ClobberMemory();
    }
    state.counters["per_entity"] = perEntity(kEntities);
}

struct Row {
    BaseInfo info;
    Transform transform;
    RigidBody body;
};

void BM_IteratePlainArray(benchmark::State& state) {
    std::vector<Row> rows(kEntities);
    for (Row& r : rows) r.body.velocity = Vector2D(1.0f, 0.5f);
    for (auto _ : state) {
        const float dt = 0.016f;
        for (Row& r : rows) {
            if (!r.info.active) continue;
            r.transform.position += r.body.velocity * dt;
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_entity"] = perEntity(kEntities);
}

void BM_AddRemove(benchmark::State& state) {
    auto store = makeStore();
    std::vector<unsigned> ids = populate(*store);
    for (auto _ : state) {
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) store->AddComponent<Texture>(*it);
        for (unsigned e : ids) store->RemoveComponent<Texture>(e);
    }
    state.counters["per_entity"] = perEntity(kEntities);
}

// Plain screen entities: a name and a place, every third one also a picture.
void populatePlain(ECS& store, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const unsigned e = store.createEntity("plain");
        store.AddComponent<Transform>(e);
        if (i % 3 == 0) store.AddComponent<Texture>(e);
    }
}

void BM_Unload(benchmark::State& state) {
    const unsigned count = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = makeStore();
        populatePlain(*store, count);
        state.ResumeTiming();
        for (unsigned id : store->getAllEntities()) store->destroyQueue.push_back(id);
        store->flushDestroyQueue();
        state.PauseTiming();
        if (!store->entities.empty()) state.SkipWithError("entities left after the flush");
        store.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IterateSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IteratePlainArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddRemove)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Unload)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unload)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    retainFreedHeapMemory();  // as the game does
    benchmark::Initialize(&argc, argv);
    PerIterationRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    std::printf("\nns per entity:\n");
    for (const std::string& name : runs.withCounter("per_entity"))
        std::printf("  %-28s %10.2f\n", name.c_str(), *runs.counter(name, "per_entity").value * 1e9);
    if (runs.withCounter("per_entity").empty()) std::printf("  none ran\n");
    printRatio("system pass / plain array loop", runs.counter("BM_IterateSystem", "per_entity"),
               runs.counter("BM_IteratePlainArray", "per_entity"), 2);
    printRatio("unload 100,000 / unload 1,000", runs.cpuSeconds("BM_Unload/100000"), runs.cpuSeconds("BM_Unload/1000"),
               1, " (at most 150)");
    benchmark::Shutdown();
    return 0;
}

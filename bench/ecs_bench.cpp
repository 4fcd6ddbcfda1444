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
// Costs that grow with what a scene holds, printed as the ratio of the CPU
// times of two sizes:
// - BM_ScriptedGroupLeaves: one group of n members, each with a script whose
//   onDestroy counts, queued in ascending id order and flushed; n of 10,000
//   and 40,000 (linear is 4).
// - BM_ScriptPassWithTemplates: one frame's script passes (start pass, one
//   fixed step, update pass) and a system over BaseInfo, Transform and
//   Texture, for 200 live scripted entities with a box collider beside 0 or
//   10,000 prefab templates loaded from a prefab file of copies of the
//   shipped "Box". Passes that visit the templates' rows grow about 100
//   times; passes that never visit them grow only by the per-entity id
//   lookups (about 2 times here), which are logarithmic in all entities,
//   templates included.
// - BM_ColliderQueryWithTemplates: the collider query of the physics step
//   over the same store (the same two cases).
// Figures and ratios are means of the per-iteration runs (see
// support/per_iteration_runs.h), with or without --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "app/app_state.h"
#include "app/init_ecs.h"
#include "ecs/script_passes.h"
#include "ecs/system.h"
#include "game/register_scripts.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "platform/heap_retention.h"
#include "reflection/editor_record.h"
#include "reflection/prefabs.h"
#include "render/texture_component.h"
#include "support/per_iteration_runs.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

// ---- costs that grow with what a scene holds --------------------------------

// Counts its hooks; does nothing else.
struct CountingScript : ScriptableEntity {
    static inline long calls = 0;
    void onUpdate(float) override { ++calls; }
    void onFixedUpdate(float) override { ++calls; }
    void onDestroy() override { ++calls; }
};

// n scripted members of one group, made as a scene loader makes them.
void populateScriptedGroup(ECS& store, unsigned count) {
    const unsigned head = store.createEntity("member");
    store.AddComponent<Transform>(head);
    store.addScript(head, "CountingScript");
    for (unsigned i = 1; i < count; ++i) {
        const unsigned member = store.createEntity("member");
        store.AddComponent<Transform>(member);
        store.addScript(member, "CountingScript");
        store.groupEntities(member, head);
    }
}

void BM_ScriptedGroupLeaves(benchmark::State& state) {
    const unsigned count = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = makeStore();
        store->RegisterScript<CountingScript>("CountingScript");
        populateScriptedGroup(*store, count);
        CountingScript::calls = 0;
        state.ResumeTiming();
        for (unsigned id : store->getAllEntities()) store->destroyQueue.push_back(id);
        store->flushDestroyQueue();
        state.PauseTiming();
        if (!store->entities.empty() || CountingScript::calls != count)
            state.SkipWithError("the group did not leave with one onDestroy each");
        store.reset();
        state.ResumeTiming();
    }
}

constexpr unsigned kLiveScripted = 200;

// A prefab file of `count` copies of the shipped "Box", named Box0, Box1, ...,
// without the texture name, which only a renderer registers.
std::string templateFile(unsigned count) {
    std::ifstream shipped("bin/content/prefab.json");
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    rapidjson::Document prefabs;
    prefabs.Parse(text.c_str());
    rapidjson::Document out(rapidjson::kObjectType);
    auto& alloc = out.GetAllocator();
    if (!prefabs.IsObject() || !prefabs.HasMember("Box")) return "{}";
    for (unsigned n = 0; n < count; ++n) {
        const std::string name = "Box" + std::to_string(n);
        rapidjson::Value member(prefabs["Box"], alloc);
        member["Component: BaseInfo"]["name"].SetString(name.c_str(), alloc);
        member["Component: Texture"].RemoveMember("textureID");
        out.AddMember(rapidjson::Value(name.c_str(), alloc), member, alloc);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    out.Accept(writer);
    return buffer.GetString();
}

// Loads `count` templates into the global store with loadPrefabs, from a
// scratch folder holding only the prefab file; false when that failed.
bool loadTemplates(EditorRecord& record, unsigned count) {
    namespace fs = std::filesystem;
    const std::string text = templateFile(count);
    std::string pattern = (fs::temp_directory_path() / "tb_ecs_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    const fs::path root = pattern;
    const fs::path home = fs::current_path();
    std::error_code error;
    fs::create_directories(root / "bin" / "content", error);
    std::ofstream(root / "bin" / "content" / "prefab.json") << text;
    fs::current_path(root, error);
    const bool loaded = !error && loadPrefabs(&record);
    fs::current_path(home, error);
    fs::remove_all(root, error);
    return loaded && ecs.prefabEntities.size() == count;
}

// The global store as the game has it: its components and scripts, the two
// script systems and one drawing-like system that skips inactive rows,
// 200 live scripted entities with a picture and a box collider, and
// `templates` prefab templates.
struct TemplateScene {
    System<BaseInfo, NativeScriptComponent> start{&ecs};
    System<BaseInfo, NativeScriptComponent> update{&ecs};
    System<BaseInfo, Transform, Texture> sprites{&ecs};
    EditorRecord record;
    long drawn = 0;
    bool ready = false;

    explicit TemplateScene(unsigned templates) {
        resetProcessState();
        registerEcsComponents(ecs);
        registerGameScripts();
        ecs.RegisterScript<CountingScript>("CountingScript");
        start.setAction([](float dt, const std::vector<unsigned>& e, BaseInfo* i, NativeScriptComponent* s) {
            startScripts(ecs, dt, e, i, s);
        });
        update.setAction([](float dt, const std::vector<unsigned>& e, BaseInfo* i, NativeScriptComponent* s) {
            updateScripts(ecs, dt, e, i, s);
        });
        sprites.setAction([this](float, const std::vector<unsigned>& rows, BaseInfo* info, Transform*, Texture*) {
            for (std::size_t r = 0; r < rows.size(); ++r) drawn += info[r].active ? 1 : 0;
        });
        ecs.systems[255] = {&start};
        ecs.systems[0] = {&sprites, &update};
        ready = loadTemplates(record, templates);
        for (unsigned i = 0; i < kLiveScripted; ++i) {
            const unsigned e = ecs.createEntity("live");
            ecs.AddComponent<Transform>(e);
            ecs.AddComponent<Texture>(e);
            ecs.AddComponent<PolygonCollider>(e, Vector2D(10.0f, 10.0f));
            ecs.addScript(e, "CountingScript");
        }
    }
    ~TemplateScene() {
        ecs.systems.erase(255);
        ecs.systems.erase(0);
        resetProcessState();
    }
    void frame() {
        ecs.RunSystems(255, 1.0f / 60.0f);
        ecs.RunFixedUpdate(1.0f / 60.0f);
        ecs.RunSystems(0, 1.0f / 60.0f);
    }
};

void BM_ScriptPassWithTemplates(benchmark::State& state) {
    TemplateScene scene(static_cast<unsigned>(state.range(0)));
    if (!scene.ready) state.SkipWithError("the templates did not load");
    scene.frame();  // starts the live scripts
    CountingScript::calls = 0;
    scene.drawn = 0;
    for (auto _ : state) scene.frame();
    if (CountingScript::calls != 2 * kLiveScripted * static_cast<long>(state.iterations()) ||
        scene.drawn != kLiveScripted * static_cast<long>(state.iterations()))
        state.SkipWithError("a template ran, or a live entity did not");
}

void BM_ColliderQueryWithTemplates(benchmark::State& state) {
    TemplateScene scene(static_cast<unsigned>(state.range(0)));
    if (!scene.ready) state.SkipWithError("the templates did not load");
    for (auto _ : state) {
        auto found = ecs.GetEntitiesWith<BaseInfo, Transform, PolygonCollider>();
        benchmark::DoNotOptimize(found.data());
        if (found.size() != kLiveScripted) state.SkipWithError("the query missed a live body or took a template");
    }
}

BENCHMARK(BM_ScriptedGroupLeaves)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptPassWithTemplates)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColliderQueryWithTemplates)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The ratio of each growth benchmark's two sizes.
void printGrowthRatios(const PerIterationRuns& runs) {
    printRatio("scripted group leaving, 40,000 / 10,000", runs.cpuSeconds("BM_ScriptedGroupLeaves/40000"),
               runs.cpuSeconds("BM_ScriptedGroupLeaves/10000"), 2, " (linear is 4)");
    printRatio("script passes, 10,000 templates / none", runs.cpuSeconds("BM_ScriptPassWithTemplates/10000"),
               runs.cpuSeconds("BM_ScriptPassWithTemplates/0"), 2, " (visiting the templates: about 100)");
    printRatio("collider query, 10,000 templates / none", runs.cpuSeconds("BM_ColliderQueryWithTemplates/10000"),
               runs.cpuSeconds("BM_ColliderQueryWithTemplates/0"), 2, " (visiting the templates: about 100)");
}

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
    printGrowthRatios(runs);
    benchmark::Shutdown();
    return 0;
}

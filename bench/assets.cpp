// Asset lookups by ID (done for every sound played and particle burst) and the
// merge of a large tile map into rectangles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "assets/asset_library.h"
#include "assets/debug_asset.h"
#include "assets/tilemap_data.h"

namespace {
void fillLibrary(AssetLibrary& lib, int count) {
    for (int i = 0; i < count; ++i)
        lib.assets[ASSET_DEBUG].emplace("asset" + std::to_string(i), std::make_unique<DebugAsset>(i, "", &lib));
}

void BM_GetLoadedId(benchmark::State& state) {
    AssetLibrary lib;
    fillLibrary(lib, 200);
    const std::string id = "asset117";
    for (auto _ : state) benchmark::DoNotOptimize(lib.get(ASSET_DEBUG, id));
}
BENCHMARK(BM_GetLoadedId);

void BM_GetUnknownIdGivesDefault(benchmark::State& state) {
    AssetLibrary lib;
    fillLibrary(lib, 200);
    const std::string id = "noSuchAsset";
    for (auto _ : state) benchmark::DoNotOptimize(lib.get(ASSET_DEBUG, id));
}
BENCHMARK(BM_GetUnknownIdGivesDefault);

// A side x side map of a few values with scattered holes.
void BM_RebuildRects(benchmark::State& state) {
    const int side = int(state.range(0));
    AssetLibrary lib;
    TilemapData map(&lib);
    map.width = map.height = side;
    std::srand(7);
    for (int i = 0; i < side * side; ++i) map.tiles.push_back(std::rand() % 10 < 2 ? 0 : 1 + std::rand() % 3);
    for (auto _ : state) {
        map.rebuildRects();
        benchmark::DoNotOptimize(map.drawRects.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_RebuildRects)->Arg(64)->Arg(256);
}  // namespace

BENCHMARK_MAIN();

// Regenerating every generated content file with the content tool on two
// worker processes (the content check does this on every run; the goal is
// under 60 s on 2 cores). Wall-clock time of one whole run per iteration; the
// scenes go through the canonical_scene program built beside this benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

void BM_RegenerateAllContentOnTwoJobs(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "tb_content_bench_XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string command = "python3 '" + std::string(TB_SOURCE_DIR) + "/tools/make_content.py' --jobs 2 --canonical '" +
                                std::string(TB_CANONICAL_SCENE) + "' --out '" + folder + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the content tool failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RegenerateAllContentOnTwoJobs)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

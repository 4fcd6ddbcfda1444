// The per-frame cost of the input tables: the roll-over of every key, mouse
// button and gamepad button at each fixed step, with the merge and clear of a
// six-step frame, and a per-step round of player queries.
#include <benchmark/benchmark.h>

#include "input/bindings.h"
#include "input/key_presses.h"
#include "input/player_slots.h"

namespace {
void BM_SixStepFrameRollOver(benchmark::State& state) {
    for (auto _ : state) {
        for (int step = 0; step < 6; ++step) advanceInputStep(step == 0);
        mergeInputSteps();
        clearInputPresses();
        benchmark::DoNotOptimize(keyStates[87].pressed);
    }
}
BENCHMARK(BM_SixStepFrameRollOver);

void BM_FourKeyboardPlayersQueries(benchmark::State& state) {
    setRequiredInputDevices(4);
    keyStates[87].down = true;
    const Vector2D origin{10.0f, 20.0f};
    for (auto _ : state) {
        for (int player = 0; player < 4; ++player) {
            benchmark::DoNotOptimize(isActionActive(player, Jump));
            benchmark::DoNotOptimize(isActionActive(player, Punch));
            benchmark::DoNotOptimize(getAxis(player, origin, Move));
        }
    }
}
BENCHMARK(BM_FourKeyboardPlayersQueries);
}  // namespace

BENCHMARK_MAIN();

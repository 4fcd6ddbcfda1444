// The loaders driven with arbitrary bytes, one function per fuzz target. The
// libFuzzer entry points (tools/fuzz/fuzz_main.cpp, built with -DTB_FUZZ=ON)
// and the regression table of the ordinary suite (regression_test.cpp) call
// the same functions, so every input that once failed is replayed through
// exactly the code the fuzzer ran.
//
// Each function writes the bytes where the loader expects its file, inside a
// private working folder (made once per process, holding a few real images and
// sounds that batch entries may name), runs the loader and what follows it in
// the program (writing back, loading again), and leaves the store and the
// working folder as it found them. Loaders print diagnostics; a target fails
// only by crashing, hanging, leaking, a sanitizer report, or a broken
// invariant it checks itself (then it aborts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // also the folder of its corpus and regression inputs
    FuzzFunction run;
    // A folder of shipped files that seed it besides its corpus (relative to
    // the source tree; tools/fuzz.sh names the same), or empty.
    std::string shippedSeeds{};
};

// Every target, in a fixed order.
const std::vector<FuzzTarget>& fuzzTargets();

// The target of that name, or null.
FuzzFunction findFuzzTarget(const std::string& name);

// Makes what every target shares (the working folder, the store's types, the
// sound system) ahead of the first input, so its cost is not counted against
// the first input's time limit. Optional: targets make it on first use.
void prepareFuzzTargets();

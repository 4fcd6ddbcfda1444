// The libFuzzer entry point of one target, chosen at compile time by
// FUZZ_TARGET (its name in the table of tests/fuzz/fuzz_harness.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    prepareFuzzTargets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFunction run = findFuzzTarget(FUZZ_TARGET);
    if (!run) {
        std::fprintf(stderr, "no fuzz target named %s\n", FUZZ_TARGET);
        std::abort();
    }
    run(data, size);
    return 0;
}

// The run of a test program's tests and the exit code it ends with. A test
// program runs as one or more ctest entries (tools/test_shards.py), and ctest
// knows only the exit code of each: GoogleTest's own 0 for a run in which
// tests skipped would show them as passed. So a run in which no test failed
// but at least one skipped ends with `skippedExitCode`, which every entry
// declares as its SKIP_RETURN_CODE; a failure always ends with 1, whatever
// else skipped.
#pragma once

namespace support {

// Also in tools/test_shards.py.
constexpr int skippedExitCode = 77;

// Runs the tests GoogleTest's flags (parsed by testing::InitGoogleTest)
// selected and returns the exit code: 1 when a test failed, `skippedExitCode`
// when none failed and any was skipped, 0 when every test ran and passed.
int runAllTests();

}  // namespace support

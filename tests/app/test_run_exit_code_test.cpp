// The exit code of a test program's run (tests/support/test_run.h), which is
// all ctest sees of it: a run that skipped a test and failed none ends with
// the code ctest shows as skipped, never with 0, and a failure wins over any
// skip. The program runs itself on tests that no other run selects
// (DISABLED_).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/process_helpers.h"
#include "support/test_run.h"

namespace {

TEST(TestRunExitCode, DISABLED_Passes) {}
TEST(TestRunExitCode, DISABLED_Skips) { GTEST_SKIP() << "skips on purpose"; }
TEST(TestRunExitCode, DISABLED_Fails) { FAIL() << "fails on purpose"; }

// The filter that selects the named DISABLED_ tests of this suite.
std::string filterOf(const std::vector<std::string>& tests) {
    std::string filter;
    for (const std::string& test : tests) filter += (filter.empty() ? "" : ":") + ("TestRunExitCode.DISABLED_" + test);
    return filter;
}

// The exit code of this program run on the tests the filter selects alone.
int exitCodeOfRunning(const std::string& filter) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter=" + filter + " >/dev/null 2>&1";
    return std::stoi(runAndCollect(command)["status"]);
}

TEST(TestRunExitCode, ASkippedTestMakesTheRunSkippedAndAFailedOneFailsIt) {
    const struct {
        std::vector<std::string> tests;
        int code;
    } cases[] = {
        {{"Passes"}, 0},
        {{"Skips"}, support::skippedExitCode},
        {{"Passes", "Skips"}, support::skippedExitCode},
        {{"Fails", "Skips"}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(exitCodeOfRunning(filterOf(c.tests)), c.code) << filterOf(c.tests);
}

}  // namespace

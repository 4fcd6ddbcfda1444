// The run of a test program's tests; see test_run.h.
#include "support/test_run.h"

#include <gtest/gtest.h>

namespace support {

int runAllTests() {
    if (RUN_ALL_TESTS() != 0) return 1;
    return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? skippedExitCode : 0;
}

}  // namespace support

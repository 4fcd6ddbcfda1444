// The main of every test program that links the whole program: the
// process-wide state is reset before each test, and a run that skipped tests
// says so in its exit code (test_run.h).
#include <gtest/gtest.h>

#include "support/process_state_reset.h"
#include "support/test_run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new support::ProcessStateReset);
    return support::runAllTests();
}

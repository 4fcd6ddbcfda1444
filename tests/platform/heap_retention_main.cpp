// The main of the heap-retention tests, a program of their own built without
// the sanitizers from the platform sources it tests: it holds no other
// process-wide state to reset between tests.
#include <gtest/gtest.h>

#include "support/test_run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return support::runAllTests();
}

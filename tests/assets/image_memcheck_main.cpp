// The main of the picture-decoding tests built as a program of their own,
// without the sanitizers, for valgrind's memcheck (test.sh runs it so): it
// holds only the decoding sources, whose decoder keeps no state between
// pictures, so there is no process-wide state to reset between tests.
#include <gtest/gtest.h>

#include "support/test_run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return support::runAllTests();
}

// The reset of the process-wide state before every test; see
// process_state_reset.h.
#include "support/process_state_reset.h"

#include "app/app_state.h"

namespace support {

namespace {
// The suite now running asked to keep its set-up. One suite runs at a time.
bool keepingSuiteState = false;
}  // namespace

void keepProcessStateForThisSuite() { keepingSuiteState = true; }

void ProcessStateReset::OnTestStart(const testing::TestInfo&) {
    if (!keepingSuiteState) resetProcessState();
}

void ProcessStateReset::OnTestSuiteEnd(const testing::TestSuite&) { keepingSuiteState = false; }

}  // namespace support

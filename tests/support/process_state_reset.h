// The reset of the process-wide state before every test. Tests of one program
// run in one process, a shard's in shuffled order, so whatever a test leaves
// in the process-wide state (an entity in the store, a key held, the editor
// shown) would meet the next one. `ProcessStateReset`, a GoogleTest listener
// the test programs' main installs, calls resetProcessState() before each
// test starts, fixture or plain TEST() alike, before the fixture is built.
//
// A suite whose tests share one costly set-up in the process-wide state
// (loaded in SetUpTestSuite) calls keepProcessStateForThisSuite() there: its
// tests then start from that set-up, and resetting before each test resumes
// with the next suite.
#pragma once

#include <gtest/gtest.h>

namespace support {

class ProcessStateReset : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestSuiteEnd(const testing::TestSuite& suite) override;
};

// Called from a suite's SetUpTestSuite: its tests keep the state it set up.
void keepProcessStateForThisSuite();

}  // namespace support

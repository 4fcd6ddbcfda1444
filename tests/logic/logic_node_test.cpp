// Composite behaviour nodes and the Logic component's defaults and moves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/logic.h"
#include "logic/logic_node.h"

namespace {

// A leaf that answers a fixed result and records that it ran.
struct FixedNode : LogicNode {
    // The leaf appends its tag to the shared log when it runs and answers its fixed result.
    FixedNode(int r, std::vector<int>* log, int id) : result(r), ranLog(log), tag(id) {}
    int run(unsigned) override { ranLog->push_back(tag); return result; }
    int result;
    std::vector<int>* ranLog;
    int tag;
};

// One FixedNode per result is tagged with its index. The composite runs on entity 7, its answer
// goes to *answer, and the tags come back in the order the children ran.
template <class Composite>
std::vector<int> runComposite(const std::vector<int>& results, int* answer) {
    std::vector<int> ran;
    auto node = std::make_shared<Composite>();
    for (size_t i = 0; i < results.size(); ++i)
        node->children.push_back(std::make_shared<FixedNode>(results[i], &ran, int(i)));
    *answer = node->run(7);
    return ran;
}

TEST(LogicNodes, SelectorStopsAtTheFirstSuccessSequenceAtTheFirstFailure) {
    int answer = -1;
    // For {1, 0, 1}, child 0 fails and child 1 succeeds, so child 2 never runs and the answer is
    // 0. All failing gives 1, and so does an empty selector.
    EXPECT_EQ(runComposite<Selector>({1, 0, 1}, &answer), (std::vector<int>{0, 1}));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(runComposite<Selector>({1, 1}, &answer), (std::vector<int>{0, 1}));
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(runComposite<Selector>({}, &answer).empty());
    EXPECT_EQ(answer, 1);

    // Sequence mirrors it: {0, 1, 0} stops at child 1's failure with 1. All succeeding gives 0,
    // and so does an empty sequence.
    EXPECT_EQ(runComposite<Sequence>({0, 1, 0}, &answer), (std::vector<int>{0, 1}));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(runComposite<Sequence>({0, 0}, &answer), (std::vector<int>{0, 1}));
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(runComposite<Sequence>({}, &answer).empty());
    EXPECT_EQ(answer, 0);
}

TEST(LogicNodes, DebugPrintWritesItsTextAndSucceeds) {
    DebugPrint p;
    p.text = "hello";
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.run(1), 0);
    // The line is the prefix "Debug Node Printing " and the text, ending in a newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Debug Node Printing hello\n");
}

// Moving a Logic hands over its root rather than sharing it: the weak_ptr still sees one owner.
// The test expects the moved-from name to be empty and the moved-to one to keep "NONE" and
// parentID 9.
TEST(LogicComponent, DefaultsAndMoveKeepTheRootCount) {
    Logic a;
    EXPECT_EQ(a.name, "NONE");
    EXPECT_EQ(a.root, nullptr);
    EXPECT_EQ(a.parentID, 0u);
    a.root = std::make_shared<Selector>();
    std::weak_ptr<LogicNode> watch = a.root;
    a.parentID = 9;
    Logic b(std::move(a));
    EXPECT_EQ(watch.use_count(), 1);
    EXPECT_EQ(a.root, nullptr);
    EXPECT_TRUE(a.name.empty());
    EXPECT_EQ(b.name, "NONE");
    EXPECT_EQ(b.parentID, 9u);
}

}  // namespace

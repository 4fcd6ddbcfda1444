// Behaviour nodes. Each node runs against one entity and answers 0 for
// success or 1 for failure. Nodes are always held by shared pointers made for
// their concrete type. Composites run their children in order: a `Selector`
// stops at the first success, a `Sequence` at the first failure. Nothing in
// the program runs a graph; the classes carry the reflection type queries so
// scene files and the inspector can see them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rttr/type>
#include <rttr/variant.h>

// Key codes a `ListenForInputNode` can be set to by name: letters and digits,
// with the window library's codes.
enum class Key : int {
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0 = 48, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
};

struct LogicNode {
    virtual ~LogicNode() = default;
    virtual int run(unsigned entity) = 0;
    RTTR_ENABLE()
};

struct CompositeLogic : LogicNode {
    std::vector<std::shared_ptr<LogicNode>> children;
    RTTR_ENABLE(LogicNode)
};

struct Selector : CompositeLogic {
    int run(unsigned entity) override;
    RTTR_ENABLE(CompositeLogic)
};

struct Sequence : CompositeLogic {
    int run(unsigned entity) override;
    RTTR_ENABLE(CompositeLogic)
};

struct Decorator : LogicNode {
    std::shared_ptr<LogicNode> child;  // may be null
    RTTR_ENABLE(LogicNode)
};

// Runs its child while its key is held; answers failure (1) in every case.
struct ListenForInputNode : Decorator {
    Key key = static_cast<Key>(0);
    int run(unsigned entity) override;
    RTTR_ENABLE(Decorator)
};

struct DebugPrint : LogicNode {
    std::string text;
    int run(unsigned entity) override;
    RTTR_ENABLE(LogicNode)
};

// Sets the property `variable` of the entity's component registered as
// `component` to `value`.
struct SetComponentVariable : LogicNode {
    std::string component;
    std::string variable;
    rttr::variant value;
    int run(unsigned entity) override;
    RTTR_ENABLE(LogicNode)
};

// The default graph, the key listener and the component setter node.
#include <gtest/gtest.h>

#include <memory>

#include <rttr/registration>

#include "ecs/ecs.h"
#include "input/key_presses.h"
#include "logic/logic_graph.h"
#include "logic/logic_node.h"

namespace {

// A component with one float property. SetComponentVariable can reach the property by name through
// the RTTR registration below.
struct Gauge {
    float level = 0.0f;
};

}  // namespace

// RTTR registration runs during static initialisation, before any test. So "Gauge" and its "level"
// property can already be looked up by string when the cases run.
RTTR_REGISTRATION {
    rttr::registration::class_<Gauge>("Gauge").property("level", &Gauge::level);
}

namespace {

// Besides the three nodes, this checks that the node editor's settings file is named "Simple.json"
// and that the default graph has no links.
TEST(LogicGraph, DefaultGraphHasThreeUnlinkedNodesWithPinsPointingHome) {
    initLogicGraph();
    ASSERT_NE(logicGraph, nullptr);
    ASSERT_NE(nodeEditorContext, nullptr);
    EXPECT_EQ(nodeEditorContext->settingsFile, "Simple.json");
    const LogicGraph& g = *logicGraph;
    ASSERT_EQ(g.nodes.size(), 3u);
    EXPECT_EQ(g.nextId, 7);
    EXPECT_TRUE(g.links.empty());

    // Each row gives a node's name, its id, its one pin's id, whether that pin is an output, and
    // the node type. debugPrint has only an input; the selector and the listener have only
    // outputs.
    struct Expected { const char* name; std::uint64_t id, pin; bool output; NodeType type; };
    const Expected expected[] = {
        {"debugPrint", 1, 2, false, NodeType::debugPrint},
        {"defaultSelector", 3, 4, true, NodeType::selector},
        {"listenFor", 5, 6, true, NodeType::listenFor},
    };
    for (size_t i = 0; i < 3; ++i) {
        const EditorNode& n = g.nodes[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(n.Name, expected[i].name);
        EXPECT_EQ(n.ID.value, expected[i].id);
        EXPECT_EQ(n.Type, expected[i].type);
        const std::vector<Pin>& pins = expected[i].output ? n.Outputs : n.Inputs;
        EXPECT_TRUE((expected[i].output ? n.Inputs : n.Outputs).empty());
        ASSERT_EQ(pins.size(), 1u);
        EXPECT_EQ(pins[0].ID.value, expected[i].pin);
        // A pin's Node must be the address of its node as it sits in g.nodes, not a copy of it.
        EXPECT_EQ(pins[0].Node, &n);
        EXPECT_EQ(pins[0].Kind, expected[i].output ? PinKind::Output : PinKind::Input);
        // Every default node's colour has its green channel at 128 of 255.
        EXPECT_FLOAT_EQ(n.Color.Value.y, 128.0f / 255.0f);
    }
    auto* print = dynamic_cast<DebugPrint*>(g.nodes[0].logicNode.get());
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text, "defaultText");
    auto* selector = dynamic_cast<Selector*>(g.nodes[1].logicNode.get());
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->children.empty());
    auto* listen = dynamic_cast<ListenForInputNode*>(g.nodes[2].logicNode.get());
    ASSERT_NE(listen, nullptr);
    // The listener starts on key value 0 with no child, so it has nothing to run until it is
    // linked.
    EXPECT_EQ(static_cast<int>(listen->key), 0);
    EXPECT_EQ(listen->child, nullptr);
    EXPECT_FLOAT_EQ(g.nodes[1].Position.y, -100.0f);
    EXPECT_FLOAT_EQ(g.nodes[2].Position.x, 50.0f);
    EXPECT_FLOAT_EQ(g.nodes[2].Size.x, 100.0f);
}

// One node is rebuilt three times, and each call replaces its logicNode. Both decorator and node
// types yield a SetComponentVariable.
TEST(LogicGraph, BuildMakesTheNodeClassOfItsType) {
    EditorNode node(1, "n", ImColor(1.0f, 1.0f, 1.0f, 1.0f));
    node.Type = NodeType::sequencer;
    buildLogicNode(node);
    EXPECT_NE(dynamic_cast<Sequence*>(node.logicNode.get()), nullptr);
    node.Type = NodeType::decorator;
    buildLogicNode(node);
    EXPECT_NE(dynamic_cast<SetComponentVariable*>(node.logicNode.get()), nullptr);
    node.Type = NodeType::node;
    buildLogicNode(node);
    EXPECT_NE(dynamic_cast<SetComponentVariable*>(node.logicNode.get()), nullptr);
}

// A child that counts its runs and always answers 0, the success value.
struct CountingNode : LogicNode {
    int runs = 0;
    int run(unsigned) override { ++runs; return 0; }
};

// Key::A indexes keyStates[65]. Whether the key is held or not, the listener answers 1. Its child
// runs only while the key is down.
TEST(LogicNodes, ListenerRunsItsChildWhileItsKeyIsHeldAndAlwaysFails) {
    auto child = std::make_shared<CountingNode>();
    ListenForInputNode listen;
    listen.key = Key::A;
    listen.child = child;
    keyStates[65].down = true;
    EXPECT_EQ(listen.run(1), 1);
    EXPECT_EQ(child->runs, 1);
    keyStates[65].down = false;
    EXPECT_EQ(listen.run(1), 1);
    EXPECT_EQ(child->runs, 1);

    // Keys outside keyStates, here 400 and -3, answer 1 without running the child.
    listen.key = static_cast<Key>(400);
    EXPECT_EQ(listen.run(1), 1);
    listen.key = static_cast<Key>(-3);
    EXPECT_EQ(listen.run(1), 1);
    EXPECT_EQ(child->runs, 1);
    listen.key = Key::A;
    listen.child = nullptr;
    keyStates[65].down = true;
    EXPECT_EQ(listen.run(1), 1);
    // keyStates is global, so the key is let go again before the next test.
    keyStates[65].down = false;
}

// All cases share one entity with a Gauge, in order, so its level carries over. Once 2.0f is set,
// every failing case must leave it at 2.0.
TEST(LogicNodes, SetComponentVariableSetsOneRegisteredProperty) {
    ecs.RegisterComponent<BaseInfo>("BaseInfo");
    ecs.RegisterComponent<Gauge>("Gauge");
    unsigned withGauge = ecs.createEntity("gauge");
    ecs.AddComponent<Gauge>(withGauge);
    unsigned without = ecs.createEntity("plain");

    // A case's result is 0 on success and 1 on failure, and printed is its exact stdout.
    struct Case { std::string component, variable; rttr::variant value; unsigned entity;
                  int result; const char* printed; float level; };
    // The double 1.5 is accepted and stored as a float. An unknown property or a string value
    // prints "Failed to set value!". An entity without the component, or an unregistered component
    // name, prints "setCompNode is broken".
    const Case cases[] = {
        {"Gauge", "level", 1.5, withGauge, 0, "", 1.5f},
        {"Gauge", "level", 2.0f, withGauge, 0, "", 2.0f},
        {"Gauge", "depth", 3.0, withGauge, 1, "Failed to set value!\n", 2.0f},
        {"Gauge", "level", std::string("high"), withGauge, 1, "Failed to set value!\n", 2.0f},
        {"Gauge", "level", 1.0, without, 1, "setCompNode is broken\n", 2.0f},
        {"Nothing", "level", 1.0, withGauge, 1, "setCompNode is broken\n", 2.0f},
    };
    for (const auto& c : cases) {
        SetComponentVariable node;
        node.component = c.component;
        node.variable = c.variable;
        node.value = c.value;
        testing::internal::CaptureStdout();
        EXPECT_EQ(node.run(c.entity), c.result) << c.component << "." << c.variable;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_FLOAT_EQ(ecs.GetComponent<Gauge>(withGauge)->level, c.level);
    }
    // Both entities go through the destroy queue, so they do not stay in the global ecs for later
    // tests.
    ecs.destroyQueue = {withGauge, without};
    ecs.flushDestroyQueue();
}

}  // namespace

// The default graph the editor builds at start-up: three unconnected nodes
// (a debug print, a selector and a key listener), ids 1 to 6.
#include "logic/logic_graph.h"

#include <utility>

// The int id is widened to the 64-bit id.
Pin::Pin(int id, std::string name, PinType type)
    : ID{static_cast<std::uint64_t>(id)}, Name(std::move(name)), Type(type) {}

EditorNode::EditorNode(int id, std::string name, ImColor color)
    : ID{static_cast<std::uint64_t>(id)}, Name(std::move(name)), Color(color) {}

// Pin kinds follow the list a pin sits in. Every call replaces logicNode with a fresh object, so a
// rebuild drops earlier settings; for example, DebugPrint's text returns to "defaultText".
void buildLogicNode(EditorNode& node) {
    for (Pin& pin : node.Inputs) {
        pin.Node = &node;
        pin.Kind = PinKind::Input;
    }
    for (Pin& pin : node.Outputs) {
        pin.Node = &node;
        pin.Kind = PinKind::Output;
    }
    switch (node.Type) {
        // The decorator type gets a SetComponentVariable.
        case NodeType::selector: node.logicNode = std::make_shared<Selector>(); break;
        case NodeType::sequencer: node.logicNode = std::make_shared<Sequence>(); break;
        case NodeType::decorator: node.logicNode = std::make_shared<SetComponentVariable>(); break;
        case NodeType::debugPrint: {
            auto print = std::make_shared<DebugPrint>();
            print->text = "defaultText";
            node.logicNode = print;
            break;
        }
        case NodeType::listenFor: node.logicNode = std::make_shared<ListenForInputNode>(); break;
        // NodeType::node, and any other value, leaves logicNode as it was.
        default: break;
    }
}

namespace {

const ImColor kNodeColor(255, 128, 128, 255);

// Appends a node with one pin to the graph and builds it.
EditorNode& addNode(const char* name, const char* pinName, bool outputPin, NodeType type) {
    // logicGraph must exist already, since initLogicGraph creates it first.
    LogicGraph& graph = *logicGraph;
    // The node takes its id before its pin. That gives debugPrint 1/2, defaultSelector 3/4 and
    // listenFor 5/6.
    const int nodeId = graph.takeId();
    graph.nodes.emplace_back(nodeId, name, kNodeColor);
    // The reference is valid only until the next node is added, because emplace_back can move the
    // list.
    EditorNode& node = graph.nodes.back();
    Pin pin(graph.takeId(), pinName, PinType{});
    (outputPin ? node.Outputs : node.Inputs).push_back(pin);
    node.Type = type;
    return node;
}

}  // namespace

EditorNode& addDebugPrintNode() {
    EditorNode& node = addNode("debugPrint", "print", false, NodeType::debugPrint);
    buildLogicNode(node);
    return node;
}

EditorNode& addDefaultSelectorNode() {
    EditorNode& node = addNode("defaultSelector", "Released", true, NodeType::selector);
    buildLogicNode(node);
    return node;
}

EditorNode& addListenForNode() {
    EditorNode& node = addNode("listenFor", "Released", true, NodeType::listenFor);
    // Only listenFor gets a size; the others stay 0 x 0.
    node.Size = ImVec2(100.0f, 100.0f);
    buildLogicNode(node);
    return node;
}

void initLogicGraph() {
    nodeEditorContext = std::make_unique<NodeEditorContext>();
    nodeEditorContext->settingsFile = "Simple.json";
    logicGraph = std::make_unique<LogicGraph>();
    // Each returned reference is used at once, before the next add can move it.
    addDebugPrintNode().Position = ImVec2(0.0f, 0.0f);
    addDefaultSelectorNode().Position = ImVec2(0.0f, -100.0f);
    addListenForNode().Position = ImVec2(50.0f, -100.0f);
    // The node list may have moved while it grew: point the pins home again.
    for (EditorNode& node : logicGraph->nodes) buildLogicNode(node);
}

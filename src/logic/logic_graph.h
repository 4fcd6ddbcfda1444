// The editor-side description of a behaviour graph: nodes with input and
// output pins, links between pins, and the one graph the editor builds at
// start-up (three unconnected nodes). Ids come from `LogicGraph::nextId`, one
// after the other for nodes and pins. Every pin points back at the node that
// holds it; `buildLogicNode` refreshes those pointers, so call it again after
// the node list has grown.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>
#include <rttr/type>

#include "logic/logic_node.h"
#include "logic/logic_state.h"

struct NodeId { std::uint64_t value = 0; };
struct PinId { std::uint64_t value = 0; };
struct LinkId { std::uint64_t value = 0; };

enum class NodeType : int {
    selector = 0,
    sequencer = 1,
    decorator = 2,
    debugPrint = 3,
    listenFor = 4,
    node = 5,
};

enum class PinKind : int { Output = 0, Input = 1 };
enum class PinType : int {};

struct EditorNode;

struct Pin {
    PinId ID;
    EditorNode* Node = nullptr;
    std::string Name;
    PinType Type = PinType{};
    PinKind Kind = PinKind::Input;

    Pin() = default;
    Pin(int id, std::string name, PinType type);
};

struct EditorNode {
    NodeId ID;
    std::string Name;
    std::vector<Pin> Inputs;
    std::vector<Pin> Outputs;
    ImColor Color;
    NodeType Type = NodeType::node;
    std::shared_ptr<LogicNode> logicNode;
    ImVec2 Size{0.0f, 0.0f};
    std::string State;
    std::string SavedState;
    ImVec2 Position{0.0f, 0.0f};

    EditorNode() = default;
    EditorNode(int id, std::string name, ImColor color);
    virtual ~EditorNode() = default;
    EditorNode(const EditorNode&) = default;
    EditorNode(EditorNode&&) = default;
    EditorNode& operator=(const EditorNode&) = default;
    EditorNode& operator=(EditorNode&&) = default;
    RTTR_ENABLE()
};

struct Link {
    LinkId ID;
    PinId StartPinID;
    PinId EndPinID;
    ImColor Color;
};

// Settings of the node editor the graph would be drawn in.
struct NodeEditorContext {
    std::string settingsFile;
};

struct LogicGraph {
    int nextId = 1;
    int iconSize = 24;                       // not read
    std::vector<EditorNode> nodes;
    std::vector<Link> links;                 // never filled
    void* handles[3] = {nullptr, nullptr, nullptr};  // not read
    float touchTime = 1.0f;                  // not read
    std::map<std::uint64_t, float> touchTimes;       // not read
    bool showOrdinals = false;               // not read

    int takeId() { return nextId++; }
};

// Builds the node-editor settings and the default graph; replaces any graph
// built before.
void initLogicGraph();
// Points the node's pins at it, fixes their kinds and gives it a fresh logic
// node of the class its type names (none for `NodeType::node`).
void buildLogicNode(EditorNode& node);
EditorNode& addDebugPrintNode();
EditorNode& addDefaultSelectorNode();
EditorNode& addListenForNode();

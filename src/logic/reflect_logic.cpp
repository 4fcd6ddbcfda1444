// Registration of the logic graph's records: the "Logic" component, the node
// classes (SetComponentVariable under the name "SetVariable"), the editor's
// graph description (nodes, pins, links and their ids) and the enumerations
// "PinKind", "NodeType" and "Key" (36 key codes, "A" = 65 first, "9" = 57
// last). The GUI colour type and the pin type have no registration.
#include "logic/logic_reflection.h"



#include "logic/logic.h"
#include "logic/logic_graph.h"
#include "logic/logic_node.h"

#include <rttr/registration>

#include <string>

namespace {

// Only parentID of Logic is visible to reflection; name, root and reserved are not. LogicNode and
// Decorator carry no properties, and Decorator's child is not registered. Selector, Sequence and
// CompositeLogic have no registration here.
void registerLogicNodes() {
    using rttr::registration;
    using rttr::metadata;

    registration::class_<Logic>("Logic")
        .property("parentID", &Logic::parentID);
    registration::class_<LogicNode>("LogicNode");
    // Property names differ from member names, such as "Text" for text. Lookups by name must use
    // the registered spelling.
    registration::class_<DebugPrint>("DebugPrint")
        .property("Text", &DebugPrint::text);
    registration::class_<Decorator>("Decorator");
    registration::class_<ListenForInputNode>("ListenForInputNode")
        .property("Key", &ListenForInputNode::key);
    // Lookups must use "SetVariable", not the C++ class name.
    registration::class_<SetComponentVariable>("SetVariable")
        .property("Component", &SetComponentVariable::component)
        .property("Variable", &SetComponentVariable::variable)
        .property("Value", &SetComponentVariable::value);
    // Each metadata entry is a key set to true. Nothing in this file reads them. Pin::Node is not
    // registered, so only buildLogicNode sets it. Inputs and Outputs are vectors of the Pin class
    // registered below.
    registration::class_<EditorNode>("EditorNode")
        .property("ID", &EditorNode::ID)(metadata(std::string("NodeID"), true))
        .property("Name", &EditorNode::Name)
        .property("Inputs", &EditorNode::Inputs)
        .property("Outputs", &EditorNode::Outputs)
        .property("Color", &EditorNode::Color)
        .property("Type", &EditorNode::Type)
        .property("logicNode", &EditorNode::logicNode)(metadata(std::string("dereference"), true))
        .property("State", &EditorNode::State)
        .property("SavedState", &EditorNode::SavedState)
        .property("Size", &EditorNode::Size)
        .property("Position", &EditorNode::Position);
    // Only id, name, type and kind are exposed, not the owning node.
    registration::class_<Pin>("Pin")
        .property("ID", &Pin::ID)
        .property("Name", &Pin::Name)
        .property("Type", &Pin::Type)
        .property("Kind", &Pin::Kind);
}

void registerGraphEnumerations() {
    using rttr::registration;
    using rttr::value;

    // The names match the enumerators' own spelling.
    registration::enumeration<PinKind>("PinKind")(
        value("Input", PinKind::Input),
        value("Output", PinKind::Output));
    // Each name is paired with its value explicitly, so the listing order does not have to follow
    // the numbers 0 to 5.
    registration::enumeration<NodeType>("NodeType")(
        value("node", NodeType::node),
        value("debugPrint", NodeType::debugPrint),
        value("decorator", NodeType::decorator),
        value("listenFor", NodeType::listenFor),
        value("selector", NodeType::selector),
        value("sequencer", NodeType::sequencer));
}

void registerGraphIds() {
    using rttr::registration;
    using rttr::metadata;

    // Link's pin ids are the PinId class registered below, not raw integers.
    registration::class_<Link>("Link")
        .property("ID", &Link::ID)
        .property("StartPinID", &Link::StartPinID)
        .property("EndPinID", &Link::EndPinID)
        .property("Color", &Link::Color);
    // NodeId, LinkId and PinId share one shape: class metadata "ID" set to true and a single
    // property "ID" holding the 64-bit value.
    registration::class_<NodeId>("NodeId")(metadata(std::string("ID"), true))
        .property("ID", &NodeId::value);
    registration::class_<LinkId>("LinkId")(metadata(std::string("ID"), true))
        .property("ID", &LinkId::value);
    registration::class_<PinId>("PinId")(metadata(std::string("ID"), true))
        .property("ID", &PinId::value);
}

void registerKeys() {
    using rttr::registration;
    using rttr::value;

    // Digits are named "0" to "9" for Num0 to Num9, so "0" is 48 and "A" is 65. That makes 26
    // letters plus 10 digits, 36 in all.
    registration::enumeration<Key>("Key")(
        value("A", Key::A), value("B", Key::B), value("C", Key::C), value("D", Key::D),
        value("E", Key::E), value("F", Key::F), value("G", Key::G), value("H", Key::H),
        value("I", Key::I), value("J", Key::J), value("K", Key::K), value("L", Key::L),
        value("M", Key::M), value("N", Key::N), value("O", Key::O), value("P", Key::P),
        value("Q", Key::Q), value("R", Key::R), value("S", Key::S), value("T", Key::T),
        value("U", Key::U), value("V", Key::V), value("W", Key::W), value("X", Key::X),
        value("Y", Key::Y), value("Z", Key::Z),
        value("0", Key::Num0), value("1", Key::Num1), value("2", Key::Num2), value("3", Key::Num3),
        value("4", Key::Num4), value("5", Key::Num5), value("6", Key::Num6), value("7", Key::Num7),
        value("8", Key::Num8), value("9", Key::Num9));
}

} // namespace

// The four groups register disjoint types and names, so no call overwrites another's registration.
void registerLogicTypes() {
    registerLogicNodes();
    registerGraphEnumerations();
    registerGraphIds();
    registerKeys();
}

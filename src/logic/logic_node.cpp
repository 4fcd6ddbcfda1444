// What each behaviour node does when it runs against an entity.
#include "logic/logic_node.h"

#include <iostream>

#include "ecs/ecs.h"
#include "input/key_presses.h"

// Null children are skipped. An empty list answers 1. Children answering 1 then 0 stop at the
// second, with 0.
int Selector::run(unsigned entity) {
    for (const auto& child : children) {
        if (child && child->run(entity) == 0) return 0;
    }
    return 1;
}

// An empty list, or only null children, answers 0.
int Sequence::run(unsigned entity) {
    for (const auto& child : children) {
        if (child && child->run(entity) == 1) return 1;
    }
    return 0;
}

// This node answers success every time.
int DebugPrint::run(unsigned) {
    std::cout << "Debug Node Printing " << text << std::endl;
    return 0;
}

int ListenForInputNode::run(unsigned entity) {
    const int code = static_cast<int>(key);
    // The node reads `down`, not `pressed`, so the child runs on every call while the key is held.
    // The child's answer is ignored.
    if (code >= 0 && code < keyCount && keyStates[code].down && child) child->run(entity);
    return 1;
}

int SetComponentVariable::run(unsigned entity) {
    // An unregistered component name gives an empty instance, which fails the validity check.
    auto getter = ecs.componentGetters.find(component);
    rttr::instance target = getter == ecs.componentGetters.end() ? rttr::instance()
                                                                  : getter->second(entity);
    if (!target.is_valid()) {
        std::cout << "setCompNode is broken\n";
        return 1;
    }
    rttr::property property = target.get_derived_type().get_property(variable);
    // Only the copy is converted, so `value` keeps its own type. A missing property, a failed
    // conversion or a failed set each print and answer 1.
    rttr::variant converted = value;
    if (!property.is_valid() || !converted.convert(property.get_type()) ||
        !property.set_value(target, converted)) {
        std::cout << "Failed to set value!\n";
        return 1;
    }
    return 0;
}

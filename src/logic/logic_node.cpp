// Behaviour of the composite and leaf nodes that need nothing from the store
// or the input tables.
#include "logic/logic_node.h"

#include <iostream>

int Selector::run(unsigned entity) {
    for (const auto& child : children) {
        if (child && child->run(entity) == 0) return 0;
    }
    return 1;
}

int Sequence::run(unsigned entity) {
    for (const auto& child : children) {
        if (child && child->run(entity) == 1) return 1;
    }
    return 0;
}

int DebugPrint::run(unsigned) {
    std::cout << "Debug Node Printing " << text << std::endl;
    return 0;
}

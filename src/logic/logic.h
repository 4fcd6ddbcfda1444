// The `Logic` component: a named behaviour-graph root attached to an entity.
// Nothing sets the root or runs it; only `parentID` is saved with the scene.
// A move takes the name and the root over (the shared count is unchanged) and
// copies the two integers.
#pragma once

#include <memory>
#include <string>

struct LogicNode;

struct Logic {
    std::string name = "NONE";
    std::shared_ptr<LogicNode> root;
    int reserved = 0;          // not saved; nothing reads it
    unsigned parentID = 0;
};

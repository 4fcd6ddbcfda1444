// Lists in the words of the game's notices: "a", "a and b", "a, b and c".
// Every line that names several things (missing player spawners, the parts a
// prefab lacks, the names a crate pool skips) joins them this one way.
#pragma once

#include <string>
#include <vector>

// The items in order, the last two joined by " and ", the others by ", ";
// empty for none.
std::string listedText(const std::vector<std::string>& items);

// Ordering of the texture registry: texture indices follow the order of the
// texture batch file, whatever order the asset library lists its textures in.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Asset;
class AssetLibrary;

// The asset IDs of a batch file in file order, first occurrences only; empty
// when the file is missing or not a JSON array. Read with the iterative
// parser, so no nesting depth can exhaust the stack. (The renderer takes the
// order from the library's own read of the batch: AssetLibrary::loadOrder.)
std::vector<std::string> batchOrder(const std::string& path);
// The library's textures ordered by their place in `order`; names missing from
// it come last, by name.
std::vector<std::pair<std::string, Asset*>> orderedTextures(const AssetLibrary& library,
                                                            const std::vector<std::string>& order);

// Ordering of the texture registry: texture indices follow the order of the
// texture batch file, whatever order the asset library lists its textures in.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Asset;
class AssetLibrary;

// The library's textures ordered by their place in `order`; names missing from
// it come last, by name.
std::vector<std::pair<std::string, Asset*>> orderedTextures(const AssetLibrary& library,
                                                            const std::vector<std::string>& order);

// The scene files the editor offers and the names it accepts for new ones.
#pragma once

#include <string>
#include <vector>

// The names of the entries of `folder` whose extension is exactly ".json"
// (sub-folders are not entered), sorted by name, without the prefab file
// "prefab.json"; empty when the folder cannot be listed.
std::vector<std::string> listSceneFiles(const std::string& folder);

// Why a typed scene name is refused ("" when it is accepted): it must be a
// plain, non-empty file name without '/', '\', "..", control characters, and
// not the prefab file's name.
std::string sceneNameRefusal(const std::string& name);

// The scene files the editor offers and the names it accepts for new ones.
#pragma once

#include <string>
#include <vector>

// The names of the entries of `folder` whose extension is exactly ".json"
// (sub-folders are not entered), sorted by name, without the prefab file
// "prefab.json". A folder that cannot be listed gives none, and one whose
// listing fails part-way the names read until then; `problem`, when given,
// then says so ("bin/content/ could not be listed whole (Input/output
// error)"), and is "" when the whole folder was listed.
std::vector<std::string> listSceneFiles(const std::string& folder, std::string* problem = nullptr);

// The typed name without the spaces before and after it: " zz " names zz.json.
std::string trimmedSceneName(const std::string& typed);

// Why a typed scene name is refused ("" when it is accepted): it must be a
// plain file name of more than spaces, without '/', '\', "..", control characters, not
// the prefab file's name, and short enough, with ".json", for the content
// folder's file system (counted in bytes: a letter beyond ASCII takes two to
// four).
std::string sceneNameRefusal(const std::string& name);

// The prefab file "bin/content/prefab.json": entity templates in the scene
// format, one member per prefab named by the prefab's name. Loading turns each
// member into an inactive template entity whose name ends in "PREFAB" and
// whose rigid body is not simulated; gameplay and the editor find a template
// with EditorRecord::findPrefab and copy it with ECS::cloneEntity. Saving a prefab
// is saveEntities in merge mode.
#pragma once

#include <string>

class EditorRecord;

inline constexpr const char* kPrefabFile = "bin/content/prefab.json";

// Replaces the template entities with those of the prefab file and lists them
// in the store and in the editor. False (nothing changed) when the file cannot
// be opened or does not hold a JSON object.
bool loadPrefabs(EditorRecord* editor);
// The prefab file holds a JSON object with a member of that name.
bool prefabExists(const std::string& name);
// Removes the first member named like the entity's BaseInfo name from the
// prefab file; the last member takes its place. Always true.
bool deletePrefab(unsigned entity);

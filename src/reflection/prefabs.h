// The prefab file bin/content/prefab.json: entity templates in the scene
// format, one member per prefab named by the prefab's name. Loading turns each
// member into an inactive template entity whose name ends in "PREFAB" and
// whose rigid body is not simulated; gameplay and the editor find a template
// with EditorRecord::findPrefab and copy it with ECS::cloneEntity. Saving a prefab
// is saveEntities in merge mode; savePrefab is the editor's form of it, which
// writes the entity as it stands and replaces an old definition in one write.
#pragma once

#include "platform/content_path.h"
#include "reflection/scene_writer.h"

#include <string>

class EditorRecord;

inline const std::string kPrefabFile = contentPath("prefab.json");

// Replaces the template entities with those of the prefab file and lists them
// in the store and in the editor. False (nothing changed) when the file cannot
// be opened or does not hold a JSON object. Parts of a prefab that cannot be
// read as written are passed over with one line each (read_skips.h).
bool loadPrefabs(EditorRecord* editor);
// The prefab file holds a JSON object with a member of that name.
bool prefabExists(const std::string& name);
// The prefab file holds a member named like one of the entities savePrefab of
// `entity` writes (the entity, or each member of its group).
bool prefabExistsFor(unsigned entity);
// Writes the entity (its group) into the prefab file as it stands, spawned or
// not; the written copy is never marked spawned. With `replace`, each new
// member takes the place of the first file member of its own name not taken
// by an earlier one, in the same write, so the file holds the old
// definitions until it holds the new ones (a player saved over its name
// replaces the player and its fist); members left without a namesake, and
// all of them without `replace`, are appended. A failure (see saveEntitiesTo)
// leaves the file as it was and says why. Precondition: the entity has a
// BaseInfo.
SaveOutcome savePrefab(unsigned entity, bool replace);
// Removes the first member named like the entity's BaseInfo name from the
// prefab file; the last member takes its place. True when the file holds no
// such member any more (none was there, the file is missing or empty, or the
// member was removed and the file written). False, leaving the file as it
// was, when it cannot be read, holds no JSON object or cannot be written;
// the reason ("Not deleted: bin/content/prefab.json could not be read (not a
// regular file)", "Could not write bin/content/prefab.json: File too large")
// goes to standard error and, when given, to `problem`.
bool deletePrefab(unsigned entity, std::string* problem = nullptr);

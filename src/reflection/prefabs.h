// The prefab file bin/content/prefab.json: entity templates in the scene
// format, one member per prefab named by the prefab's name. Loading turns each
// member into an inactive template entity whose name ends in "PREFAB" and
// whose rigid body is not simulated; gameplay and the editor find a template
// with EditorRecord::findPrefab and copy it with ECS::cloneEntity. Saving a prefab
// is saveEntities in merge mode; savePrefab is the editor's form of it, which
// writes the entity as it stands and replaces an old definition in one write.
#pragma once

#include "platform/content_path.h"
#include "reflection/cloned_prefab.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

class EditorRecord;

inline const std::string kPrefabFile = contentPath("prefab.json");

// Replaces the template entities with those of the prefab file and lists them
// in the store and in the editor. The file is read and parsed whole first;
// false, with nothing changed, when it cannot be opened, does not hold a JSON
// object, lacks one of the editor's player prefabs (its playerPrefabs) or
// holds one without the parts its row names: the templates of the last load
// then stay. With `problem`, nothing is printed and the reason, to follow the
// file's name ("is not valid JSON (...)", "lacks the player prefab
// \"Player1\"", "holds the player prefab \"Player1\" without a
// PlayerController"), is left there for the caller to tell; without it, the
// loader prints its line. Parts of a prefab that cannot be read as written
// are passed over with one line each (read_skips.h). A load that replaces
// the templates counts in the editor's prefabLoads.
bool loadPrefabs(EditorRecord* editor, std::string* problem = nullptr);
// One member of the prefab file read onto the new id `id` of `store` (the
// global store, or a scratch store registered like it) and made a template,
// as loadPrefabs does: false when it is a persistent entity the store's
// `persistent` already names, which is queued for destruction (its line
// "Remove copy ID: <id>" printed unless `skips` is quiet) with no components
// read after its BaseInfo. Parts not read go to `skips`.
bool readPrefabMember(ECS& store, unsigned id, const rapidjson::Value& member,
                      const std::vector<PersistentName>& persistent, ReadSkips& skips);
// The player prefabs (`rows`, the player rows of the cloned-prefab table) the
// prefab file's object does not hold, each quoted and listed as notices list
// ("\"a\" and \"b\""), after "the player prefab " or "the player prefabs ";
// empty when it holds them all. It holds one when a member of
// that name is an object and a member the loader makes a template of that
// name from (its BaseInfo bears the name) is there. Without them no player
// would ever appear: the start-up's look at the content folder and the
// prefab loads of the game's editor refuse such a file.
std::string missingPlayerPrefabs(const rapidjson::Value& prefabs, const std::vector<ClonedPrefab>& rows);
// The first of the player prefabs `rows` whose template, as the loader will make
// it (the first member whose BaseInfo bears its name), lacks parts of its
// row: "the player prefab \"Player1\" without a PlayerController and a
// PlayerHealthTextScript"; empty when none does.
std::string lackingPlayerPrefab(const rapidjson::Value& prefabs, const std::vector<ClonedPrefab>& rows);
// The prefab file holds a JSON object with a member of that name.
bool prefabExists(const std::string& name);
// The prefab file holds a member named like one of the entities savePrefab of
// `entity` writes (the entity, or each member of its group).
bool prefabExistsFor(unsigned entity);
// Why savePrefab of `entity` is refused for a name, or "": an entity it
// would write has "PREFAB" in its name, which a copy keeps wherever it stands
// (the loader appends the mark, a copy of the template loses only that
// appended mark), so every copy would be a template: never listed, never
// saved with a scene.
std::string prefabNameRefusal(unsigned entity);
// Writes the entity (its group) into the prefab file as it stands, spawned or
// not; the written copy is never marked spawned. With `replace`, each new
// member takes the place of the first file member of its own name not taken
// by an earlier one, in the same write, so the file holds the old
// definitions until it holds the new ones (a player saved over its name
// replaces the player and its fist); members left without a namesake, and
// all of them without `replace`, are appended. A name refused
// (prefabNameRefusal) or a failure (see saveEntitiesTo) leaves the file as it
// was and says why, on standard error too. Precondition: the entity has a
// BaseInfo.
SaveOutcome savePrefab(unsigned entity, bool replace);
// Why savePrefab of `entity` must not be written: an entity it writes (the
// entity, or any member of its group, head or not) bears the name of one of
// the player prefabs `rows` without the parts of its row ("\"Player1\" would be a player prefab
// without a PlayerController and a PlayerHealthTextScript"); empty when
// nothing keeps it. The players of every match are cloned from such a file.
std::string playerPrefabSaveProblem(unsigned entity, const std::vector<ClonedPrefab>& rows);
// Removes the first member named like the entity's BaseInfo name from the
// prefab file; the last member takes its place. True when the file holds no
// such member any more (none was there, the file is missing or empty, or the
// member was removed and the file written). False, leaving the file as it
// was, when it cannot be read, holds no JSON object, would be written longer
// than the prefab reader reads (written again whole, a file written compact
// grows by its indentation) or cannot be written; the reason ("Not deleted:
// bin/content/prefab.json could not be read (not a regular file)", "Not
// deleted: bin/content/prefab.json: the file would be ...", "Could not write
// bin/content/prefab.json: File too large") goes to standard error and, when
// given, to `problem`.
bool deletePrefab(unsigned entity, std::string* problem = nullptr);

// Hand edits that leave a scene file valid JSON but take away what runs its
// screen: the file emptied, a script's name misspelt in every entity's list,
// every entity running the script removed, switched off or made an ordinary
// (not persistent) one, or every spawner made one that spawns no player.
#pragma once

#include <rapidjson/fwd.h>

#include <ostream>
#include <string>
#include <vector>

namespace support {

enum class SceneDamage { Emptied, Misspelt, EntityRemoved, EntitySwitchedOff, NotPersistent, SpawnsNoPlayer };

// A few words for a test's trace: "emptied", "script name misspelt"...
const char* describe(SceneDamage damage);

// The scene file text `scene` (the writer's form, or any JSON object of
// entities) with every entity whose script list names `script` damaged; "{}"
// for Emptied. A test fails when no entity runs the script.
std::string damageScene(const std::string& scene, const std::string& script, SceneDamage damage);

// What a hand edit or the editor does to one entity of a scene file: takes it
// out, renames it with two letters swapped (its BaseInfo name and its
// member name both, as a rename and a save write it), or writes it twice (a
// copy of the same name and body after the file's last entity, as Ctrl+D on
// its row and a save write it).
enum class EntityDamage { Removed, NameMisspelt, Doubled };

const char* describe(EntityDamage damage);
// For a test's parameter: its description.
void PrintTo(EntityDamage damage, std::ostream* out);

// The entities of the scene file text `scene`, by member name, in the
// file's order.
std::vector<std::string> entityNames(const std::string& scene);
// The scripts the entity `entity` of `scene` runs, by registered name.
std::vector<std::string> scriptsOfEntity(const std::string& scene, const std::string& entity);
// The player slot of the entity `entity` of `scene` when it runs a SpawnerScript
// that spawns players (its playerIndex); -1 otherwise.
int playerSpawnerSlot(const std::string& scene, const std::string& entity);
// The same of an entity member's value of a parsed scene file.
int playerSpawnerSlot(const rapidjson::Value& entity);
// The scene file text with the entity `entity` damaged. A test fails when
// the file has no such entity.
std::string damageEntity(const std::string& scene, const std::string& entity, EntityDamage damage);
// The scene file text with the component `type` (its registered name) taken
// off the entity `entity`, as "Delete Component" on its header and a save
// write it. A test fails when the entity has no such component.
std::string withoutComponent(const std::string& scene, const std::string& entity, const std::string& type);
// `name` as fingers slip: the first two neighbouring letters that differ,
// from the second letter on, swapped ("Game" -> "Gmae").
std::string slipped(std::string name);

// The JSON object of the file text `text`; a test fails when it is none.
rapidjson::Document parsedObject(const std::string& text);
// A parsed value written back as compact JSON text.
std::string jsonText(const rapidjson::Value& value);

}  // namespace support

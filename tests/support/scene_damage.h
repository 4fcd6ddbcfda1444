// Hand edits that leave a scene file valid JSON but take away what runs its
// screen: the file emptied, a script's name misspelt in every entity's list,
// every entity running the script removed, switched off or made an ordinary
// (not persistent) one, or every spawner made one that spawns no player.
#pragma once

#include <string>

namespace support {

enum class SceneDamage { Emptied, Misspelt, EntityRemoved, EntitySwitchedOff, NotPersistent, SpawnsNoPlayer };

// A few words for a test's trace: "emptied", "script name misspelt"...
const char* describe(SceneDamage damage);

// The scene file text `scene` (the writer's form, or any JSON object of
// entities) with every entity whose script list names `script` damaged; "{}"
// for Emptied. A test fails when no entity runs the script.
std::string damageScene(const std::string& scene, const std::string& script, SceneDamage damage);

}  // namespace support

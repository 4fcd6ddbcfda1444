// A level's player spawners: a match needs exactly one for each of the four
// player slots. Without one, that slot's player never comes (a round of one
// player, or of none, never ends a fight); with two, the slot's player comes
// twice. The spawners are counted the way the level start finds them: in a
// parsed level file as the loader will make its entities, and in the store.
//
// In a file, an entity member counts when the loader makes an entity of it
// that the level start finds: an object without a prefab's name, whose first
// BaseInfo that is an object leaves it active with no prefab's name, whose
// first script list that is an object attaches a SpawnerScript that spawns
// players. The loader reads every SpawnerScript of one entity's list into the
// one script the level start looks at, so its values are read the same way.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

// The store's spawners that bring in a player, as the level start finds them
// (active, not a prefab template), in store order.
std::vector<unsigned> playerSpawners();
// The player slot of each of them.
std::vector<int> storeSpawnerSlots();
// The player slot of each player spawner the loader makes of the parsed level
// file `scene`, in file order.
std::vector<int> fileSpawnerSlots(const rapidjson::Value& scene);

// What keeps player spawners of these slots from serving a match, to follow
// the file's name: "holds no player spawner" when there is none; otherwise
// each slot 1-4 that has more than one ("has 2 player spawners for player 1")
// and those that have none ("... and no player spawner for players 3 and 4").
// Empty when every slot has exactly one. A slot outside 0-3 is no slot of a
// match and counts for none.
std::string spawnerSlotsLack(const std::vector<int>& slots);

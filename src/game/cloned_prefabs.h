// The prefabs the game clones by name, each with the components and scripts
// the game reads on the clone. One table serves the cloning code and the
// checks of the prefab file, so the two cannot disagree on what a clone
// needs:
// - the death burst, the armed box, the power-ups and a crate pool's names
//   are cloned only from a template that carries its row's parts (the editor
//   record's prefabToClone, the spawner's pool);
// - the players and their fists are cloned by the editor record's findPrefab,
//   which looks at no parts: a prefab file whose player prefabs lack theirs
//   never replaces the templates, since the start-up's look at the content
//   folder and every prefab load refuse it, and the editor's Save as Prefab
//   refuses to write one.
//
// The players' rows come first. The crate pool row has no name: a crate
// spawner clones whatever its pool names, and reads the same on each (a
// pool never clones a player or a fist, spawner_scripts.h).
#pragma once

#include <vector>

#include "reflection/cloned_prefab.h"

// The player and its fist, cloned for every player of a match.
extern const ClonedPrefab kPlayerPrefab;
extern const ClonedPrefab kPlayerFistPrefab;
// The burst cloned where a player is knocked out.
extern const ClonedPrefab kDeathEffectPrefab;
// The armed box the developer's box grid is filled with.
extern const ClonedPrefab kExplodyBoxPrefab;
// The drops of a broken crate, one picked at random.
extern const ClonedPrefab kPowerupPrefabs[4];
// Any name of a crate spawner's pool.
extern const ClonedPrefab kPoolPrefab;

// Every row with a name, the players' first.
std::vector<const ClonedPrefab*> clonedPrefabs();
// Copies of the player rows, as the editor record holds them.
std::vector<ClonedPrefab> playerPrefabRows();

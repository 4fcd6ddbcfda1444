// What the game reads on each prefab it clones by name, written out by hand
// from the code that clones and uses them, for the tests to hold the table
// of game/cloned_prefabs.h against. Nothing here is read from that table:
// a part left out of the table shows as a difference, not as a part both
// forgot.
//
// - "Player1": the player step and the fist step (game/player_parts.h:
//   Transform, RigidBody, PolygonCollider, Texture, Audio, ParticleEmitter,
//   PlayerController), the health text (TextComponent) and the script every
//   hit, forfeit and elimination goes through (PlayerHealthTextScript);
// - "Player1 fist": the fist step (Transform, PlayerFist), its picture and
//   emotes (Texture) and the emitter a punched crate bursts from
//   (ParticleEmitter);
// - "deathEffect": its place and its script; "Explody Box": its place and its
//   fuse; each power-up: its place, the body that takes the crate's velocity
//   and that a fist hits, what it grants and its script;
// - a crate pool's clone: its place.
#pragma once

#include <vector>

#include "reflection/cloned_prefab.h"

namespace support {

// Every named row, in the table's order, the players' first.
const std::vector<ClonedPrefab>& handWrittenPrefabRows();
// The crate pool's row (no name).
const ClonedPrefab& handWrittenPoolRow();

}  // namespace support

// The rows of the prefabs the game clones by name. What each reads:
// - the player: the player and fist steps' parts (player_parts.h), its name
//   and texture set by its spawner, its health number and the damage script
//   that hits, forfeits and the invincibility key go through;
// - the fist: the fist step's parts, its emote texture and the emitter the
//   crates and power-ups burst from;
// - the death burst: where it is placed and the script that plays it out;
// - the armed box: where it is placed and the fuse that is lit;
// - a power-up: where it drops, the body that takes the crate's velocity
//   and that a fist can hit, and what a hit grants;
// - a pool's clone: where its spawner places it.
#include "game/cloned_prefabs.h"

namespace {

ClonedPrefab powerup(const char* name) {
    return {name, {"Transform", "RigidBody", "PowerupComponent"}, {"PowerupScript"}};
}

}  // namespace

const ClonedPrefab kPlayerPrefab{
    "Player1",
    {"Transform", "RigidBody", "PolygonCollider", "Texture", "Audio", "ParticleEmitter", "PlayerController",
     "TextComponent"},
    {"PlayerHealthTextScript"},
    true};
const ClonedPrefab kPlayerFistPrefab{
    "Player1 fist", {"Transform", "Texture", "ParticleEmitter", "PlayerFist"}, {}, true};
const ClonedPrefab kDeathEffectPrefab{"deathEffect", {"Transform"}, {"DeathEffectScript"}};
const ClonedPrefab kExplodyBoxPrefab{"Explody Box", {"Transform"}, {"DestroyOnTimerScript"}};
const ClonedPrefab kPowerupPrefabs[4] = {powerup("Powerup"), powerup("PowerupJump"), powerup("PowerupFist"),
                                         powerup("PowerupHealth")};
const ClonedPrefab kPoolPrefab{"", {"Transform"}, {}};

std::vector<const ClonedPrefab*> clonedPrefabs() {
    std::vector<const ClonedPrefab*> rows = {&kPlayerPrefab, &kPlayerFistPrefab, &kDeathEffectPrefab,
                                             &kExplodyBoxPrefab};
    for (const ClonedPrefab& drop : kPowerupPrefabs) rows.push_back(&drop);
    return rows;
}

std::vector<ClonedPrefab> playerPrefabRows() {
    std::vector<ClonedPrefab> rows;
    for (const ClonedPrefab* row : clonedPrefabs())
        if (row->player) rows.push_back(*row);
    return rows;
}

// The hand-written parts of each prefab the game clones by name.
#include "support/cloned_prefab_parts.h"

namespace support {

namespace {

// Every power-up row has the same parts and script and differs only in its name.
ClonedPrefab powerup(const char* name) {
    return {name, {"Transform", "RigidBody", "PowerupComponent"}, {"PowerupScript"}, false};
}

}  // namespace

const std::vector<ClonedPrefab>& handWrittenPrefabRows() {
    // Built once, on the first call. The returned reference then stays valid until the program
    // ends.
    static const std::vector<ClonedPrefab> rows = {
        {"Player1",
         {"Transform", "RigidBody", "PolygonCollider", "Texture", "Audio", "ParticleEmitter", "PlayerController",
          "TextComponent"},
         {"PlayerHealthTextScript"},
         true},
        {"Player1 fist", {"Transform", "Texture", "ParticleEmitter", "PlayerFist"}, {}, true},
        {"deathEffect", {"Transform"}, {"DeathEffectScript"}, false},
        {"Explody Box", {"Transform"}, {"DestroyOnTimerScript"}, false},
        powerup("Powerup"),
        powerup("PowerupJump"),
        powerup("PowerupFist"),
        powerup("PowerupHealth"),
    };
    return rows;
}

const ClonedPrefab& handWrittenPoolRow() {
    // The pool row has an empty name because a pool clone is not cloned by name.
    static const ClonedPrefab pool{"", {"Transform"}, {}, false};
    return pool;
}

}  // namespace support

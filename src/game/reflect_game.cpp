// Registration of the game's components: the enumerations "Effect",
// "Entity Spawn" (the tile's entity, no name for 0) and "ParticleFadeStyle" (the player states; the name is shared with
// the particle fade styles and nothing looks either up by it), and the
// classes of the player, fist, menu button, powerup, movement zone and
// spawner components, with the property names the scene files carry
// (unusual spellings such as "Accelleration" included).
#include "game/game_reflection.h"



#include "assets/tile.h"
#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"

#include <rttr/registration>

namespace {

// Each `value` ties a string to an enumerator by name, so the order they are listed in does not
// matter.
void registerGameEnumerations() {
    using rttr::registration;
    using rttr::value;

    // The names are listed out of numeric order. That is harmless because the string-to-enumerator
    // pairing alone decides the mapping, and `PowerupComponent::powerup` is read and written
    // through it.
    registration::enumeration<Effect>("Effect")(
        value("JumpBoost", Effect::JumpBoost),
        value("RangeBoost", Effect::RangeBoost),
        value("SpeedUp", Effect::SpeedUp),
        value("HPHeal", Effect::HPHeal));

    // Only Box and Player get names. Any other `Tile::EntitySpawn` value, including 0, has no
    // string to be written as.
    registration::enumeration<Tile::EntitySpawn>("Entity Spawn")(
        value("Box", Tile::Box),
        value("Player", Tile::Player));

    // These seven names are the strings under which `PlayerController::playerState` appears in
    // scene files and the inspector.
    registration::enumeration<PlayerController::State>("ParticleFadeStyle")(
        value("Grounded", PlayerController::Grounded),
        value("Jumping", PlayerController::Jumping),
        value("Falling", PlayerController::Falling),
        value("Fastfall", PlayerController::Fastfall),
        value("Boosting", PlayerController::Boosting),
        value("Hitstun", PlayerController::Hitstun),
        value("Dead", PlayerController::Dead));
}

void registerPlayerTypes() {
    using rttr::registration;

    // Scene files carry the quoted strings, not the member names. Editing a string such as
    // "Accelleration" breaks the link to values already saved under it, and renaming the member
    // does not.
    registration::class_<PlayerController>("PlayerController")
        .property("Accelleration", &PlayerController::acceleration)
        .property("Deceleration", &PlayerController::deceleration)
        .property("Jump Height", &PlayerController::jumpHeight)
        .property("Jump leniency", &PlayerController::jumpLeniency)
        .property("Speed", &PlayerController::speed)
        .property("Fast fall speed", &PlayerController::fastFallSpeed)
        .property("Normal fall speed", &PlayerController::normalFallSpeed)
        .property("Launched Fall speed", &PlayerController::launchedFallSpeed)
        .property("Launched speed boost", &PlayerController::launchedSpeedBoost)
        .property("Launch velocity cancel", &PlayerController::launchVelocityCancel)
        .property("Jump velocity cancel", &PlayerController::jumpVelocityCancel)
        .property("maxHealth", &PlayerController::maxHealth)
        .property("health", &PlayerController::health)
        .property("playerState", &PlayerController::playerState)
        .property("isDead", &PlayerController::isDead);

    // Only 16 fields are reflected. aimSmoothing, leashDistance, the charge tuning, fistWidth,
    // fistHeight and the punch bookkeeping are neither stored in scene files nor editable in the
    // inspector.
    registration::class_<PlayerFist>("PlayerFist")
        .property("Fist hitbox size", &PlayerFist::fistHitboxSize)
        .property("Fist range", &PlayerFist::fistRange)
        .property("Fist speed out", &PlayerFist::fistSpeedOut)
        .property("Fist speed in", &PlayerFist::fistSpeedIn)
        .property("Constant force", &PlayerFist::constantForce)
        .property("Burst force", &PlayerFist::burstForce)
        .property("Fist drag on the ground", &PlayerFist::fistDragOnGround)
        .property("Enemy Knockback", &PlayerFist::enemyKnockback)
        .property("Player knockback", &PlayerFist::playerKnockback)
        .property("DEBUG: fistInputDirection", &PlayerFist::fistInputDirection)
        .property("DEBUG: fistInputDeadzone", &PlayerFist::fistInputDeadzone)
        .property("DEBUG: fistDirection", &PlayerFist::fistDirection)
        .property("DEBUG: progress", &PlayerFist::progress)
        .property("DEBUG: fistState", &PlayerFist::fistState)
        .property("DEBUG: fistAdjustment", &PlayerFist::fistAdjustment)
        .property("FistStickOutAmount", &PlayerFist::fistStickOutAmount);
}

void registerGameComponents() {
    using rttr::registration;

    // The three scale properties and `selected` are what scene files hold for a menu button.
    registration::class_<MenuButton>("MenuButton")
        .property("selected", &MenuButton::selected)
        .property("originalScale", &MenuButton::originalScale)
        .property("unselectedScale", &MenuButton::unselectedScale)
        .property("selectedScale", &MenuButton::selectedScale);

    // `unusedText` is deliberately absent, so it never reaches a scene file.
    registration::class_<PowerupComponent>("PowerupComponent")
        .property("powerup", &PowerupComponent::powerup)
        .property("time", &PowerupComponent::time)
        .property("rarity", &PowerupComponent::rarity)
        .property("hits", &PowerupComponent::hits)
        .property("onupdateParticle", &PowerupComponent::onupdateParticle)
        .property("ongrabParticle", &PowerupComponent::ongrabParticle)
        .property("onendParticle", &PowerupComponent::onendParticle);

    // All five fields of the zone are reflected; the zone script that reads them is registered
    // separately.
    registration::class_<MovementZoneComponent>("MovementZoneComponent")
        .property("xSize", &MovementZoneComponent::xSize)
        .property("ySize", &MovementZoneComponent::ySize)
        .property("rotation", &MovementZoneComponent::rotation)
        .property("magnitude", &MovementZoneComponent::magnitude)
        .property("linearity", &MovementZoneComponent::linearity);

    // `prefabPool` is reflected as a whole vector of strings, so a scene file stores the full list
    // of prefab names.
    registration::class_<RandomSpawner>("RandomSpawner")
        .property("prefabPool", &RandomSpawner::prefabPool)
        .property("respawnTime", &RandomSpawner::respawnTime);
}

} // namespace

// These three calls are the only registration this file exports. Each one registers a disjoint set
// of types, so they do not overlap.
void registerGameTypes() {
    registerGameEnumerations();
    registerPlayerTypes();
    registerGameComponents();
}

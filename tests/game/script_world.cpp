// Definitions of the script tests' helpers on the test world.
#include "game/script_world.h"

#include "audio/audio_component.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

unsigned ScriptWorld::entityAt(const std::string& name, Vector2D at) {
    // Each helper entity starts here: tagged DEFAULT through the BaseInfo that createEntity gives
    // it, with a Transform at `at`.
    const unsigned id = ecs.createEntity(name);
    ecs.GetComponent<BaseInfo>(id)->tag = DEFAULT;
    ecs.AddComponent<Transform>(id)->position = at;
    return id;
}

unsigned ScriptWorld::player(const std::string& name, Vector2D at) {
    const unsigned id = entityAt(name, at);
    // The player is 140 × 140, while the collider added below is narrower at 120 × 140.
    ecs.GetComponent<Transform>(id)->size = {140.0f, 140.0f};
    ecs.AddComponent<PlayerController>(id);
    RigidBody* body = ecs.AddComponent<RigidBody>(id);
    body->fixedRotation = true;
    ecs.AddComponent<PolygonCollider>(id, Vector2D{120.0f, 140.0f});
    ecs.AddComponent<Texture>(id);
    ecs.AddComponent<ParticleEmitter>(id)->emitByDefault = false;
    Audio* audio = ecs.AddComponent<Audio>(id);
    // Sixteen slots are made so that index 5 exists; slot 5 gets the death sound.
    audio->Sounds.resize(16);
    audio->Sounds[5].source = "death";
    ecs.AddComponent<TextComponent>(id);
    return id;
}

unsigned ScriptWorld::fistOf(unsigned owner, const std::string& name) {
    // The fist starts at its owner's position, is retagged FIST, and is grouped with the owner.
    const unsigned id = entityAt(name, ecs.GetComponent<Transform>(owner)->position);
    ecs.GetComponent<BaseInfo>(id)->tag = FIST;
    ecs.AddComponent<PlayerFist>(id);
    ecs.groupEntities(id, owner);
    return id;
}

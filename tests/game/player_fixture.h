// The players' view of the test world: a player and its fist built the way
// the prefabs build them, synthetic contacts, fixed steps of the player
// system alone or with physics, in the "Game" scene with four input devices.
#pragma once

#include <string>

#include "audio/audio_component.h"
#include "ecs/ecs.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/test_world.h"
#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

struct PlayerIds {
    unsigned player = 0;
    unsigned fist = 0;
};

class PlayerTest : public TestWorld {
protected:
    static constexpr float dt = 1.0f / 60.0f;

    void SetUp() override;

    // A player with a 140 x 140 sprite, a 120 x 140 box, `sounds` sound
    // entries named "slot0", "slot1", ... and a fist in its group.
    PlayerIds makePlayer(Vector2D at, int sounds = 16, const std::string& name = "Player1");
    // A static box.
    unsigned makeWall(Vector2D at, Vector2D size);
    // A free dynamic box.
    unsigned makeCrate(Vector2D at, Vector2D size, float mass = 1.0f);

    // The contact list holds one touch of `player` with points `offset`
    // from its centre (below it for a floor).
    void touch(unsigned player, Vector2D offset);
    void clearContacts() { world.contacts.clear(); }

    // One fixed step of the player system alone (no physics).
    void systemStep() { ecs.RunFixedUpdate(dt); }
    // One full fixed step: physics, then scripts and the player system.
    void fullStep() {
        world.update(dt);
        ecs.RunFixedUpdate(dt);
    }

    PlayerController& controller(unsigned e) { return *ecs.GetComponent<PlayerController>(e); }
    PlayerFist& fistOf(const PlayerIds& p) { return *ecs.GetComponent<PlayerFist>(p.fist); }
    RigidBody& body(unsigned e) { return *ecs.GetComponent<RigidBody>(e); }
    Transform& transform(unsigned e) { return *ecs.GetComponent<Transform>(e); }
    Texture& texture(unsigned e) { return *ecs.GetComponent<Texture>(e); }
    Sound& sound(unsigned player, int slot) { return ecs.GetComponent<Audio>(player)->Sounds.at(slot); }
    ParticleEmitter& emitter(unsigned e) { return *ecs.GetComponent<ParticleEmitter>(e); }
    static int liveParticles(const ParticleEmitter& e);
    // The channel id of the slot's latest play, 0 before any: every play
    // takes a new id, so an unchanged id means no play since.
    int lastPlay(unsigned player, int slot) { return sound(player, slot).channelId; }

    PhysicsWorld& world = physics;
};

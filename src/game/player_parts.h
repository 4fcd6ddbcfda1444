// The components of one player and its fist that the player step and the
// fist step work on, fetched together by entity id. Pointers are valid until
// an entity enters or leaves one of their archetypes: fetch again after any
// call that may run scripts.
#pragma once

struct Audio;
struct ParticleEmitter;
struct PlayerController;
struct PlayerFist;
class PolygonCollider;
struct RigidBody;
struct Texture;
struct Transform;

struct PlayerParts {
    PlayerController* controller = nullptr;
    Transform* transform = nullptr;
    Texture* texture = nullptr;
    RigidBody* body = nullptr;
    PolygonCollider* collider = nullptr;
    Audio* audio = nullptr;
    ParticleEmitter* emitter = nullptr;
    PlayerFist* fist = nullptr;
    Transform* fistTransform = nullptr;

    // What the player step needs.
    bool hasPlayerParts() const { return controller && transform && texture && body && audio && emitter && fist; }
    // What the fist step needs.
    bool hasFistParts() const {
        return controller && transform && body && collider && audio && emitter && fist && fistTransform;
    }
};

PlayerParts fetchPlayerParts(unsigned player, unsigned fist);

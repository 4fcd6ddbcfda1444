// The fetch of one player's and its fist's components by entity id. A missing
// component leaves its pointer null; the callers check the set they need.
#include "game/player_parts.h"

#include "audio/audio_component.h"
#include "ecs/ecs.h"
#include "game/player_controller.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

PlayerParts fetchPlayerParts(unsigned player, unsigned fist) {
    PlayerParts p;
    p.controller = ecs.GetComponent<PlayerController>(player);
    p.transform = ecs.GetComponent<Transform>(player);
    p.texture = ecs.GetComponent<Texture>(player);
    p.body = ecs.GetComponent<RigidBody>(player);
    p.collider = ecs.GetComponent<PolygonCollider>(player);
    p.audio = ecs.GetComponent<Audio>(player);
    p.emitter = ecs.GetComponent<ParticleEmitter>(player);
    p.fist = ecs.GetComponent<PlayerFist>(fist);
    p.fistTransform = ecs.GetComponent<Transform>(fist);
    return p;
}

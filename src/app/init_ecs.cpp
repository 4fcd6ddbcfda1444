// initEcs: the component types in type-id order, the scripts in catalogue
// order, then the systems in creation order. Systems live with the
// application's state (app_state.h) and are filed under their layers once;
// their actions are assigned on every run. Each action line belongs to the
// subsystem that owns the action. The drawing layer files the systems that
// only draw what is there (sprites, particles, emotes, texts, in the order the
// game layers draw them), so a frame in which the game stands still runs that
// layer alone.
#include "app/init_ecs.h"

#include "app/app_state.h"
#include "audio/audio_component.h"
#include "ecs/ecs.h"
#include "ecs/script_passes.h"
#include "ecs/system.h"
#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/register_scripts.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"
#include "logic/logic.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/opengl_renderer.h"
#include "render/particle_systems.h"
#include "render/render_systems.h"
#include "render/texture_component.h"

void registerEcsComponents(ECS& store) {
    store.RegisterComponent<Transform>("Transform");
    store.RegisterComponent<BaseInfo>("BaseInfo");
    store.RegisterComponent<ParticleEmitter>("ParticleEmitter");
    store.RegisterComponent<EmoteEmitter>("EmoteEmitter");
    store.RegisterComponent<RigidBody>("RigidBody");
    store.RegisterComponent<Audio>("Audio");
    store.RegisterComponent<CircleCollider>("CircleCollider");
    store.RegisterComponent<PolygonCollider>("PolygonCollider");
    store.RegisterComponent<Texture>("Texture");
    store.RegisterComponent<PlayerController>("PlayerController");
    store.RegisterComponent<PlayerFist>("PlayerFist");
    store.RegisterComponent<Animation>("Animation");
    store.RegisterComponent<Logic>("Logic");
    store.RegisterComponent<TextComponent>("TextComponent");
    store.RegisterComponent<NativeScriptComponent>(kScriptListComponent);
    store.RegisterComponent<MenuButton>("MenuButton");
    store.RegisterComponent<MovementZoneComponent>("MovementZoneComponent");
    store.RegisterComponent<RandomSpawner>("RandomSpawner");
    store.RegisterComponent<PowerupComponent>("PowerupComponent");
    registerRigidBodyCloneReset(store);
}

void registerEcsSystems(OpenGLRenderer& renderer) {
    app_state::EngineSystems& systems = app_state::systems();
    auto& particles = systems.particles;
    auto& emotes = systems.emotes;
    auto& players = systems.players;
    auto& texts = systems.texts;
    auto& sprites = systems.sprites;
    auto& animations = systems.animations;
    auto& start = systems.start;
    auto& update = systems.update;
    auto& particleDrawing = systems.particleDrawing;
    auto& emoteDrawing = systems.emoteDrawing;
    bool& filed = systems.filed;
    if (!filed) {
        filed = true;
        ecs.systems[1].push_back(&particles);
        ecs.systems[1].push_back(&emotes);
        ecs.fixedSystems[0].push_back(&players);
        ecs.systems[1].push_back(&texts);
        ecs.systems[0].push_back(&sprites);
        ecs.systems[0].push_back(&animations);
        ecs.systems[255].push_back(&start);
        ecs.systems[0].push_back(&update);
        ecs.systems[drawingLayer] = {&sprites, &particleDrawing, &emoteDrawing, &texts};
    }
    OpenGLRenderer* r = &renderer;
    particles.setAction(updateParticleEmitters);
    emotes.setAction(updateEmoteEmitters);
    particleDrawing.setAction([r](float, const std::vector<unsigned>& e, Transform*, ParticleEmitter* p) {
        for (size_t i = 0; i < e.size(); ++i) drawParticles(p[i], *r);
    });
    emoteDrawing.setAction([r](float, const std::vector<unsigned>& e, Transform*, EmoteEmitter* p) {
        for (size_t i = 0; i < e.size(); ++i) drawEmotes(p[i], *r);
    });
    players.setAction(updatePlayers);
    texts.setAction([r](float dt, const std::vector<unsigned>& e, BaseInfo* i, Transform* t,
                        TextComponent* c) { submitTextComponents(*r, dt, e, i, t, c); });
    sprites.setAction([r](float dt, const std::vector<unsigned>& e, BaseInfo* i, Transform* t,
                          Texture* x) { submitSprites(*r, dt, e, i, t, x); });
    animations.setAction(advanceAnimations);
    start.setAction([](float dt, const std::vector<unsigned>& entities, BaseInfo* infos,
                       NativeScriptComponent* scripts) { startScripts(ecs, dt, entities, infos, scripts); });
    update.setAction([](float dt, const std::vector<unsigned>& entities, BaseInfo* infos,
                        NativeScriptComponent* scripts) { updateScripts(ecs, dt, entities, infos, scripts); });
}

void initEcs(OpenGLRenderer& renderer) {
    registerEcsComponents(ecs);
    registerGameScripts();
    registerEcsSystems(renderer);
}

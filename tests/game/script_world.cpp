#include "game/script_world.h"

#include "app/window.h"
#include "audio/audio_component.h"
#include "app/init_ecs.h"
#include "game/register_scripts.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {
void clearStore() {
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
    ecs.prefabEntities.clear();
}
}  // namespace

void ScriptWorld::SetUp() {
    static const bool registered = [] {
        registerEcsComponents(ecs);
        registerGameScripts();
        return true;
    }();
    (void)registered;
    clearStore();
    OpenGLRenderer& renderer = getRenderer();
    renderer.clearFrame();
    renderer.setCamera(Camera{});
    setGamePhysicsWorld(&physics);
    post = std::make_unique<PostProcessor>();
    renderer.postProcessor = post.get();
    getWindow().slowMotionTime = 0.0f;
    getWindow().slowMotionScale = 0.0f;
    getWindow().fightStarted = true;
}

void ScriptWorld::TearDown() {
    setGamePhysicsWorld(nullptr);
    clearStore();
    getRenderer().clearFrame();
    getRenderer().postProcessor = nullptr;
}

unsigned ScriptWorld::entityAt(const std::string& name, Vector2D at) {
    const unsigned id = ecs.createEntity(name);
    ecs.GetComponent<BaseInfo>(id)->tag = DEFAULT;
    ecs.AddComponent<Transform>(id)->position = at;
    return id;
}

unsigned ScriptWorld::player(const std::string& name, Vector2D at) {
    const unsigned id = entityAt(name, at);
    ecs.GetComponent<Transform>(id)->size = {140.0f, 140.0f};
    ecs.AddComponent<PlayerController>(id);
    RigidBody* body = ecs.AddComponent<RigidBody>(id);
    body->fixedRotation = true;
    ecs.AddComponent<PolygonCollider>(id, Vector2D{120.0f, 140.0f});
    ecs.AddComponent<Texture>(id);
    ecs.AddComponent<ParticleEmitter>(id)->emitByDefault = false;
    Audio* audio = ecs.AddComponent<Audio>(id);
    audio->Sounds.resize(16);
    audio->Sounds[5].source = "death";
    ecs.AddComponent<TextComponent>(id);
    return id;
}

unsigned ScriptWorld::fistOf(unsigned owner, const std::string& name) {
    const unsigned id = entityAt(name, ecs.GetComponent<Transform>(owner)->position);
    ecs.GetComponent<BaseInfo>(id)->tag = FIST;
    ecs.AddComponent<PlayerFist>(id);
    ecs.groupEntities(id, owner);
    return id;
}

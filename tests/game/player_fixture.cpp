// Definitions of the players' test bench.
#include "game/player_fixture.h"

#include <cstdlib>

#include "assets/asset_sound.h"
#include "app/init_ecs.h"
#include "game/register_scripts.h"
#include "physics/collider.h"
#include "platform/window_state.h"
#include "render/opengl_renderer.h"

namespace {
void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEcsComponents(ecs);
    registerGameScripts();
    registerEcsSystems(getRenderer());
}

void clearStore() {
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
    ecs.prefabEntities.clear();
}
}  // namespace

void PlayerTest::SetUp() {
    InputTest::SetUp();
    scene = "Game";
    registerOnce();
    clearStore();
    setGamePhysicsWorld(&world);
    audio = std::make_unique<AudioManager>(&library, SoundOutput::Silent);
    audioManager = audio.get();
    library.setDefaultMaker(ASSET_SOUND, [](AssetLibrary& lib) {
        return std::unique_ptr<Asset>(std::make_unique<SoundSource>(&lib, audioManager, false));
    });
    setRequiredInputDevices(4);
    getWindow().fightStarted = true;
    std::srand(1234);
    auto& names = getRenderer().textureIDs;
    names.clear();
    const char* textures[] = {"missing", "fist", "FistEmoji", "TwoFingerEmoji", "OpenHandEmoji", "PointEmoji"};
    for (unsigned i = 0; i < 6; ++i) names[textures[i]] = i;
}

void PlayerTest::TearDown() {
    clearStore();
    setGamePhysicsWorld(nullptr);
    audioManager = nullptr;
    audio.reset();
    getWindow().fightStarted = true;
    getRenderer().textureIDs.clear();
    InputTest::TearDown();
}

PlayerIds PlayerTest::makePlayer(Vector2D at, int sounds, const std::string& name) {
    PlayerIds ids;
    ids.player = ecs.createEntity(name);
    ecs.GetComponent<BaseInfo>(ids.player)->tag = DEFAULT;
    ecs.AddComponent<Transform>(ids.player, at, Vector2D{140.0f, 140.0f}, 0);
    ecs.AddComponent<PlayerController>(ids.player);
    ecs.AddComponent<RigidBody>(ids.player)->fixedRotation = true;
    ecs.AddComponent<PolygonCollider>(ids.player, Vector2D{120.0f, 140.0f});
    ecs.AddComponent<Texture>(ids.player);
    Audio* audio = ecs.AddComponent<Audio>(ids.player);
    for (int i = 0; i < sounds; ++i) audio->Sounds.push_back(Sound{"slot" + std::to_string(i)});
    ecs.AddComponent<ParticleEmitter>(ids.player)->emitByDefault = false;
    ids.fist = ecs.createEntity(name + " fist");
    ecs.GetComponent<BaseInfo>(ids.fist)->tag = FIST;
    ecs.AddComponent<Transform>(ids.fist, at, Vector2D{75.0f, 75.0f}, 0);
    ecs.AddComponent<Texture>(ids.fist);
    ecs.AddComponent<PlayerFist>(ids.fist);
    ecs.groupEntities(ids.player, ids.fist);
    return ids;
}

unsigned PlayerTest::makeWall(Vector2D at, Vector2D size) {
    const unsigned wall = ecs.createEntity("Wall");
    ecs.AddComponent<Transform>(wall, at, size, 0);
    ecs.AddComponent<RigidBody>(wall)->isDynamic = false;
    ecs.AddComponent<PolygonCollider>(wall, size);
    return wall;
}

unsigned PlayerTest::makeCrate(Vector2D at, Vector2D size, float mass) {
    const unsigned crate = ecs.createEntity("Crate");
    ecs.AddComponent<Transform>(crate, at, size, 0);
    ecs.AddComponent<RigidBody>(crate)->mass = mass;
    ecs.AddComponent<PolygonCollider>(crate, size);
    return crate;
}

void PlayerTest::touch(unsigned player, Vector2D offset) {
    const Vector2D at = transform(player).position;
    Contact contact;
    contact.entityA = player;
    contact.entityB = 0xFFFFFFF0u;
    contact.manifold.hit = true;
    contact.manifold.points = {at + offset - Vector2D{10.0f, 0.0f}, at + offset + Vector2D{10.0f, 0.0f}};
    contact.manifold.normal = Vector2D{0.0f, -1.0f};
    world.contacts.push_back(contact);
}

int PlayerTest::liveParticles(const ParticleEmitter& e) {
    int n = 0;
    for (const Particle& p : e.particles) n += p.active ? 1 : 0;
    return n;
}

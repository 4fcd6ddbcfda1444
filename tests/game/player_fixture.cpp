// Definitions of the players' test bench.
#include "game/player_fixture.h"

#include "game/scene_manager.h"
#include "input/player_slots.h"
#include "physics/collider.h"

// Runs the base world's setup before switching the scene to "Game" and requiring the kPlayerSlots
// input devices, so each test starts in the game scene.
void PlayerTest::SetUp() {
    TestWorld::SetUp();
    getSceneManager()->currentScene = "Game";
    setRequiredInputDevices(kPlayerSlots);
}

// Each call creates two new entities. The player gets a controller, a rigid body with fixed
// rotation and a particle emitter. The fist gets its own 75 x 75 transform at the same point and
// the FIST tag. Grouping is done last, once both entities exist.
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
    // With sounds = 3, the names are "slot0", "slot1" and "slot2". A count of zero or below leaves
    // the list empty, and then sound() throws std::out_of_range from at().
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
    // With isDynamic off the body is static. The collider takes the same size as the transform.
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

// Fakes a floor contact without running physics. The two points lie 20 units apart, centred on
// position + offset. For example, a player at (0, 0) with offset (0, -70) gets (-10, -70) and (10,
// -70). Each call appends, so contacts pile up until clearContacts().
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

// Counts only entries with active set, so inactive particles still held in the list are not
// counted.
int PlayerTest::liveParticles(const ParticleEmitter& e) {
    int n = 0;
    for (const Particle& p : e.particles) n += p.active ? 1 : 0;
    return n;
}

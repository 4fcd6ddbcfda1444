// Definitions of the spawner, pickup and mechanism test world.
#include "spawn_world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/scene_manager.h"
#include "app/window.h"
#include "app/init_ecs.h"
#include "game/register_scripts.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"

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

const char* const kTextures[] = {"missing", "white", "player1", "player2", "player3", "player4", "fist", "box",
                                 "explodyBox"};
}  // namespace

void SpawnWorldTest::SetUp() {
    registerOnce();
    clearStore();
    std::srand(7);
    auto& names = getRenderer().textureIDs;
    names.clear();
    for (unsigned i = 0; i < std::size(kTextures); ++i) names[kTextures[i]] = i;
    previousDirectory = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "spawn_world_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    workDirectory = pattern;
    std::filesystem::create_directories(std::filesystem::path(workDirectory) / "bin" / "content");
    std::filesystem::current_path(workDirectory);
    editor = std::make_shared<Editor>(static_cast<Engine*>(nullptr), nullptr);
    getSceneManager()->editor = editor;
    setGamePhysicsWorld(&physics);
    getWindow() = Window{};
    // No sound assets: plays are recorded, nothing is heard.
    audio = std::make_unique<AudioManager>(nullptr, SoundOutput::Silent);
    audio->onPlay = [this](const std::string& name, int group, bool, float, float) {
        sounds.push_back(name);
        soundGroups.push_back(group);
    };
    audioManager = audio.get();
}

void SpawnWorldTest::TearDown() {
    clearStore();
    getSceneManager()->editor.reset();
    setGamePhysicsWorld(nullptr);
    audioManager = nullptr;
    audio.reset();
    std::filesystem::current_path(previousDirectory);
    std::filesystem::remove_all(workDirectory);
}

void SpawnWorldTest::usePrefabs(const std::string& json) {
    std::ofstream("bin/content/prefab.json", std::ios::binary) << json;
    ASSERT_TRUE(loadPrefabs(editor.get()));
}

void SpawnWorldTest::loadSceneText(const std::string& json) {
    std::ofstream("bin/content/test_scene.json", std::ios::binary) << json;
    ASSERT_TRUE(loadScene("test_scene.json", editor.get()));
}

void SpawnWorldTest::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        RunSystems(255, dt);
        accumulator += dt;
        while (accumulator >= 1.0f / 60.0f - 1e-6f) {
            accumulator -= 1.0f / 60.0f;
            physics.update(1.0f / 60.0f);
            RunFixedUpdate(1.0f / 60.0f);
        }
        RunSystems(0, dt);
        RunSystems(1, dt);
        ecs.flushDestroyQueue();
    }
}

int SpawnWorldTest::liveCount() const {
    int count = 0;
    for (const auto& [id, record] : ecs.entities) count += record.archetype ? 1 : 0;
    return count;
}

unsigned SpawnWorldTest::named(const std::string& name) const {
    const int id = ecs.findEntityByName(name);
    return id < 0 ? NO_ENTITY : static_cast<unsigned>(id);
}

int activeParticles(unsigned entity) {
    const ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(entity);
    int count = 0;
    if (emitter)
        for (const Particle& p : emitter->particles) count += p.active ? 1 : 0;
    return count;
}

namespace prefab_text {
namespace {
std::string baseInfo(const std::string& name, const char* tag) {
    return "\"Component: BaseInfo\": {\"name\": \"" + name + "\", \"tag\": \"" + tag +
           "\", \"group\": -1, \"active\": true, \"spawned\": false}";
}
std::string size(int w, int h) {
    return "\"Component: Transform\": {\"position\": {\"x\": 0.0, \"y\": 0.0}, \"size\": {\"x\": " +
           std::to_string(w) + ".0, \"y\": " + std::to_string(h) + ".0}, \"rotation\": 0.0}";
}
std::string crate(const std::string& name, const char* texture, const char* sound, const char* scripts) {
    return "\"" + name + "\": {" + size(100, 100) + ", " + baseInfo(name, "DEFAULT") +
           ", \"Component: RigidBody\": {\"isDynamic\": true}"
           ", \"Component: Audio\": {\"Sounds\": [{\"source\": \"" + sound + "\"}]}"
           ", \"Component: PolygonCollider\": {\"scale\": {\"x\": 100.0, \"y\": 100.0}}"
           ", \"Component: Texture\": {\"textureID\": \"" + texture + "\"}"
           ", \"Component: NativeScriptComponent\": {\"Scripts\": [" + scripts + "]}}";
}
std::string powerup(const std::string& name, const char* effect) {
    return "\"" + name + "\": {" + size(80, 80) + ", " + baseInfo(name, "DEFAULT") +
           ", \"Component: RigidBody\": {\"isDynamic\": true, \"fixedRotation\": true}"
           ", \"Component: CircleCollider\": {\"radius\": 40.0}"
           ", \"Component: NativeScriptComponent\": {\"Scripts\": [{\"PowerupScript\": {}}]}"
           ", \"Component: PowerupComponent\": {\"powerup\": \"" + effect +
           "\", \"time\": 8.0, \"rarity\": 1, \"hits\": 2, \"onupdateParticle\": \"trail\", "
           "\"ongrabParticle\": \"powerupGrab\", \"onendParticle\": \"powerupEnd\"}}";
}
}  // namespace

std::string player() {
    return "\"Player1\": {" + size(140, 140) + ", " + baseInfo("Player1", "DEFAULT") +
           ", \"Component: ParticleEmitter\": {\"layer\": -4, \"emitByDefault\": false}"
           ", \"Component: RigidBody\": {\"isDynamic\": true, \"fixedRotation\": true}"
           ", \"Component: PolygonCollider\": {\"scale\": {\"x\": 120.0, \"y\": 140.0}}"
           ", \"Component: Texture\": {\"textureID\": \"player1\"}"
           ", \"Component: PlayerController\": {}},"
           "\"Player1 fist\": {" + size(75, 75) + ", " + baseInfo("Player1 fist", "FIST") +
           ", \"Component: ParticleEmitter\": {\"layer\": -7, \"emitByDefault\": false}"
           ", \"Component: Texture\": {\"textureID\": \"fist\"}"
           ", \"Component: PlayerFist\": {}}";
}

std::string box() { return crate("Box", "box", "boxHit", "{\"BoxScript\": {}}"); }

std::string explodyBox() {
    return crate("Explody Box", "explodyBox", "explosion", "{\"DestroyOnTimerScript\": {}}, {\"ExplodeScript\": {}}");
}

std::string powerups() {
    return powerup("Powerup", "SpeedUp") + ", " + powerup("PowerupJump", "JumpBoost") + ", " +
           powerup("PowerupFist", "RangeBoost") + ", " + powerup("PowerupHealth", "HPHeal");
}

std::string file(std::initializer_list<std::string> members) {
    std::string text = "{";
    bool first = true;
    for (const std::string& member : members) {
        if (!first) text += ", ";
        text += member;
        first = false;
    }
    return text + "}";
}
}  // namespace prefab_text

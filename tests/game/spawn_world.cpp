// Definitions of the spawner, pickup and mechanism test world.
#include "spawn_world.h"

#include "audio/audio_manager.h"
#include "reflection/prefabs.h"
#include "render/particle_emitter.h"

void SpawnWorldTest::SetUp() {
    TestWorld::SetUp();
    useOwnContent();
    AudioManager& audio = *audioManager;
    // The hook already set is captured by value and called first, so its own recording still
    // happens; sounds and soundGroups then grow together, one entry per play.
    audio.onPlay = [this, record = audio.onPlay](const std::string& name, int group, bool loop, float pitch,
                                                 float volume) {
        record(name, group, loop, pitch, volume);
        sounds.push_back(name);
        soundGroups.push_back(group);
    };
}

void SpawnWorldTest::usePrefabs(const std::string& json) {
    // The file is written into the test's own content folder, then loaded; a failed load fails the
    // test and returns from this helper.
    writeContentFile("prefab.json", json);
    editor->playerPrefabs.clear();  // these worlds make their own players, if any
    ASSERT_TRUE(loadPrefabs(editor.get()));
}

void SpawnWorldTest::loadSceneText(const std::string& json) {
    writeContentFile("test_scene.json", json);
    ASSERT_TRUE(loadSceneFile("test_scene.json"));
}

// Forwards to the world's runFrames; the header defaults dt to 1/60 s.
void SpawnWorldTest::frames(int count, float dt) { runFrames(count, dt); }

int SpawnWorldTest::liveCount() const {
    int count = 0;
    // Only entities whose record has an archetype are counted; records without one are left out.
    for (const auto& [id, record] : ecs.entities) count += record.archetype ? 1 : 0;
    return count;
}

int activeParticles(unsigned entity) {
    const ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(entity);
    int count = 0;
    // Counts particles flagged active, and gives 0 when the entity has no emitter.
    if (emitter)
        for (const Particle& p : emitter->particles) count += p.active ? 1 : 0;
    return count;
}

namespace prefab_text {
namespace {
// Builds a BaseInfo member in the file format, with group -1, active and not spawned.
std::string baseInfo(const std::string& name, const char* tag) {
    return "\"Component: BaseInfo\": {\"name\": \"" + name + "\", \"tag\": \"" + tag +
           "\", \"group\": -1, \"active\": true, \"spawned\": false}";
}
// Places the entity at the origin, with the whole-number size written as floats: size(100, 100)
// gives "x": 100.0, "y": 100.0.
std::string size(int w, int h) {
    return "\"Component: Transform\": {\"position\": {\"x\": 0.0, \"y\": 0.0}, \"size\": {\"x\": " +
           std::to_string(w) + ".0, \"y\": " + std::to_string(h) + ".0}, \"rotation\": 0.0}";
}
// A crate is a 100 × 100 dynamic body with a box collider scaled to that size, one sound, one
// texture and the given script list text.
std::string crate(const std::string& name, const char* texture, const char* sound, const char* scripts) {
    return "\"" + name + "\": {" + size(100, 100) + ", " + baseInfo(name, "DEFAULT") +
           ", \"Component: RigidBody\": {\"isDynamic\": true}"
           ", \"Component: Audio\": {\"Sounds\": [{\"source\": \"" + sound + "\"}]}"
           ", \"Component: PolygonCollider\": {\"scale\": {\"x\": 100.0, \"y\": 100.0}}"
           ", \"Component: Texture\": {\"textureID\": \"" + texture + "\"}"
           ", \"Component: NativeScriptComponent\": {\"Scripts\": [" + scripts + "]}}";
}
// A powerup is an 80 × 80 dynamic body with a circle collider of radius 40, half its width. All
// four share time 8, rarity 1, hits 2 and the same particles, and differ only in name and effect.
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
    // Returns two members, the player and its fist tagged FIST, joined by a comma so that file()
    // can take them as one.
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
    // Both scripts sit in the explody box's single script list.
    return crate("Explody Box", "explodyBox", "explosion", "{\"DestroyOnTimerScript\": {}}, {\"ExplodeScript\": {}}");
}

std::string powerups() {
    return powerup("Powerup", "SpeedUp") + ", " + powerup("PowerupJump", "JumpBoost") + ", " +
           powerup("PowerupFist", "RangeBoost") + ", " + powerup("PowerupHealth", "HPHeal");
}

std::string file(std::initializer_list<std::string> members) {
    // Joins the members with ", " inside braces, so an empty list gives "{}".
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

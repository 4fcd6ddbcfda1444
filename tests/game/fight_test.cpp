// Real players fighting in a loaded level: two pads plugged in as a player
// would, the level started through the scene manager, the players brought in
// by their spawners, and everything after that done with the pads' sticks
// and buttons: each pad moves its own player, punches cost health down to a
// knock-out that ends the round (unless the invincible debug key is on), a
// crate broken by punches drops a powerup that punches collect, a punched
// exploding box hurts everyone near it a second later, and a spring throws
// the player who walks into it. And what each part of the player prefabs is
// for: a match on a prefab file without it loses that.
//
// The level is a small arena of the test's own (a walled floor, four player
// spawners, a crate and an exploding box spawner, the game camera) written
// under a shipped level's file name, so the level start, the real prefab file
// and the real splash scene (which brings the round manager) run unchanged.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/player_controller.h"
#include "game/player_health_text_script.h"
#include "game/powerup_component.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/test_world.h"
#include "input/player_slots.h"
#include "physics/rigid_body.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"
#include "support/cloned_prefab_parts.h"
#include "support/scene_damage.h"
#include "support/test_files.h"

namespace {

constexpr double kFightStep = 1.0 / 60.0;
constexpr float kFloorTop = 50.0f;

std::string spawnerEntity(const std::string& name, float x, const std::string& script, const std::string& extra = "") {
    return "\"" + name + "\": {\"Component: Transform\": {\"position\": {\"x\": " + std::to_string(x) +
           ", \"y\": 200.0}, \"size\": {\"x\": 100.0, \"y\": 100.0}, \"rotation\": 0.0}, "
           "\"Component: BaseInfo\": {\"name\": \"" + name + "\", \"tag\": \"DEFAULT\", \"group\": -1, "
           "\"active\": true, \"spawned\": false}, " + extra +
           "\"Component: NativeScriptComponent\": {\"Scripts\": [{\"SpawnerScript\": " + script + "}]}}";
}

std::string wall(const std::string& name, float x, float y, float width, float height) {
    const std::string size = "{\"x\": " + std::to_string(width) + ", \"y\": " + std::to_string(height) + "}";
    return "\"" + name + "\": {\"Component: Transform\": {\"position\": {\"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + "}, \"size\": " + size + ", \"rotation\": 0.0}, "
           "\"Component: BaseInfo\": {\"name\": \"" + name + "\", \"tag\": \"MAP\", \"group\": -1, "
           "\"active\": true, \"spawned\": false}, \"Component: RigidBody\": {\"isDynamic\": false}, "
           "\"Component: PolygonCollider\": {\"scale\": " + size + "}}";
}

// The game camera every level holds.
std::string camera() {
    return "\"GameCamera\": {\"Component: Transform\": {\"position\": {\"x\": 0.0, \"y\": 0.0}, "
           "\"size\": {\"x\": 1280.0, \"y\": 720.0}, \"rotation\": 0.0}, "
           "\"Component: BaseInfo\": {\"name\": \"GameCamera\", \"tag\": \"UI\", \"group\": -1, "
           "\"active\": true, \"spawned\": false}, "
           "\"Component: NativeScriptComponent\": {\"Scripts\": [{\"CameraController\": {}}]}}";
}

// A flat floor 4000 wide whose top is at y = 50 between two walls, a player
// spawner for each of the four slots, 300 apart (the two players come in at
// two of them), a crate spawner far to their left, an exploding box's
// spawner by the east wall, and the game camera.
std::string arena(const std::string& more = "") {
    const std::string floor = wall("Floor", 0.0f, 0.0f, 4000.0f, 100.0f) + ", " +
                              wall("WallWest", -2050.0f, 1000.0f, 100.0f, 2000.0f) + ", " +
                              wall("WallEast", 2050.0f, 1000.0f, 100.0f, 2000.0f);
    const std::string crates = spawnerEntity(
        "CrateSpawner", -1500.0f, "{\"spawnPlayer\": false, \"playerIndex\": 0, \"folder\": -1}",
        "\"Component: ParticleEmitter\": {\"emitByDefault\": false}, "
        "\"Component: RandomSpawner\": {\"prefabPool\": [\"Box\"], \"respawnTime\": 5.0}, ");
    const std::string fuses = spawnerEntity(
        "FuseSpawner", 1850.0f, "{\"spawnPlayer\": false, \"playerIndex\": 0, \"folder\": -1}",
        "\"Component: ParticleEmitter\": {\"emitByDefault\": false}, "
        "\"Component: RandomSpawner\": {\"prefabPool\": [\"Explody Box\"], \"respawnTime\": 5.0}, ");
    return "{" + floor + ", " + fuses + ", " +
           spawnerEntity("PlayerSpawn1", 0.0f, "{\"spawnPlayer\": true, \"playerIndex\": 0, \"folder\": -1}") + ", " +
           spawnerEntity("PlayerSpawn2", 300.0f, "{\"spawnPlayer\": true, \"playerIndex\": 1, \"folder\": -1}") + ", " +
           spawnerEntity("PlayerSpawn3", 600.0f, "{\"spawnPlayer\": true, \"playerIndex\": 2, \"folder\": -1}") + ", " +
           spawnerEntity("PlayerSpawn4", 900.0f, "{\"spawnPlayer\": true, \"playerIndex\": 3, \"folder\": -1}") + ", " +
           crates + ", " + camera() + more + "}";
}

class Fight : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        const std::string prefabs = support::readFile("bin/content/prefab.json");
        const std::string splash = support::readFile("bin/content/SplashScreen.json");
        ASSERT_FALSE(prefabs.empty());
        ASSERT_FALSE(splash.empty());
        useOwnContent();
        writeContentFile("prefab.json", prefabs);
        writeContentFile("SplashScreen.json", splash);
        writeContentFile("ZeroHourTower.json", arena());
        // The start-up asks for four devices; two pads are plugged in, their
        // triggers at rest.
        setRequiredInputDevices(kPlayerSlots);
        for (int j = 0; j < 2; ++j) {
            pads.plugIn(j);
            pad(j).axes[4] = pad(j).axes[5] = -1.0f;
            joystickCallback(j, GLFW_CONNECTED);
        }
    }

    void TearDown() override {
        if (HasFailure()) std::cout << takeStdout();  // failures inside the capture land in it
        TestWorld::TearDown();
    }

    GamepadReading& pad(int j) { return pads.pads[j].reading; }

    // The splash brings the round manager; the level starts as the level
    // select starts it, and the players' spawners bring them in the next
    // frame. Returns once the intro has said "FIGHT!".
    void startMatch() {
        captureStdout();
        ASSERT_TRUE(loadPrefabs(editor.get()));  // as the start-up does
        ASSERT_TRUE(loadSceneFile("SplashScreen.json"));
        getSceneManager()->requestLevel("ZeroHourTower");
        runFrame(kFightStep);
        runFrame(kFightStep);
        ASSERT_EQ(getSceneManager()->currentScene, "Game");
        p1 = entityNamed("Player1");
        p2 = entityNamed("Player2");
        ASSERT_NE(p1, NO_ENTITY);
        ASSERT_NE(p2, NO_ENTITY);
        for (int k = 0; k < 8 * 60 && !getWindow().fightStarted; ++k) runFrame(kFightStep);
        ASSERT_TRUE(getWindow().fightStarted);
        rounds = roundManager();
        ASSERT_NE(rounds, nullptr);
    }

    RoundManager* roundManager() {
        const std::vector<unsigned> found = ecs.GetEntitiesWithScript<RoundManager>();
        return found.empty() ? nullptr : script<RoundManager>(found.front(), "RoundManager");
    }

    Vector2D& position(unsigned id) { return ecs.GetComponent<Transform>(id)->position; }
    RigidBody& body(unsigned id) { return *ecs.GetComponent<RigidBody>(id); }
    PlayerController& controller(unsigned id) { return *ecs.GetComponent<PlayerController>(id); }

    // Once `of` has come to rest (a punched crate slides a long way), puts
    // `who` on the floor `dx` to its side, at rest, and lets half a second
    // pass so it stands and any invincibility runs out.
    void standBeside(unsigned who, unsigned of, float dx) {
        for (int k = 0; k < 600 && std::fabs(body(of).velocity.x) + std::fabs(body(of).velocity.y) > 0.01f; ++k)
            runFrame(kFightStep);
        position(who) = {position(of).x + dx, kFloorTop + 80.0f};
        body(who).velocity = {0.0f, 0.0f};
        runFrames(30, kFightStep);
    }

    // Pad `j` aims from `from` at `at`, then presses and releases the punch
    // button and lets the fist go out and come back; `eachFrame` runs after
    // every frame from the press on.
    void punch(int j, unsigned from, unsigned at, const std::function<void()>& eachFrame = {}) {
        const Vector2D d = position(at) - position(from);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        pad(j).axes[2] = d.x / length;
        pad(j).axes[3] = -d.y / length;  // the stick's y points down
        runFrames(20, kFightStep);
        pad(j).buttons[5] = 1;
        for (int k = 0; k < 41; ++k) {
            runFrame(kFightStep);
            pad(j).buttons[5] = 0;
            if (eachFrame) eachFrame();
        }
        pad(j).axes[2] = pad(j).axes[3] = 0.0f;
    }

    int playsOf(const std::string& name) const {
        int count = 0;
        for (const SoundPlay& play : plays) count += play.name == name ? 1 : 0;
        return count;
    }

    unsigned p1 = NO_ENTITY, p2 = NO_ENTITY;
    RoundManager* rounds = nullptr;
};

TEST_F(Fight, EachPadMovesOnlyItsOwnPlayer) {
    ASSERT_NO_FATAL_FAILURE(startMatch());
    runFrames(60, kFightStep);  // both stand still on the floor
    // Each pad in turn pushes its own player away from the other one.
    for (int pass = 0; pass < 4; ++pass) {
        const int j = pass % 2;
        SCOPED_TRACE(j);
        const unsigned mover = j == 0 ? p1 : p2;
        const unsigned other = j == 0 ? p2 : p1;
        const float away = position(mover).x > position(other).x ? 1.0f : -1.0f;
        const float moverX = position(mover).x, otherX = position(other).x;
        pad(j).axes[0] = away;
        runFrames(30, kFightStep);
        pad(j).axes[0] = 0.0f;
        EXPECT_GT((position(mover).x - moverX) * away, 100.0f);
        EXPECT_NEAR(position(other).x, otherX, 0.5f);
        // The mover comes to rest before the other pad's turn.
        for (int k = 0; k < 120 && std::fabs(body(mover).velocity.x) > 0.01f; ++k) runFrame(kFightStep);
    }
}

TEST_F(Fight, FivePunchesKnockAPlayerOutAndEndTheRound) {
    ASSERT_NO_FATAL_FAILURE(startMatch());
    for (int hit = 1; hit <= 5; ++hit) {
        SCOPED_TRACE(hit);
        standBeside(p1, p2, 200.0f);
        ASSERT_EQ(controller(p1).health, 6 - hit);
        const size_t fistHitsBefore = playsOf("fistHit");
        punch(1, p2, p1);
        EXPECT_EQ(controller(p1).health, 5 - hit);
        EXPECT_EQ(ecs.GetComponent<Texture>(p1)->index, unsigned(hit));
        EXPECT_GT(playsOf("fistHit"), int(fistHitsBefore));
        EXPECT_EQ(controller(p2).health, 5);
        if (hit < 5) {
            EXPECT_GT(position(p1).x, position(p2).x + 200.0f) << "the punch throws the victim back";
            EXPECT_NE(controller(p1).playerState, PlayerController::Dead);
        }
    }
    EXPECT_EQ(controller(p1).playerState, PlayerController::Dead);
    EXPECT_NE(entityNamed("deathEffect"), NO_ENTITY);
    EXPECT_EQ(rounds->records[1].kills, 1);
    EXPECT_EQ(rounds->records[0].kills, 0);
    // The round ends a second after the knock-out (punch() ran 40 frames of it).
    for (int k = 0; k < 120 && getSceneManager()->levelName == "ZeroHourTower" && ecs.isLive(p1); ++k)
        runFrame(kFightStep);
    EXPECT_FALSE(ecs.isLive(p1)) << "the level was reloaded for the next round";
    EXPECT_NE(takeStdout().find("Round 1 over! Player 2 wins!\n"), std::string::npos);
    EXPECT_EQ(rounds->records[1].wins, 1);
    runFrame(kFightStep);  // the spawners of the next round
    ASSERT_NE(entityNamed("Player1"), NO_ENTITY);
    EXPECT_EQ(controller(entityNamed("Player1")).health, 5);
}

TEST_F(Fight, PunchesBreakACrateAndCollectItsPowerup) {
    ASSERT_NO_FATAL_FAILURE(startMatch());
    const unsigned crate = entityNamed("Box");
    ASSERT_NE(crate, NO_ENTITY);
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(crate)->spawned);
    standBeside(p1, crate, 200.0f);
    punch(0, p1, crate);
    ASSERT_TRUE(ecs.isLive(crate)) << "a crate takes two punches";
    EXPECT_EQ(playsOf("boxHit"), 1);

    standBeside(p1, crate, 200.0f);
    punch(0, p1, crate);
    EXPECT_FALSE(ecs.isLive(crate));
    EXPECT_EQ(playsOf("boxHit"), 2);
    std::vector<unsigned> drops = ecs.GetEntitiesWith<PowerupComponent>();
    ASSERT_EQ(drops.size(), 1u);
    const unsigned drop = drops[0];
    const Effect effect = ecs.GetComponent<PowerupComponent>(drop)->powerup;
    const int hits = ecs.GetComponent<PowerupComponent>(drop)->hits;
    ASSERT_GT(hits, 0);

    for (int k = 1; k <= hits; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(ecs.isLive(drop));
        EXPECT_TRUE(controller(p1).powerups.empty());
        standBeside(p1, drop, 200.0f);
        punch(0, p1, drop);
        EXPECT_EQ(playsOf("powerupHit"), k < hits ? k : hits - 1);
    }
    EXPECT_FALSE(ecs.isLive(drop));
    ASSERT_EQ(controller(p1).powerups.size(), 1u);
    EXPECT_EQ(controller(p1).powerups[0].effect, effect);
    EXPECT_TRUE(controller(p2).powerups.empty());
}

TEST_F(Fight, TheInvincibleKeyKeepsHealthButNotTheKnockBack) {
    ASSERT_NO_FATAL_FAILURE(startMatch());
    holdKey(GLFW_KEY_LEFT_CONTROL);
    holdKey(GLFW_KEY_LEFT_SHIFT);
    tapKey(GLFW_KEY_Q);  // the first player
    runFrame(kFightStep);
    releaseKey(GLFW_KEY_LEFT_SHIFT);
    releaseKey(GLFW_KEY_LEFT_CONTROL);
    auto* health = script<PlayerHealthTextScript>(p1, "PlayerHealthTextScript");
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(health->invincible);
    EXPECT_FALSE(script<PlayerHealthTextScript>(p2, "PlayerHealthTextScript")->invincible);

    standBeside(p1, p2, 200.0f);
    const float before = position(p1).x;
    punch(1, p2, p1);
    EXPECT_EQ(controller(p1).health, 5);
    EXPECT_GT(position(p1).x, before + 50.0f) << "the fist still throws the player back";
}

TEST_F(Fight, APunchArmsAnExplodingBoxThatHurtsEveryoneNearbyASecondLater) {
    ASSERT_NO_FATAL_FAILURE(startMatch());
    const unsigned box = entityNamed("Explody Box");
    ASSERT_NE(box, NO_ENTITY);
    standBeside(p2, box, -300.0f);
    standBeside(p1, box, -150.0f);
    const size_t playsBefore = plays.size();
    punch(0, p1, box);  // the box slides against the east wall
    std::vector<SoundPlay> hisses;
    for (size_t k = playsBefore; k < plays.size(); ++k)
        if (plays[k].name == "hiss") hisses.push_back(plays[k]);
    ASSERT_EQ(hisses.size(), 1u);
    EXPECT_EQ(hisses[0].group, 2435);
    EXPECT_EQ(controller(p1).health, 5);
    // Both step up to the burning box, well inside its blast.
    for (unsigned player : {p1, p2}) {
        position(player) = {position(box).x - (player == p1 ? 200.0f : 350.0f), kFloorTop + 70.0f};
        body(player).velocity = {0.0f, 0.0f};
    }

    int frames = 0;
    for (; frames < 120 && ecs.isLive(box); ++frames) runFrame(kFightStep);
    EXPECT_FALSE(ecs.isLive(box));
    // The fuse burns a second from the hit, a few frames after the press.
    EXPECT_GE((frames + 41) * kFightStep, 1.0);
    EXPECT_LE((frames + 41) * kFightStep, 1.2);
    EXPECT_EQ(playsOf("explosion"), 1);
    EXPECT_GT(getWindow().slowMotionTime, 0.0f);
    for (unsigned player : {p1, p2}) {
        EXPECT_EQ(controller(player).health, 4) << player;
        EXPECT_LT(body(player).velocity.x, 0.0f) << player << " is blown away from the box";
    }
    for (const PlayerRoundRecord& record : rounds->records) EXPECT_EQ(record.kills, 0);
}

TEST_F(Fight, WalkingIntoASpringThrowsThePlayerUp) {
    writeContentFile("ZeroHourTower.json",
                     arena(", \"Spring\": {\"Component: Transform\": {\"position\": {\"x\": -900.0, \"y\": 80.0}, "
                           "\"size\": {\"x\": 160.0, \"y\": 60.0}, \"rotation\": 0.0}, "
                           "\"Component: BaseInfo\": {\"name\": \"Spring\", \"tag\": \"DEFAULT\", \"group\": -1, "
                           "\"active\": true, \"spawned\": false}, "
                           "\"Component: Texture\": {\"textureID\": \"spring\"}, "
                           "\"Component: NativeScriptComponent\": {\"Scripts\": [{\"SpringScript\": {}}]}}"));
    ASSERT_NO_FATAL_FAILURE(startMatch());
    const unsigned spring = entityNamed("Spring");
    ASSERT_NE(spring, NO_ENTITY);
    standBeside(p1, spring, 250.0f);
    const float ground = position(p1).y;
    pad(0).axes[0] = -1.0f;  // walk left into it
    float highest = ground;
    bool thrown = false;
    for (int k = 0; k < 120; ++k) {
        runFrame(kFightStep);
        highest = std::max(highest, position(p1).y);
        thrown = thrown || controller(p1).playerState == PlayerController::Hitstun;
    }
    pad(0).axes[0] = 0.0f;
    EXPECT_TRUE(thrown);
    EXPECT_GT(highest, ground + 300.0f);
    EXPECT_EQ(controller(p1).health, 5);
}

// ---- what each part of the player prefabs is for ------------------------------

// Each part the hand-written list gives the player prefabs
// (support/cloned_prefab_parts.h), taken out of the prefab file: the game's
// prefab load refuses the file, naming the part; loaded without that check
// (as a table that forgot the part would load it), the match it gives loses
// what the part is for, which the same match on the shipped file has.
class PlayerPrefabParts : public Fight, public testing::WithParamInterface<std::pair<std::string, bool>> {
public:
    // Pad 0 walks its player away from the other one for half a second.
    bool walks() {
        if (!ecs.GetComponent<Transform>(p1) || !ecs.GetComponent<Transform>(p2)) return false;
        const float away = position(p1).x > position(p2).x ? 1.0f : -1.0f;
        const float from = position(p1).x;
        pad(0).axes[0] = away;
        runFrames(30, kFightStep);
        pad(0).axes[0] = 0.0f;
        return (position(p1).x - from) * away > 100.0f;
    }
    // The other player's punch costs the player a point.
    bool isHitByAFist() {
        if (!ecs.GetComponent<RigidBody>(p1) || !ecs.GetComponent<PlayerController>(p1)) return false;
        standBeside(p1, p2, 200.0f);
        punch(1, p2, p1);
        return controller(p1).health == 4;
    }
    // The player's health, 5, is drawn over it.
    bool showsHealth() {
        runFrame(kFightStep);
        if (!ecs.GetComponent<Transform>(p1)) return false;
        for (const TextRequest& line : getRenderer().textQueue)
            if (line.text == "5" && line.diagetic && std::fabs(line.x - position(p1).x) < 100.0f) return true;
        return false;
    }
    // Ctrl+Shift+1 knocks the first player out, and the round ends with the
    // second one's win.
    bool isKnockedOutByTheKey() {
        takeStdout();
        captureStdout();
        holdKey(GLFW_KEY_LEFT_CONTROL);
        holdKey(GLFW_KEY_LEFT_SHIFT);
        tapKey(GLFW_KEY_1);
        runFrame(kFightStep);
        releaseKey(GLFW_KEY_LEFT_SHIFT);
        releaseKey(GLFW_KEY_LEFT_CONTROL);
        runFrames(3 * 60, kFightStep);
        const std::string printed = takeStdout();
        captureStdout();
        return printed.find("Round 1 over! Player 2 wins!") != std::string::npos;
    }
    // The player's fist is drawn with its picture.
    bool fistIsDrawn() {
        runFrame(kFightStep);
        const std::vector<uint32_t>& drawn = getRenderer().textureIndices;
        return std::find(drawn.begin(), drawn.end(), getRenderer().getTextureID("fist")) != drawn.end();
    }
    // A punched crate bursts into splinters.
    bool crateSplinters() {
        const unsigned crate = entityNamed("Box");
        if (crate == NO_ENTITY) return false;
        standBeside(p1, crate, 200.0f);
        const int32_t splinter = (int32_t)getRenderer().getTextureID("pSplinter");
        bool seen = false;
        punch(0, p1, crate, [&] {
            for (unsigned id : ecs.GetEntitiesWith<ParticleEmitter>())
                for (const Particle& particle : ecs.GetComponent<ParticleEmitter>(id)->particles)
                    seen = seen || (particle.active && particle.textureID == splinter);
        });
        return seen;
    }

protected:
    void SetUp() override {
        Fight::SetUp();
        shipped = support::readFile("bin/content/prefab.json");
        ASSERT_FALSE(shipped.empty());
    }

    // The shipped prefab file with the part taken out of the row's prefab.
    std::string without(const std::string& row, const std::string& part) const {
        rapidjson::Document document = support::parsedObject(shipped);
        rapidjson::Value& body = document[row.c_str()];
        body.RemoveMember(("Component: " + part).c_str());
        if (body.HasMember("Component: NativeScriptComponent")) {
            rapidjson::Value& scripts = body["Component: NativeScriptComponent"]["Scripts"];
            for (auto element = scripts.Begin(); element != scripts.End();)
                element = element->HasMember(part.c_str()) ? scripts.Erase(element) : element + 1;
        }
        return support::jsonText(document);
    }

    std::string shipped;
};

// What a match has thanks to a part, and the check that it has it.
struct PartUse {
    const char* what;
    bool (PlayerPrefabParts::*works)();
};

// Each part of the hand-written player rows, as "<row> <part>", with what it
// is for. The player's picture is given to every player by its spawner (one
// for each slot), so a match shows nothing of it: its case is the refusal
// (a spawner of a player outside the four slots keeps the prefab's).
const std::map<std::string, PartUse>& partUses() {
    static const PartUse walking{"its player walks", &PlayerPrefabParts::walks};
    static const PartUse hit{"a fist hits the player", &PlayerPrefabParts::isHitByAFist};
    static const std::map<std::string, PartUse> uses = {
        {"Player1 Transform", walking},
        {"Player1 RigidBody", walking},
        {"Player1 PolygonCollider", hit},
        {"Player1 Texture", {"", nullptr}},
        {"Player1 Audio", walking},
        {"Player1 ParticleEmitter", walking},
        {"Player1 PlayerController", walking},
        {"Player1 TextComponent", {"the player's health is shown", &PlayerPrefabParts::showsHealth}},
        {"Player1 PlayerHealthTextScript",
         {"Ctrl+Shift+1 knocks the player out and ends the round", &PlayerPrefabParts::isKnockedOutByTheKey}},
        {"Player1 fist Transform", hit},
        {"Player1 fist Texture", {"the fist is drawn", &PlayerPrefabParts::fistIsDrawn}},
        {"Player1 fist ParticleEmitter", {"a punched crate bursts into splinters", &PlayerPrefabParts::crateSplinters}},
        {"Player1 fist PlayerFist", walking},
    };
    return uses;
}

// The parts of the hand-written player rows, each as (row, part).
std::vector<std::pair<std::string, std::string>> playerParts() {
    std::vector<std::pair<std::string, std::string>> parts;
    for (const ClonedPrefab& row : support::handWrittenPrefabRows()) {
        if (!row.player) continue;
        for (const std::vector<std::string>* list : {&row.components, &row.scripts})
            for (const std::string& part : *list) parts.emplace_back(row.name, part);
    }
    return parts;
}

// The cases: "<row> <part>" without the part, and on the shipped file the
// first part of each use a match shows.
std::vector<std::pair<std::string, bool>> partCases() {
    std::vector<std::pair<std::string, bool>> cases;
    std::set<std::string> shown;
    for (const auto& [row, part] : playerParts()) {
        const std::string name = row + " " + part;
        cases.emplace_back(name, false);
        const auto use = partUses().find(name);
        if (use != partUses().end() && use->second.works && shown.insert(use->second.what).second)
            cases.emplace_back(name, true);
    }
    return cases;
}

TEST(PlayerPrefabPartUses, SayWhatEachPartOfThePlayerRowsIsFor) {
    std::vector<std::string> listed;
    for (const auto& [row, part] : playerParts()) listed.push_back(row + " " + part);
    std::vector<std::string> told;
    for (const auto& [name, use] : partUses()) told.push_back(name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(told, listed);
}

TEST_P(PlayerPrefabParts, WithoutThePartTheFileIsRefusedAndAMatchLosesWhatItIsFor) {
    const auto& [name, onShipped] = GetParam();
    std::string row;
    std::string part;
    for (const auto& [r, p] : playerParts())
        if (r + " " + p == name) row = r, part = p;
    ASSERT_FALSE(row.empty());
    const std::string text = onShipped ? shipped : without(row, part);
    if (!onShipped) {
        writeContentFile("prefab.json", text);
        std::string problem;
        EXPECT_FALSE(loadPrefabs(editor.get(), &problem)) << "the game's prefab load";
        const char* article = part[0] == 'A' ? "an " : "a ";
        EXPECT_EQ(problem, "holds the player prefab \"" + row + "\" without " + article + part);
    }
    const auto use = partUses().find(name);
    ASSERT_NE(use, partUses().end()) << "no case says what " << name << " is for";
    if (!use->second.works) return;
    SCOPED_TRACE(use->second.what);
    writeContentFile("prefab.json", text);
    editor->playerPrefabs.clear();  // loaded as a table without the part would load it
    ASSERT_NO_FATAL_FAILURE(startMatch());
    EXPECT_EQ((this->*use->second.works)(), onShipped);
}

INSTANTIATE_TEST_SUITE_P(EachPart, PlayerPrefabParts, testing::ValuesIn(partCases()),
                         [](const testing::TestParamInfo<std::pair<std::string, bool>>& info) {
                             std::string name;
                             for (char c : info.param.first) name += std::isalnum((unsigned char)c) ? c : '_';
                             return name + (info.param.second ? "_shipped" : "_without");
                         });

}  // namespace

// Real players fighting in a loaded level: two pads plugged in as a player
// would, the level started through the scene manager, the players brought in
// by their spawners, and everything after that done with the pads' sticks
// and buttons: each pad moves its own player, punches cost health down to a
// knock-out that ends the round (unless the invincible debug key is on), a
// crate broken by punches drops a powerup that punches collect, a punched
// exploding box hurts everyone near it a second later, and a spring throws
// the player who walks into it.
//
// The level is a small arena of the test's own (a walled floor, four player
// spawners, a crate and an exploding box spawner, the game camera) written
// under a shipped level's file name, so the level start, the real prefab file
// and the real splash scene (which brings the round manager) run unchanged.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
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
#include "render/texture_component.h"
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
    // button and lets the fist go out and come back.
    void punch(int j, unsigned from, unsigned at) {
        const Vector2D d = position(at) - position(from);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        pad(j).axes[2] = d.x / length;
        pad(j).axes[3] = -d.y / length;  // the stick's y points down
        runFrames(20, kFightStep);
        pad(j).buttons[5] = 1;
        runFrame(kFightStep);
        pad(j).buttons[5] = 0;
        runFrames(40, kFightStep);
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

}  // namespace

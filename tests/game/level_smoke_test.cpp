// A long headless run of each shipped level with the repository's content:
// two or four fake pads driven by seeded random input, random eliminations,
// ten rounds of 1,200 frames, each round a fresh level start through the
// scene manager. Players stand on something, never leave the level's box, no
// prefab is missing, the music keeps its channel across the reloads and every
// round starts with the same number of live entities.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/pickup_scripts.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "game/test_world.h"
#include "input/player_slots.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"

namespace {

// A frame of one fixed step's length (slow motion shortens the steps, it
// does not change their count).
constexpr double kSmokeFrame = 1.0 / 60.0;
constexpr int kRounds = 10;
constexpr int kFramesPerRound = 1200;
constexpr int kRestFrom = 200;  // of each 300 frames
// The level's box: the camera's home view at the no-player zoom.
constexpr float kMinX = -702.0f, kMaxX = 4222.0f, kMinY = 1100.0f, kMaxY = 4000.0f;

// Explosions seen by BlastWitness scripts, which record who exploded.
std::vector<unsigned> blastsSeen;
struct BlastWitness : ScriptableEntity {
    void onExplosion(unsigned exploder) override { blastsSeen.push_back(exploder); }
};

struct SmokeCase {
    const char* level;
    int pads;
};

// How the test listing names a case.
void PrintTo(const SmokeCase& c, std::ostream* out) { *out << c.level << ", " << c.pads << " pads"; }

// The repository's content in the test world, with the prefabs loaded as the
// start-up loads them and the scene manager starting levels as the game does.
class LevelWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        static bool registered = false;
        if (!registered) {
            ecs.RegisterScript<BlastWitness>("BlastWitness");
            registered = true;
        }
        ASSERT_TRUE(loadPrefabs(editor.get()));
    }

    // Pads plugged in while the program runs: each takes a player slot.
    void plugPads(int count) {
        setRequiredInputDevices(kPlayerSlots);
        for (int j = 0; j < count; ++j) {
            pads.plugIn(j);
            joystickCallback(j, GLFW_CONNECTED);
        }
    }

    void randomInput(std::mt19937& random, int padCount) {
        std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
        std::bernoulli_distribution press(0.2);
        for (int j = 0; j < padCount; ++j) {
            GamepadReading& r = pads.pads[j].reading;
            for (float& a : r.axes) a = axis(random);
            for (unsigned char& b : r.buttons) b = press(random) ? 1 : 0;
            r.buttons[7] = 0;  // no pausing
        }
    }

    static int liveEntities() {
        int count = 0;
        for (const auto& [id, record] : ecs.entities) count += record.archetype ? 1 : 0;
        return count;
    }

    // A player standing: nearly still vertically while touching something.
    bool standing(unsigned player) const {
        const RigidBody* body = ecs.GetComponent<RigidBody>(player);
        if (!body || std::fabs(body->velocity.y) > 0.5f) return false;
        for (const Contact& c : physics.contacts)
            if (c.entityA == player || c.entityB == player) return true;
        return false;
    }
};

class LevelSmoke : public LevelWorld, public ::testing::WithParamInterface<SmokeCase> {
protected:
    // One round: a fresh level start, then random play with an elimination
    // every 300 frames (after 100 frames with the pads let go) until the
    // round's frames run out or the game leaves the level. Records the live
    // entities and the music channel at its start.
    void playRound(int round, std::mt19937& random) {
        const SmokeCase c = GetParam();
        SceneManager& scenes = *getSceneManager();
        scenes.requestLevel(c.level);
        runFrame(kSmokeFrame);  // the level start happens at the end of this frame
        runFrame(kSmokeFrame);  // the spawners bring the players in
        ASSERT_EQ(scenes.currentScene, "Game");
        startCounts.push_back(liveEntities());
        musicChannels.push_back(scenes.menuMusicChannel);
        const std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
        ASSERT_EQ(static_cast<int>(players.size()), std::max(c.pads, 2)) << "round " << round;
        std::map<unsigned, bool> stood;
        for (int frame = 0; frame < kFramesPerRound; ++frame) {
            // Each stretch of 300 frames ends with the pads let go, so the
            // players come to rest on whatever holds them.
            if (frame % 300 < kRestFrom) randomInput(random, c.pads);
            else restPads();
            if (frame % 300 == 299) {
                const std::vector<unsigned> living = ecs.GetEntitiesWith<PlayerController>();
                scenes.eliminatePlayer(static_cast<int>(living[random() % living.size()]));
            }
            runFrame(kSmokeFrame);
            for (unsigned p : ecs.GetEntitiesWith<PlayerController>()) {
                const Vector2D at = ecs.GetComponent<Transform>(p)->position;
                ASSERT_TRUE(at.x > kMinX && at.x < kMaxX && at.y > kMinY && at.y < kMaxY)
                    << "round " << round << " frame " << frame << ": player " << p << " at " << at.x << ", " << at.y;
                stood[p] = stood[p] || standing(p);
            }
            if (scenes.currentScene != "Game" || scenes.levelName != c.level) break;
        }
        for (unsigned p : players) EXPECT_TRUE(stood[p]) << "round " << round << ": player " << p << " never stood";
    }

    std::vector<int> startCounts;
    std::vector<int> musicChannels;
};

TEST_P(LevelSmoke, TenRoundsOfRandomPlayKeepPlayersInsideAndRoundsAlike) {
    const SmokeCase c = GetParam();
    plugPads(c.pads);
    std::mt19937 random(1234u + static_cast<unsigned>(c.pads));
    captureStdout();
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) playRound(round, random);
    const std::string output = takeStdout();
    // The game's output around a failure tells what the level was doing.
    if (HasFailure()) std::cout << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(output.find("NO PREFAB"), std::string::npos) << output.substr(0, 2000);
    for (int round = 1; round < kRounds; ++round) {
        EXPECT_EQ(startCounts[round], startCounts[0]) << "round " << round;
        EXPECT_EQ(musicChannels[round], musicChannels[0]) << "round " << round;
    }
    EXPECT_NE(musicChannels[0], -1);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSmoke,
                         ::testing::Values(SmokeCase{"ZeroHourTower", 2}, SmokeCase{"ZeroHourTower", 4},
                                           SmokeCase{"PinwheelPyramid", 2}, SmokeCase{"PinwheelPyramid", 4},
                                           SmokeCase{"MistyMountains", 2}, SmokeCase{"MistyMountains", 4}),
                         [](const auto& info) {
                             return std::string(info.param.level) + "With" + std::to_string(info.param.pads) + "Pads";
                         });

// An armed exploding box in the level explodes while the round reload
// unloads the level (its explosion hangs on its destruction); what it makes
// then lives on, and the next round starts with exactly its own players.
TEST_F(LevelWorld, RoundReloadExplodesAnArmedBoxAndTheNextRoundHasOnlyItsOwnPlayers) {
    plugPads(2);
    SceneManager& scenes = *getSceneManager();
    scenes.requestLevel("MistyMountains");
    runFrames(2, kSmokeFrame);
    const std::vector<unsigned> before = ecs.GetEntitiesWith<PlayerController>();
    ASSERT_EQ(before.size(), 2u);
    const unsigned box = ecs.cloneEntity(editor->findPrefab("Explody Box"));
    ASSERT_NE(box, NO_ENTITY);
    ecs.GetComponent<Transform>(box)->position = ecs.GetComponent<Transform>(before[0])->position;
    ecs.GetComponent<Transform>(box)->position.x += 150.0f;
    // A body made after the box goes after it in the unload, so it is still
    // there when the box explodes.
    const unsigned witness = ecs.createEntity("witness");
    *ecs.AddComponent<Transform>(witness) = *ecs.GetComponent<Transform>(box);
    ecs.GetComponent<Transform>(witness)->position.x += 100.0f;
    ecs.AddComponent<RigidBody>(witness);
    ecs.addScript(witness, "BlastWitness");
    blastsSeen.clear();
    runFrame(kSmokeFrame);  // the fuse starts
    auto* fuse = dynamic_cast<DestroyOnTimerScript*>(
        ecs.GetComponent<NativeScriptComponent>(box)->getScript("DestroyOnTimerScript"));
    ASSERT_NE(fuse, nullptr);
    fuse->onDamage(NO_ENTITY);

    // The level's own exploding boxes go off in the unload too; the witness
    // may stand in reach of some of them.
    std::set<unsigned> levelBoxes;
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo>())
        if (id != box && ecs.GetComponent<BaseInfo>(id)->name == "Explody Box") levelBoxes.insert(id);

    scenes.requestLevel("MistyMountains");
    runFrame(kSmokeFrame);  // the reload: the box goes with the level and explodes
    EXPECT_FALSE(ecs.isLive(box));
    EXPECT_FALSE(ecs.isLive(witness));
    EXPECT_EQ(std::count(blastsSeen.begin(), blastsSeen.end(), box), 1);
    for (unsigned exploder : blastsSeen)
        EXPECT_TRUE(exploder == box || levelBoxes.count(exploder) == 1) << "exploder " << exploder;
    runFrame(kSmokeFrame);
    const std::vector<unsigned> after = ecs.GetEntitiesWith<PlayerController>();
    ASSERT_EQ(after.size(), 2u);
    std::vector<std::string> names;
    for (unsigned p : after) {
        names.push_back(ecs.GetComponent<BaseInfo>(p)->name);
        for (unsigned old : before) EXPECT_NE(p, old);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Player1", "Player2"}));
}

}  // namespace

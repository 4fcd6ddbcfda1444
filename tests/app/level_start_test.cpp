// The level start with pads played through the gamepad source and a fixed
// shuffle seed: the player count, which spawners stay, the slots the pads
// take, and the spawn points shuffled among the spawners.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/app_state.h"
#include "game/level_start.h"
#include "game/scene_manager.h"
#include "ecs/ecs.h"
#include "game/register_scripts.h"
#include "game/spawner_scripts.h"
#include "input/input_fixture.h"
#include "input/player_slots.h"

namespace {

// Every test starts from a reset process, with the three components and the game scripts
// registered and the fake pads as the gamepad source. There is one spawner per player slot, and
// each spawner is set to spawn the player of that slot.
class LevelStart : public ::testing::Test {
protected:
    support::FakeGamepads pads;
    SceneManager scenes;
    // Spawner ids indexed by slot, so remainingSlots can check slot k through spawners[k].
    std::vector<unsigned> spawners;

    void SetUp() override {
        // Resetting first gives each test an empty entity store, whatever the test before it left.
        resetProcessState();
        ecs.RegisterComponent<Transform>("Transform");
        ecs.RegisterComponent<BaseInfo>("BaseInfo");
        ecs.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
        registerGameScripts();
        setGamepadSource(&pads);
        for (int k = 0; k < kPlayerSlots; ++k) spawners.push_back(makeSpawner(k));
    }
    void TearDown() override { resetProcessState(); }

    static unsigned makeSpawner(int slot) {
        unsigned id = ecs.createEntity("Player Spawner");
        // The point encodes its slot. Slot 2 sits at (200, -20), so x = slot*100 and y =
        // x/100*-10, which lets the shuffle test check that a whole point moved.
        ecs.AddComponent<Transform>(id)->position = Vector2D{slot * 100.0f, slot * -10.0f};
        ecs.addScript(id, "SpawnerScript");
        auto* script = dynamic_cast<SpawnerScript*>(
            ecs.GetComponent<NativeScriptComponent>(id)->getScript("SpawnerScript"));
        script->spawnPlayer = true;
        script->playerIndex = slot;
        return id;
    }
    // The pads are plugged in before the slots are taken, so pads 0 to count-1 are the ones that
    // get slots from 0 up.
    void connect(int count) {
        for (int j = 0; j < count; ++j) pads.plugIn(j);
        setRequiredInputDevices(kPlayerSlots);  // as at start-up: the pads take slots 0 up
    }
    // The slots whose spawner entity is still live after startLevel. A slot beyond the player
    // count loses its spawner, so this list shows how many spawners the level kept.
    std::vector<int> remainingSlots() {
        std::vector<int> slots;
        for (int k = 0; k < kPlayerSlots; ++k)
            if (ecs.isLive(spawners[k])) slots.push_back(k);
        return slots;
    }
};

// With no pad at all there are still two players, and both slots have joystick -1, the keyboard.
TEST_F(LevelStart, NoPadMakesTwoKeyboardPlayers) {
    connect(0);
    startLevel(scenes, 42);
    EXPECT_EQ(scenes.playerCount, 2);
    EXPECT_EQ(remainingSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(playerJoystick[0], -1);
    EXPECT_EQ(playerJoystick[1], -1);
}

// One pad gives slot 0 joystick 0, and a keyboard player fills slot 1 to reach two.
TEST_F(LevelStart, OnePadTakesSlotZeroAndAKeyboardPlayerJoins) {
    connect(1);
    startLevel(scenes, 42);
    EXPECT_EQ(scenes.playerCount, 2);
    EXPECT_EQ(remainingSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(playerJoystick[0], 0);
    EXPECT_EQ(playerJoystick[1], -1);
}

struct PadCase {
    int pads;
    int players;
    std::vector<int> slots;
};

// Lets gtest print a case as "N pads" in failure messages instead of its raw bytes.
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.pads << " pads"; }

class LevelStartPads : public LevelStart, public ::testing::WithParamInterface<PadCase> {};

// Slot k takes pad k for every player. Five pads still give four players and four spawners, so a
// pad beyond the slots is left out.
TEST_P(LevelStartPads, PlayerCountFollowsThePadsUpToFour) {
    const PadCase& c = GetParam();
    connect(c.pads);
    startLevel(scenes, 7);
    EXPECT_EQ(scenes.playerCount, c.players);
    EXPECT_EQ(remainingSlots(), c.slots);
    for (int k = 0; k < c.players; ++k) EXPECT_EQ(playerJoystick[k], k);
}

// The name generator turns a case into "2Pads", "5Pads" and so on. The test names then stay
// readable and use only the characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Pads, LevelStartPads,
                         ::testing::Values(PadCase{2, 2, {0, 1}}, PadCase{3, 3, {0, 1, 2}},
                                           PadCase{4, 4, {0, 1, 2, 3}},
                                           PadCase{5, 4, {0, 1, 2, 3}}),
                         [](const ::testing::TestParamInfo<PadCase>& info) {
                             return std::to_string(info.param.pads) + "Pads";
                         });

// With four pads every spawner stays, so all four points take part in the shuffle that seed 12345
// drives.
TEST_F(LevelStart, SpawnPointsAreShuffledAmongTheSpawners) {
    connect(4);
    std::vector<float> before;
    for (unsigned id : spawners) before.push_back(ecs.GetComponent<Transform>(id)->position.x);
    startLevel(scenes, 12345);
    std::vector<float> after;
    for (unsigned id : spawners) after.push_back(ecs.GetComponent<Transform>(id)->position.x);
    // The x values after the shuffle are the same multiset as before, so points were moved among
    // spawners and none was made up or lost.
    EXPECT_TRUE(std::is_permutation(before.begin(), before.end(), after.begin()));
    // Each spawner keeps the y that belongs to its new x: points move whole.
    for (unsigned id : spawners) {
        const Vector2D p = ecs.GetComponent<Transform>(id)->position;
        // The y of every spawner still matches its x under the rule makeSpawner used, so each
        // point moved as a pair.
        EXPECT_FLOAT_EQ(p.y, p.x / 100.0f * -10.0f);
    }
}

// findLevel matches names exactly: the lowercase spelling and the empty name both give nullptr.
// matchPlayerCount raises 0 to 2, keeps 3 and caps 9 at kPlayerSlots.
TEST(LevelTable, NamesFilesAndThemes) {
    ASSERT_NE(findLevel("ZeroHourTower"), nullptr);
    EXPECT_STREQ(findLevel("ZeroHourTower")->file, "ZeroHourTower.json");
    EXPECT_STREQ(findLevel("PinwheelPyramid")->music, "desertTheme");
    EXPECT_STREQ(findLevel("MistyMountains")->music, "hillsTheme");
    EXPECT_EQ(findLevel(""), nullptr);
    EXPECT_EQ(findLevel("zerohourtower"), nullptr);
    EXPECT_EQ(matchPlayerCount(0), 2);
    EXPECT_EQ(matchPlayerCount(3), 3);
    EXPECT_EQ(matchPlayerCount(9), kPlayerSlots);
}

}  // namespace

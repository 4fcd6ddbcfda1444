// A charge's looping sound ends with the charge, on the real level and
// player content: when the charge is let go, when the player dies charging,
// when the level is unloaded under a charging player, and when a new charge
// begins right as a let-go one has drained away. Each charge plays
// the loop on a channel of its own, so a loop that is only held (or left
// playing) would stay tracked by the audio manager for the rest of the run.
#include <GLFW/glfw3.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/audio_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/player_sounds.h"
#include "game/scene_manager.h"
#include "game/test_world.h"
#include "reflection/prefabs.h"

namespace {

constexpr double kChargeFrame = 0.016666668f;

class ChargeSoundTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(loadPrefabs(editor.get()));  // as the start-up does
    }

    void startLevel() {
        getSceneManager()->requestLevel("ZeroHourTower");
        getSceneManager()->update();
        runFrames(30, kChargeFrame);  // the players spawn and land
    }
    // Both keyboard players hold Charge (the right mouse button); the
    // channels their charge loops play on.
    std::vector<int> startCharging() {
        mouseButtonEvent(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
        runFrames(5, kChargeFrame);
        std::vector<int> loops;
        for (unsigned id : ecs.GetEntitiesWith<PlayerController>())
            loops.push_back(ecs.GetComponent<Audio>(id)->Sounds[playerSound::ChargeLoop].channelId);
        return loops;
    }
    bool tracked(int channel) { return audioManager->channels.count(channel) != 0; }
};

TEST_F(ChargeSoundTest, TheChargeLoopEndsWithTheCharge) {
    struct Case {
        const char* ending;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"let go", [this] { mouseButtonEvent(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE); }},
        {"death",
         [] {
             for (unsigned id : ecs.GetEntitiesWith<PlayerController>()) getSceneManager()->eliminatePlayer(int(id));
         }},
        {"level unloaded", [] { getSceneManager()->requestScene("Menu"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        startLevel();
        const std::vector<int> loops = startCharging();
        ASSERT_EQ(loops.size(), 2u);
        for (int channel : loops) ASSERT_TRUE(tracked(channel)) << channel;
        c.end();
        runFrames(10, kChargeFrame);
        for (int channel : loops) EXPECT_FALSE(tracked(channel)) << channel;
        mouseButtonEvent(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
    }
}

TEST_F(ChargeSoundTest, ANewChargeRightAfterADrainedOneReplacesItsLoop) {
    startLevel();
    const std::vector<int> first = startCharging();
    mouseButtonEvent(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
    auto drained = [] {
        for (unsigned id : ecs.GetEntitiesWith<PlayerFist>())
            if (ecs.GetComponent<PlayerFist>(id)->fistState != PlayerFist::Ready) return false;
        return true;
    };
    for (int frame = 0; frame < 30 && !drained(); ++frame) runFrame(kChargeFrame);
    ASSERT_TRUE(drained());
    const std::vector<int> second = startCharging();
    for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_NE(second[k], first[k]);
        EXPECT_FALSE(tracked(first[k])) << first[k];
        EXPECT_TRUE(tracked(second[k])) << second[k];
    }
}

}  // namespace

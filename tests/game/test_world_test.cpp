// The test world itself: the frame order through the shared frame steps,
// frames of a chosen length, input fed through the callbacks, the scene
// manager's music and its editor record, the save folder, the close request,
// and the engine kept out.
#include "game/test_world.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/engine.h"
#include "audio/audio_manager.h"
#include "game/options.h"
#include "game/pickup_scripts.h"
#include "game/player_controller.h"
#include "game/save_folder.h"
#include "game/scene_manager.h"
#include "input/key_presses.h"
#include "reflection/prefabs.h"

namespace {

// Writes what happens to it, in order, into `log`.
class FrameRecorder : public ScriptableEntity {
public:
    // Static, so it is shared by every recorder and outlives each test; the fixture's SetUp clears
    // it.
    static inline std::vector<std::string> log;
    void onCreate() override { log.push_back("create"); }
    void onCollision(unsigned) override { log.push_back("collision"); }
    void onFixedUpdate(float) override { log.push_back("fixed"); }
    // Destroying itself and requesting Credits in its one update is what puts "destroy" and the
    // switch after "update" in the log.
    void onUpdate(float) override {
        log.push_back("update");
        ecs.destroyQueue.push_back(entity);
        getSceneManager()->requestScene("Credits");
    }
    void onDestroy() override { log.push_back("destroy"); }
};

// Counts its hooks and notes whether Space was pressed when it updated.
class FrameCounter : public ScriptableEntity {
public:
    int fixedUpdates = 0;
    int updates = 0;
    bool sawSpace = false;
    void onFixedUpdate(float) override { ++fixedUpdates; }
    void onUpdate(float) override {
        ++updates;
        sawSpace = keyStates[GLFW_KEY_SPACE].pressed;
    }
};

class TestWorldTest : public TestWorld {
protected:
    // The scripts are registered after the base SetUp, which resets the process-wide state first.
    void SetUp() override {
        TestWorld::SetUp();
        ecs.RegisterScript<FrameRecorder>("FrameRecorder");
        ecs.RegisterScript<FrameCounter>("FrameCounter");
        FrameRecorder::log.clear();
    }

    // The pointer stays valid only as long as the counter entity lives.
    FrameCounter* counter() {
        const unsigned id = ecs.createEntity("Counter");
        ecs.addScript(id, "FrameCounter");
        return script<FrameCounter>(id, "FrameCounter");
    }

    unsigned playerAt(const std::string& name, Vector2D at) {
        const unsigned id = ecs.createEntity(name);
        ecs.AddComponent<Transform>(id)->position = at;
        ecs.AddComponent<PlayerController>(id);
        return id;
    }
};

constexpr double kWorldStep = 1.0 / 60.0;

// The two circles have centres 30 apart and radii of 50, so they overlap and collide on every
// step.
const char* const kRecorderScene = R"({
    "Recorder": {
        "Component: Transform": {"position": {"x": 0.0, "y": 0.0}, "size": {"x": 100.0, "y": 100.0}},
        "Component: BaseInfo": {"name": "Recorder", "tag": "DEFAULT", "group": -1, "active": true},
        "Component: CircleCollider": {"radius": 50.0},
        "Component: NativeScriptComponent": {"Scripts": [{"FrameRecorder": {}}]}
    },
    "Wall": {
        "Component: Transform": {"position": {"x": 30.0, "y": 0.0}, "size": {"x": 100.0, "y": 100.0}},
        "Component: BaseInfo": {"name": "Wall", "tag": "DEFAULT", "group": -1, "active": true},
        "Component: CircleCollider": {"radius": 50.0}
    }
})";

TEST_F(TestWorldTest, OneFrameRunsTheHooksInTheEnginesOrder) {
    useOwnContent();
    writeContentFile("recorder.json", kRecorderScene);
    // The scene the recorder asks for, with the script that runs it.
    writeContentFile("credits.json",
                     R"({"Credits": {"Component: BaseInfo": {"name": "Credits"}, )"
                     R"("Component: NativeScriptComponent": {"Scripts": [{"CreditsScript": {}}]}}})");
    ASSERT_TRUE(loadSceneFile("recorder.json"));
    std::vector<std::string>& log = FrameRecorder::log;
    // The test reads a call of this hook as the moment the scene switch is carried out.
    getSceneManager()->hooks.clearUndoHistory = [&log] { log.push_back("switch"); };

    // 0.055 s / (1/60 s) = 3.3, so three steps run and the remaining 0.005 s carries over.
    runFrame(0.055);  // three fixed steps

    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "create");
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 1);
    // Each step's collisions come between the previous step's fixed update
    // and its own.
    auto from = log.begin() + 1;
    for (int step = 0; step < 3; ++step) {
        auto fixed = std::find(from, log.end(), "fixed");
        ASSERT_NE(fixed, log.end());
        EXPECT_NE(std::find(from, fixed, "collision"), fixed) << "step " << step;
        from = fixed + 1;
    }
    const std::vector<std::string> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"update", "destroy", "switch"}));
    EXPECT_EQ(getSceneManager()->currentScene, "Credits");
}

TEST_F(TestWorldTest, EachFrameTakesTheFixedStepsItsTimeHolds) {
    struct Case {
        double frameTime;
        int steps;
    };
    // 0.25 s is capped to 0.1 s, which is exactly 6 steps. The first 0.01 s is short of a step;
    // the second brings 0.02 s, which is 1 step with 0.0033 s left over.
    const Case frames[] = {
        {0.0, 0},
        {kWorldStep, 1},
        {0.25, 6},  // capped at 0.1 s
        {0.01, 0},
        {0.01, 1},  // the two short frames add up to a step
    };
    FrameCounter* count = counter();
    int updates = 0, fixedUpdates = 0;
    // Every frame updates once, even a frame that takes no fixed step.
    for (const Case& c : frames) {
        runFrame(c.frameTime);
        fixedUpdates += c.steps;
        ++updates;
        EXPECT_EQ(count->fixedUpdates, fixedUpdates) << c.frameTime;
        EXPECT_EQ(count->updates, updates) << c.frameTime;
    }
}

TEST_F(TestWorldTest, AKeyFedThroughTheCallbackIsSeenInThatFrameOnly) {
    FrameCounter* count = counter();
    runFrame(kWorldStep);
    EXPECT_FALSE(count->sawSpace);
    // Pressed and released before the frame, yet that frame still sees the press, and the frame
    // after it does not.
    tapKey(GLFW_KEY_SPACE);
    runFrame(kWorldStep);
    EXPECT_TRUE(count->sawSpace);
    runFrame(kWorldStep);
    EXPECT_FALSE(count->sawSpace);
}

TEST_F(TestWorldTest, TheMenuSwitchStartsTheMenuMusic) {
    switchScene("Menu");
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    auto music = std::find_if(plays.begin(), plays.end(),
                              [](const SoundPlay& p) { return p.name == "BrimbleMusic"; });
    ASSERT_NE(music, plays.end());
    EXPECT_EQ(music->group, musicGroup);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_FLOAT_EQ(music->pitch, 1.0f);
}

// A one-shot sound lasts as long in the world's time on any machine: a slow
// machine's long pause between two frames does not play it out, and enough
// frames of the world's time do.
TEST_F(TestWorldTest, AOneShotSoundPlaysOnByTheWorldsClock) {
    // A channel that is missing from the map counts as not playing; isPlaying writes its answer
    // into on.
    const auto playing = [](int id) {
        auto it = audioManager->channels.find(id);
        bool on = false;
        if (it != audioManager->channels.end()) it->second.channel.isPlaying(&on);
        return on;
    };
    const int id = audioManager->play("UIMove", 0, false, 1.0f, 1.0f, false, Vector2D(0.0f, 0.0f), 0.0f);  // 0.06 s
    runFrame(1.0 / 60.0);
    ASSERT_TRUE(playing(id));
    // 300 ms of wall time is far longer than the 0.06 s sound, but the world clock moves only by
    // the frame times given.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow machine's frame
    runFrame(1.0 / 60.0);
    EXPECT_TRUE(playing(id)) << "played out by the wall clock after 1/30 s of the world's time";
    // 2 + 6 frames of 1/60 s make about 0.133 s of world time, past the sound's 0.06 s.
    runFrames(6, 1.0 / 60.0);
    EXPECT_FALSE(playing(id)) << "still playing after 0.13 s of the world's time";
}

TEST_F(TestWorldTest, TheBoxCheatSpawnsArmedBoxesThroughTheEditorRecord) {
    useOwnContent();
    writeContentFile("prefab.json", R"({
        "Explody Box": {
            "Component: Transform": {"position": {"x": 0.0, "y": 0.0}, "size": {"x": 80.0, "y": 80.0}},
            "Component: BaseInfo": {"name": "Explody Box", "tag": "DEFAULT", "group": -1, "active": true},
            "Component: NativeScriptComponent": {"Scripts": [{"DestroyOnTimerScript": {}}]}
        }
    })");
    getSceneManager()->editor->playerPrefabs.clear();  // the players are made here
    ASSERT_TRUE(loadPrefabs(getSceneManager()->editor.get()));
    playerAt("Player1", {0.0f, 0.0f});
    playerAt("Player2", {300.0f, 300.0f});
    // Set directly, without a scene switch; the test expects the cheat to act in the Game scene.
    getSceneManager()->currentScene = "Game";

    // Both modifiers stay held while C is tapped, so the frame sees Ctrl+Shift+C.
    holdKey(GLFW_KEY_LEFT_CONTROL);
    holdKey(GLFW_KEY_LEFT_SHIFT);
    tapKey(GLFW_KEY_C);
    runFrame(kWorldStep);

    std::vector<Vector2D> boxes;
    // Positions are collected in the order GetEntitiesWith returns them, and the comparison below
    // depends on that order.
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo, Transform>()) {
        if (ecs.GetComponent<BaseInfo>(id)->name != "Explody Box") continue;
        boxes.push_back(ecs.GetComponent<Transform>(id)->position);
        auto* fuse = script<DestroyOnTimerScript>(id, "DestroyOnTimerScript");
        ASSERT_NE(fuse, nullptr);
        EXPECT_TRUE(fuse->armed);
    }
    // A 150-unit grid over the players' box, short of its far edges.
    const std::vector<Vector2D> grid = {{0, 0}, {0, 150}, {150, 0}, {150, 150}};
    // With the players at (0, 0) and (300, 300), the grid steps are 0 and 150, and 300 is left out
    // as the far edge.
    EXPECT_EQ(boxes, grid);
}

TEST_F(TestWorldTest, OptionsAreWrittenIntoTheTestsOwnSaveFolder) {
    const std::string path = optionsFilePath();
    EXPECT_EQ(path, saveFolder + "bin/content/options.txt");
    ASSERT_TRUE(writeOptionsFile(path, OptionValues{}));
    EXPECT_TRUE(std::filesystem::exists(saveFolder + "bin/content/options.txt"));
    // The folder saves would go to beside the test program; rfind(beside, 0) != 0 means the
    // options path does not start with it.
    const std::string beside = saveFolderFor(programPath(), nullptr, nullptr);
    EXPECT_NE(path.rfind(beside, 0), 0u) << "beside the test program: " << beside;
}

TEST_F(TestWorldTest, ACloseRequestEndsTheFrameBeforeTheClock) {
    runFrame(kWorldStep);
    const double measured = clock.lastTime();
    // The full Alt+F4 press and release go through the real key callback, as a keyboard would send
    // them.
    keyEvent(GLFW_KEY_LEFT_ALT, GLFW_PRESS);
    keyEvent(GLFW_KEY_F4, GLFW_PRESS, GLFW_MOD_ALT);
    keyEvent(GLFW_KEY_F4, GLFW_RELEASE, GLFW_MOD_ALT);
    keyEvent(GLFW_KEY_LEFT_ALT, GLFW_RELEASE);
    EXPECT_TRUE(getWindow().closeRequested);
    // The frame ends at once, so the clock's last measured time stays where the first frame left
    // it.
    EXPECT_FALSE(runFrame(kWorldStep));
    EXPECT_EQ(clock.lastTime(), measured);
}

TEST_F(TestWorldTest, StandardOutputIsCaptured) {
    captureStdout();
    // The lookup appends PREFAB to the name and prints the miss on standard output.
    EXPECT_EQ(getSceneManager()->editor->findPrefab("Nothing"), 0u);
    EXPECT_EQ(takeStdout(), "NO PREFAB OF NAME 'NothingPREFAB' FOUND\n");
}

using TestWorldDeathTest = TestWorldTest;

TEST_F(TestWorldDeathTest, ReachingForTheEngineFailsLoudly) {
    // The threadsafe style runs the death test in a freshly started copy of the test program, so
    // the fork does not meet the world's already running state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(getEngine(), "test world");
}

}  // namespace

// A long headless run of each shipped level with the repository's content:
// two or four fake pads driven by seeded random input, random eliminations,
// ten rounds of 1,200 fixed steps, each round a fresh level start through the
// scene manager. Players stand on something, never leave the level's box, no
// prefab is missing, the music keeps its channel across the reloads and every
// round starts with the same number of live entities.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/scene_manager.h"
#include "app/window.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "app/init_ecs.h"
#include "app/service_wiring.h"
#include "editor/editor.h"
#include "game/level_start.h"
#include "game/pickup_scripts.h"
#include "game/player_controller.h"
#include "game/register_scripts.h"
#include "input/input_fixture.h"
#include "input/key_state.h"
#include "input/player_slots.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_registry.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kRounds = 10;
constexpr int kStepsPerRound = 1200;
// The level's box: the camera's home view at the no-player zoom.
constexpr float kMinX = -702.0f, kMaxX = 4222.0f, kMinY = 1100.0f, kMaxY = 4000.0f;

// Explosions seen by BlastWitness scripts, which record who exploded.
std::vector<unsigned> blastsSeen;
struct BlastWitness : ScriptableEntity {
    void onExplosion(unsigned exploder) override { blastsSeen.push_back(exploder); }
};

// Collects standard output while it lives, also when an assertion ends the
// test early.
struct StdoutCapture {
    explicit StdoutCapture(std::string& into) : text(into) { testing::internal::CaptureStdout(); }
    ~StdoutCapture() {
        text = testing::internal::GetCapturedStdout();
        // Failures inside the capture print their reports into it.
        if (::testing::Test::HasFailure()) std::cout << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }
    std::string& text;
};

struct SmokeCase {
    const char* level;
    int pads;
};

// The repository's content in a world run in the engine's frame order, with
// the scene manager starting levels as the game does.
class LevelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            registerEcsComponents(ecs);
            registerGameScripts();
            registerEcsSystems(getRenderer());
            ecs.RegisterScript<BlastWitness>("BlastWitness");
            registered = true;
        }
        emptyStore();
        std::srand(20261214);
        const std::vector<std::string> order = batchOrder("./bin/content/textures/texturebatch.json");
        auto& names = getRenderer().textureIDs;
        names.clear();
        for (size_t i = 0; i < order.size(); ++i) names[order[i]] = static_cast<uint32_t>(i);
        audio = std::make_unique<AudioManager>(&assets, SoundOutput::Silent);
        audioManager = audio.get();
        assets.setDefaultMaker(ASSET_SOUND, makeDefaultSound);
        assets.setTextureLookup([](const std::string& name) { return getRenderer().getTextureID(name); });
        assets.loadBatch(ASSET_SOUND, "bin/content/audio/audiobatch.json");
        assets.loadBatch(ASSET_PARTICLEPROPS, "bin/content/particles/particlebatch.json");
        setParticleAssetLibrary(&assets);
        setGamePhysicsWorld(&physics);
        getWindow() = Window{};
        for (int i = 0; i < maxPlayerSlots; ++i) playerJoystick[i] = joystickPlayer[i] = -1;
        freePlayerSlots.clear();
        setGamepadSource(&pads);
        setRequiredInputDevices(4);

        editor = std::make_shared<Editor>(static_cast<Engine*>(nullptr), &getRenderer());
        ASSERT_TRUE(loadPrefabs(editor.get()));
        SceneManager& scenes = *getSceneManager();
        scenes.editor = editor;
        scenes.currentScene.clear();
        scenes.requestedScene.clear();
        scenes.menuMusicChannel = -1;
        scenes.hooks = SceneHooks{};
        wireSceneManager(scenes, editor);
        scenes.hooks.startLevel = [&scenes] { startLevel(scenes, 99); };
    }

    void TearDown() override {
        emptyStore();
        SceneManager& scenes = *getSceneManager();
        scenes.hooks = SceneHooks{};
        scenes.editor.reset();
        scenes.currentScene.clear();
        setGamepadSource(nullptr);
        setGamePhysicsWorld(nullptr);
        setParticleAssetLibrary(nullptr);
        audioManager = nullptr;
        audio.reset();
        getRenderer().textureIDs.clear();
    }

    static void emptyStore() {
        for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
        ecs.groups.clear();
        ecs.prefabEntities.clear();
    }

    // One frame of one fixed step in the engine's order.
    void frame() {
        ecs.RunSystems(255, kStep);
        pollGamepads();
        advanceInputStep(true);
        physics.update(kStep);
        RunFixedUpdate(kStep);
        mergeInputSteps();
        ecs.RunSystems(0, kStep);
        ecs.RunSystems(1, kStep);
        getRenderer().clearFrame();
        getRenderer().textQueue.clear();
        ecs.flushDestroyQueue();
        getSceneManager()->update();
        clearInputPresses();
    }

    void plugPads(int count) {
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

    int liveEntities() const {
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

    FakeGamepads pads;
    AssetLibrary assets;
    std::unique_ptr<AudioManager> audio;
    std::shared_ptr<Editor> editor;
    PhysicsWorld physics;
};

class LevelSmoke : public LevelWorld, public ::testing::WithParamInterface<SmokeCase> {};

TEST_P(LevelSmoke, TenRoundsOfRandomPlayKeepPlayersInsideAndRoundsAlike) {
    const SmokeCase c = GetParam();
    plugPads(c.pads);
    std::mt19937 random(1234u + static_cast<unsigned>(c.pads));
    SceneManager& scenes = *getSceneManager();
    std::vector<int> startCounts;
    std::vector<int> musicChannels;
    std::string output;
    {
        StdoutCapture capture(output);
        for (int round = 0; round < kRounds; ++round) {
            scenes.requestLevel(c.level);
            frame();   // the level start happens at the end of this frame
            frame();   // the spawners bring the players in
            ASSERT_EQ(scenes.currentScene, "Game");
            startCounts.push_back(liveEntities());
            musicChannels.push_back(scenes.menuMusicChannel);
            const std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
            ASSERT_EQ(static_cast<int>(players.size()), std::max(c.pads, 2)) << "round " << round;
            std::map<unsigned, bool> stood;
            for (int step = 0; step < kStepsPerRound; ++step) {
                randomInput(random, c.pads);
                if (step % 300 == 299) {
                    const std::vector<unsigned> living = ecs.GetEntitiesWith<PlayerController>();
                    scenes.eliminatePlayer(static_cast<int>(living[random() % living.size()]));
                }
                frame();
                for (unsigned p : ecs.GetEntitiesWith<PlayerController>()) {
                    const Vector2D at = ecs.GetComponent<Transform>(p)->position;
                    ASSERT_TRUE(at.x > kMinX && at.x < kMaxX && at.y > kMinY && at.y < kMaxY)
                        << "round " << round << " step " << step << ": player " << p << " at " << at.x << ", " << at.y;
                    stood[p] = stood[p] || standing(p);
                }
                if (scenes.currentScene != "Game" || scenes.levelName != c.level) break;
            }
            for (unsigned p : players) EXPECT_TRUE(stood[p]) << "round " << round << ": player " << p << " never stood";
        }
    }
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
    frame();
    frame();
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
    frame();  // the fuse starts
    auto* fuse = dynamic_cast<DestroyOnTimerScript*>(
        ecs.GetComponent<NativeScriptComponent>(box)->getScript("DestroyOnTimerScript"));
    ASSERT_NE(fuse, nullptr);
    fuse->onDamage(NO_ENTITY);

    scenes.requestLevel("MistyMountains");
    frame();  // the reload: the box goes with the level and explodes
    EXPECT_FALSE(ecs.isLive(box));
    EXPECT_FALSE(ecs.isLive(witness));
    EXPECT_EQ(blastsSeen, std::vector<unsigned>{box});
    frame();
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

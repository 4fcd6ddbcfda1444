// The game under the editor, through the engine's frame steps: while the
// editor is shown nothing of the game moves, starts or sounds; a level put in
// the store by the editor's Load stays as its file holds it until the editor
// is hidden, and then starts as a level started from the level select; a
// started match is never saved over its level.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <filesystem>
#include <map>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/spawner_scripts.h"
#include "game/test_world.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "support/test_files.h"

namespace {

constexpr double kEditorFrame = 1.0 / 60.0;

// What can move or count in the game: every live entity's placement and
// velocity, the round's clocks, the camera and the particles alive.
struct GameState {
    std::map<unsigned, std::vector<float>> bodies;
    float roundTimer = 0.0f;
    float endTimer = 0.0f;
    std::vector<float> camera;
    size_t liveParticles = 0;

    bool operator==(const GameState& other) const {
        return bodies == other.bodies && roundTimer == other.roundTimer && endTimer == other.endTimer &&
               camera == other.camera && liveParticles == other.liveParticles;
    }
};

class EditorStillTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(loadPrefabs(editor.get()));
        switchScene(SceneManager::startSceneName);  // makes the persistent round manager
        runFrames(2, kEditorFrame);
    }

    static GameState state() {
        GameState s;
        for (unsigned id : ecs.getAllEntities()) {
            std::vector<float>& v = s.bodies[id];
            if (const Transform* t = ecs.GetComponent<Transform>(id))
                v.insert(v.end(), {t->position.x, t->position.y, t->size.x, t->size.y, t->rotation});
            if (const RigidBody* b = ecs.GetComponent<RigidBody>(id))
                v.insert(v.end(), {b->velocity.x, b->velocity.y, b->angularVelocity});
            if (const ParticleEmitter* p = ecs.GetComponent<ParticleEmitter>(id))
                for (const Particle& particle : p->particles) s.liveParticles += particle.active ? 1 : 0;
        }
        for (unsigned id : ecs.GetEntitiesWithScript<RoundManager>()) {
            auto* round = dynamic_cast<RoundManager*>(
                ecs.GetComponent<NativeScriptComponent>(id)->getScript("RoundManager"));
            if (round) {
                s.roundTimer = round->roundTimer;
                s.endTimer = round->endTimer;
            }
        }
        for (unsigned id : ecs.GetEntitiesWithScript<CameraController>()) {
            auto* camera = dynamic_cast<CameraController*>(
                ecs.GetComponent<NativeScriptComponent>(id)->getScript("CameraController"));
            if (camera && camera->camera)
                s.camera = {camera->camera->position.x, camera->camera->position.y, camera->camera->zoom};
        }
        return s;
    }

    // Live entities that play (prefab templates left out).
    static std::vector<unsigned> players() {
        std::vector<unsigned> found;
        for (unsigned id : ecs.getAllEntities()) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            if (info && !isPrefabName(info->name) && ecs.GetComponent<PlayerController>(id)) found.push_back(id);
        }
        return found;
    }
    static std::set<std::string> playerNames() {
        std::set<std::string> names;
        for (unsigned id : players()) names.insert(ecs.GetComponent<BaseInfo>(id)->name);
        return names;
    }
    // Spawners that bring in a player.
    static int playerSpawners() {
        int count = 0;
        for (unsigned id : ecs.GetEntitiesWithScript<SpawnerScript>()) {
            auto* spawner = dynamic_cast<SpawnerScript*>(
                ecs.GetComponent<NativeScriptComponent>(id)->getScript("SpawnerScript"));
            count += spawner && spawner->spawnPlayer ? 1 : 0;
        }
        return count;
    }
    void startFromLevelSelect(const std::string& level) {
        SceneManager& scenes = *getSceneManager();
        scenes.requestLevel(level);
        scenes.update();
    }
};

TEST_F(EditorStillTest, WhileTheEditorIsShownNothingMovesAndHiddenTheGameGoesOn) {
    startFromLevelSelect("ZeroHourTower");
    runFrames(90, kEditorFrame);  // players fall, the round intro runs
    ASSERT_FALSE(players().empty());

    editorVisible = true;
    const GameState before = state();
    const size_t soundsBefore = plays.size();
    const size_t entitiesBefore = ecs.getAllEntities().size();
    tapKey(GLFW_KEY_ESCAPE);  // would pause the game
    runFrames(120, kEditorFrame);
    EXPECT_TRUE(state() == before) << "the game moved while the editor was shown";
    EXPECT_EQ(plays.size(), soundsBefore);
    EXPECT_EQ(ecs.getAllEntities().size(), entitiesBefore);
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_GT(getRenderer().spriteCount, 0) << "nothing is drawn";

    editorVisible = false;
    runFrames(30, kEditorFrame);
    const GameState after = state();
    EXPECT_GT(after.roundTimer, before.roundTimer);
    EXPECT_FALSE(after.bodies == before.bodies);
}

TEST_F(EditorStillTest, LoadedLevelWaitsAsAuthoredThenStartsAsFromTheLevelSelect) {
    startFromLevelSelect("ZeroHourTower");
    const std::set<std::string> fromLevelSelect = playerNames();
    runFrames(2, kEditorFrame);
    const std::set<std::string> spawnedFromLevelSelect = playerNames();
    const int spawnersFromLevelSelect = playerSpawners();
    const int playerCount = getSceneManager()->playerCount;
    ASSERT_EQ(spawnedFromLevelSelect.size(), (size_t)playerCount);
    EXPECT_TRUE(fromLevelSelect.empty());

    switchScene("Menu");
    runFrames(2, kEditorFrame);
    editorVisible = true;
    editor->loadSceneFile("ZeroHourTower.json");
    runFrames(30, kEditorFrame);
    EXPECT_EQ(playerSpawners(), 4) << "the level start ran while the editor was shown";
    EXPECT_TRUE(players().empty());
    EXPECT_EQ(editor->pendingLevel(), "ZeroHourTower");
    EXPECT_EQ(editor->statusLine(), "Loaded ZeroHourTower.json");

    editorVisible = false;
    runFrames(2, kEditorFrame);
    EXPECT_EQ(playerNames(), spawnedFromLevelSelect);
    EXPECT_EQ(playerSpawners(), spawnersFromLevelSelect);
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_EQ(getSceneManager()->levelName, "ZeroHourTower");
    EXPECT_TRUE(editor->pendingLevel().empty());
    const unsigned round = ecs.GetEntitiesWithScript<RoundManager>().empty()
                               ? NO_ENTITY
                               : ecs.GetEntitiesWithScript<RoundManager>().front();
    ASSERT_NE(round, NO_ENTITY);
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(round)->active);
}

TEST_F(EditorStillTest, AStartedMatchIsNotSavedOverItsLevel) {
    const std::string level = support::readFile("bin/content/ZeroHourTower.json");
    const std::string prefabs = support::readFile("bin/content/prefab.json");
    useOwnContent();
    writeContentFile("ZeroHourTower.json", level);
    writeContentFile("prefab.json", prefabs);
    editorVisible = true;
    editor->loadSceneFile("ZeroHourTower.json");
    editorVisible = false;
    runFrames(2, kEditorFrame);
    ASSERT_FALSE(players().empty());

    editorVisible = true;
    captureStdout();
    editor->quickSave();
    const std::string printed = takeStdout();
    EXPECT_EQ(support::readFile("bin/content/ZeroHourTower.json"), level);
    EXPECT_NE(editor->statusLine().find("started match"), std::string::npos) << editor->statusLine();
    EXPECT_NE(editor->statusLine().find("Load"), std::string::npos) << editor->statusLine();
    EXPECT_NE(printed.find(editor->statusLine()), std::string::npos);
}

// A designer's session with the game's frames running under the editor:
// every shipped scene loaded and saved with Ctrl+S stays byte for byte what
// it was, and one moved platform is the only value that changes in its level.
TEST_F(EditorStillTest, LoadAndCtrlSUnderRunningFramesWriteOnlyTheDesignersEdit) {
    std::map<std::string, std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator("bin/content"))
        if (entry.path().extension() == ".json") shipped[entry.path().filename().string()] = support::readFile(entry.path().string());
    ASSERT_GT(shipped.size(), 10u);
    useOwnContent();
    for (const auto& [name, text] : shipped) writeContentFile(name, text);

    editorVisible = true;
    for (const auto& [name, text] : shipped) {
        if (name == "prefab.json") continue;
        editor->loadSceneFile(name);
        runFrames(30, kEditorFrame);
        editor->quickSave();
        EXPECT_TRUE(support::readFile("bin/content/" + name) == text) << name << " changed by Load and Ctrl+S";
    }

    editor->loadSceneFile("ZeroHourTower.json");
    runFrames(10, kEditorFrame);
    const unsigned platform = entityNamed("TowerF1W");
    ASSERT_NE(platform, NO_ENTITY);
    ecs.GetComponent<Transform>(platform)->position.x += 64.0f;
    runFrames(10, kEditorFrame);
    editor->quickSave();
    rapidjson::Document original, saved;
    original.Parse(shipped["ZeroHourTower.json"].c_str());
    const std::string text = support::readFile("bin/content/ZeroHourTower.json");
    saved.Parse(text.c_str());
    ASSERT_FALSE(original.HasParseError() || saved.HasParseError());
    int differing = 0;
    for (const auto& member : original.GetObject()) {
        auto other = saved.FindMember(member.name);
        differing += other == saved.MemberEnd() || other->value != member.value ? 1 : 0;
    }
    EXPECT_EQ(saved.MemberCount(), original.MemberCount());
    EXPECT_EQ(differing, 1);
    rapidjson::Value& moved = saved["TowerF1W"]["Component: Transform"]["position"];
    const rapidjson::Value& was = original["TowerF1W"]["Component: Transform"]["position"];
    EXPECT_EQ(moved["x"].GetDouble(), was["x"].GetDouble() + 64.0);
    moved["x"] = was["x"].GetDouble();
    EXPECT_TRUE(saved == original) << "more than the platform's x changed";
}

}  // namespace

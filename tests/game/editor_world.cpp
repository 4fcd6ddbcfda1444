// The editor world's readings of the game, its level starts and its content.
#include "game/editor_world.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <array>
#include <filesystem>
#include <set>

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "game/spawner_scripts.h"
#include "physics/rigid_body.h"
#include "input/input_state.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"
#include "support/test_files.h"

// Erases only the comma after the first closing brace that ends a line (found at the brace, erased
// one past it), so two members of the level's object run together and the text no longer parses as
// JSON.
std::string withoutFirstMemberComma(const std::string& level) {
    std::string text = level;
    text.erase(text.find("},\n") + 1, 1);
    return text;
}

// Keeps the first 30000 characters; a shorter level comes back whole, since substr stops at the
// end of the text.
std::string cutAt30000(const std::string& level) { return level.substr(0, 30000); }

// The prefab template ids go into a set so each entity is tested in logarithmic time; entities
// keep the store's order, and any without a BaseInfo, tagged PERSISTONSCENECHANGE or among the
// templates is dropped.
std::vector<unsigned> madeOfTheFile() {
    const std::set<unsigned> templates(ecs.prefabEntities.begin(), ecs.prefabEntities.end());
    std::vector<unsigned> made;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && info->tag != PERSISTONSCENECHANGE && !templates.count(id)) made.push_back(id);
    }
    return made;
}

std::string withHandEditSlips(const std::string& zeroHourTower) {
    rapidjson::Document level;
    level.Parse(zeroHourTower.c_str());
    // A text that does not parse to an object comes back untouched, with no slip applied.
    if (!level.IsObject()) return zeroHourTower;
    level["LampWest"]["Component: BaseInfo"]["spawned"].SetInt(-1);
    level["LampEast"]["Component: BaseInfo"].RemoveMember("name");
    level["TowerFacade"]["Component: Texture"]["textureID"].SetString("NoSuchTexture");
    level["EastBeyond"].SetString("oops");
    // Renaming the member's key in place keeps its value, so the component's data stays but sits
    // under the misspelt name.
    level["NeonWest"].FindMember("Component: Animation")->name.SetString("Component: Animaton");
    level["ClockFace"]["Component: Transform"].FindMember("rotation")->name.SetString("rotaton");
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    level.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void EditorWorld::SetUp() {
    TestWorld::SetUp();
    ASSERT_TRUE(loadPrefabs(editor.get()));
    switchScene(SceneManager::startSceneName);  // makes the persistent round manager
    runFrames(2, kEditorFrame);
}

// Every live entity gets an entry in bodies even without a Transform or RigidBody, so an entity
// appearing or vanishing changes the state; a Transform adds five floats and a RigidBody three
// more. With several round managers or cameras, the last one found overwrites the earlier values,
// and a controller with no camera leaves camera empty.
GameState EditorWorld::state() {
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

EditorScene EditorWorld::scene() const {
    return {ecs.getAllEntities(), state(), editor->sceneFile, editor->pendingScene(),
            getSceneManager()->currentScene, editor->undoHistory.size()};
}

// An entity counts when it has a BaseInfo whose name is not a prefab's and a PlayerController; the
// result follows the store's order.
std::vector<unsigned> EditorWorld::players() {
    std::vector<unsigned> found;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && !isPrefabName(info->name) && ecs.GetComponent<PlayerController>(id)) found.push_back(id);
    }
    return found;
}

// A set, so players sharing a name show once.
std::set<std::string> EditorWorld::playerNames() {
    std::set<std::string> names;
    for (unsigned id : players()) names.insert(ecs.GetComponent<BaseInfo>(id)->name);
    return names;
}

// Slots come in the store's order and repeat if two spawners name the same one; spawners that
// bring no player are skipped.
std::vector<int> EditorWorld::playerSpawnerSlots() {
    std::vector<int> slots;
    for (unsigned id : ecs.GetEntitiesWithScript<SpawnerScript>()) {
        auto* spawner = dynamic_cast<SpawnerScript*>(
            ecs.GetComponent<NativeScriptComponent>(id)->getScript("SpawnerScript"));
        if (spawner && spawner->spawnPlayer) slots.push_back(spawner->playerIndex);
    }
    return slots;
}

RoundManager* EditorWorld::rounds() {
    const std::vector<unsigned> found = ecs.GetEntitiesWithScript<RoundManager>();
    return found.empty() ? nullptr : script<RoundManager>(found.front(), "RoundManager");
}

void EditorWorld::loadThenHide(const std::string& file) {
    // The Load runs with the editor shown, for its call and two frames, then the game runs two
    // more frames with the editor hidden.
    editorVisible = true;
    editor->loadSceneFile(file);
    runFrames(2, kEditorFrame);
    editorVisible = false;
    runFrames(2, kEditorFrame);
}

void EditorWorld::startFromLevelSelect(const std::string& level) {
    SceneManager& scenes = *getSceneManager();
    scenes.requestLevel(level);
    // Calling update right after the request performs the level switch now, without running a
    // frame.
    scenes.update();
}

int EditorWorld::runUntilFight() {
    int frames = 0;
    // Stops at 600 frames, ten seconds at 60 per second; a round that never frees the players
    // returns 600.
    for (; frames < 10 * 60 && !getWindow().fightStarted; ++frames) runFrame(kEditorFrame);
    return frames;
}

NewMatchSeen EditorWorld::playToFight() {
    NewMatchSeen seen;
    // The round manager is looked up once, before the loop; with none, the loop never runs and
    // framesToFight stays -1.
    const std::vector<unsigned> round = ecs.GetEntitiesWithScript<RoundManager>();
    // The last match left "fight" on: the first hidden frame starts the round.
    for (int frames = 1; frames <= 10 * 60 && !round.empty(); ++frames) {
        runFrame(kEditorFrame);
        const TextComponent* text = ecs.GetComponent<TextComponent>(round.front());
        // A text is recorded only when it differs from the last one recorded, so each change of
        // the centre text appears once.
        if (text && (seen.texts.empty() || seen.texts.back() != text->text)) seen.texts.push_back(text->text);
        if (!getWindow().fightStarted) continue;
        seen.framesToFight = frames;
        break;
    }
    // Positions are taken once the loop ends, whether or not the fight started; a player counts as
    // moved if it is still live and more than 10 units further right after the 30 frames with D
    // held.
    std::map<unsigned, float> xs;
    for (unsigned id : players()) xs[id] = ecs.GetComponent<Transform>(id)->position.x;
    holdKey(GLFW_KEY_D);
    runFrames(30, kEditorFrame);
    releaseKey(GLFW_KEY_D);
    for (const auto& [id, x] : xs)
        seen.moved = seen.moved || (ecs.isLive(id) && ecs.GetComponent<Transform>(id)->position.x > x + 10.0f);
    return seen;
}

void EditorWorld::expectFightInTime(const NewMatchSeen& seen, const std::string& where) {
    EXPECT_GT(seen.framesToFight, 0) << where << "\"FIGHT!\" never came; the round showed " << seen.texts.size()
                                     << " texts";
    // At 1/60 s a frame, 5.2 s allows 312 frames; a framesToFight of -1 fails only the first
    // check.
    EXPECT_LE(seen.framesToFight * kEditorFrame, 5.2) << where << "\"FIGHT!\" came late";
    EXPECT_TRUE(seen.moved) << where << "no player moved on D after \"FIGHT!\"";
}

Vector2D EditorWorld::onView(Vector2D at) {
    // The rows are read as a 4x4 matrix applied to (x, y, 0, 1), so translation comes from
    // elements 3 and 7; an identity view returns the point unchanged.
    const std::array<float, 16>& view = getRenderer().viewRows;  // what the picture is drawn with
    return {view[0] * at.x + view[1] * at.y + view[3], view[4] * at.x + view[5] * at.y + view[7]};
}

void EditorWorld::pickAt(Vector2D at) { pickOnScreen(onView(at)); }

void EditorWorld::pickOnScreen(Vector2D at) {
    // Turns units from the centre with y up into window coordinates with y down on a 1280 by 720
    // picture, e.g. (0, 0) becomes (640, 360); the button is held only around the pick call.
    moveMouse(at.x + 640.0f, 360.0f - at.y);
    mouseButtonStates[0].pressed = true;
    editor->pickEntityUnderMouse();
    mouseButtonStates[0].pressed = false;
}

void EditorWorld::developerKey(int key) {
    // Both modifiers are down before the tap and stay down through the frame that reads it, then
    // come up in reverse order.
    holdKey(GLFW_KEY_LEFT_CONTROL);
    holdKey(GLFW_KEY_LEFT_SHIFT);
    tapKey(key);
    runFrame(kEditorFrame);
    releaseKey(GLFW_KEY_LEFT_SHIFT);
    releaseKey(GLFW_KEY_LEFT_CONTROL);
}

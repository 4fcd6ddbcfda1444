// Level start: level table, spawn shuffle, presence flags, player count,
// removal of absent players' spawners and the round start. Gamepads are asked
// through the gamepad source, so tests can connect pads of their own.
#include "game/level_start.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "game/scene_manager.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "game/round_manager.h"
#include "game/level_spawners.h"
#include "game/script_lookup.h"
#include "game/spawner_scripts.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/player_slots.h"

const LevelInfo kLevelTable[kLevelCount] = {
    {"MistyMountains", "MistyMountains.json", "hillsTheme"},
    {"ZeroHourTower", "ZeroHourTower.json", "cityTheme"},
    {"PinwheelPyramid", "PinwheelPyramid.json", "desertTheme"},
};

namespace {
std::string levelFileLacks(const rapidjson::Value& scene) { return spawnerSlotsLack(fileSpawnerSlots(scene)); }
std::string levelStoreLacks() { return spawnerSlotsLack(storeSpawnerSlots()); }
const WholeSceneLook kPlayerSpawnerLook{levelFileLacks, levelStoreLacks};
}  // namespace

const std::vector<ScenePart> kLevelParts = {{"SpawnerScript", false, &kPlayerSpawnerLook},
                                            {"CameraController"}};

namespace {

// A level the editor loaded from a file of no level of the table is named by
// that file.
bool namesSceneFile(const std::string& levelName) {
    const std::string suffix = ".json";
    return levelName.size() > suffix.size() &&
           levelName.compare(levelName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void shuffleSpawnPoints(const std::vector<unsigned>& spawners, uint32_t seed) {
    std::vector<unsigned> placed;
    std::vector<Vector2D> points;
    for (unsigned id : spawners) {
        if (Transform* t = ecs.GetComponent<Transform>(id)) {
            placed.push_back(id);
            points.push_back(t->position);
        }
    }
    std::mt19937 generator(seed != 0 ? seed : std::random_device{}());
    std::shuffle(points.begin(), points.end(), generator);
    for (size_t k = 0; k < placed.size(); ++k)
        ecs.GetComponent<Transform>(placed[k])->position = points[k];
}

int connectedGamepads() {
    int count = 0;
    for (int id = 0; id < joystickCount; ++id) count += getGamepadSource().isGamepad(id) ? 1 : 0;
    return count;
}

void startRound(int players) {
    RoundManager* round = findRoundManager();
    if (!round) return;
    round->playerCount = players;
    round->startRound();
}

// The part of a level start that follows the load: spawn points shuffled,
// players counted, absent players' spawners removed, the round started.
void beginMatch(SceneManager& scenes, uint32_t seed) {
    const std::vector<unsigned> spawners = playerSpawners();
    shuffleSpawnPoints(spawners, seed);

    std::array<bool, kPlayerSlots> present{};
    for (int k = 0; k < kPlayerSlots; ++k) present[k] = playerJoystick[k] != -1;
    int count = connectedGamepads();
    for (int k = 0; k < kPlayerSlots && count < 2; ++k) {
        if (!present[k]) {
            present[k] = true;
            ++count;
        }
    }
    scenes.playerCount = matchPlayerCount(count);
    setRequiredInputDevices(scenes.playerCount);

    for (unsigned id : spawners) {
        SpawnerScript* spawner = scriptOf<SpawnerScript>(id, "SpawnerScript");
        const int slot = spawner ? spawner->playerIndex : -1;
        if (slot < 0 || slot >= kPlayerSlots || !present[slot]) ecs.destroyQueue.push_back(id);
    }
    ecs.flushDestroyQueue();
    startRound(scenes.playerCount);
}
}  // namespace

const char* levelOfFile(const std::string& file) {
    for (const LevelInfo& level : kLevelTable)
        if (file == level.file) return level.name;
    return nullptr;
}

void startLoadedScene(SceneManager& scenes, const std::string& file, uint32_t seed) {
    scenes.clearStashes();
    if (playerSpawners().empty()) {
        scenes.enterScene(sceneOfFile(file));
        return;
    }
    const char* level = levelOfFile(file);
    scenes.levelName = level ? level : file;
    if (level) switchMusic(findLevel(level)->music, scenes.menuMusicChannel, 0.5f);
    // A loaded level is a new match, whatever the round manager kept of the
    // last one (a finished round's clock would skip the intro that frees
    // the players).
    if (RoundManager* round = findRoundManager()) round->resetMatch();
    beginMatch(scenes, seed);
    scenes.enterScene("Game");
}

std::string loadedSceneLacks(const std::string& file) {
    return storeLacks(playerSpawners().empty() ? screenPartsOf(file) : kLevelParts);
}

std::string sceneFileLacks(const std::string& file, const rapidjson::Value& scene) {
    const bool level = levelOfFile(file) || !fileSpawnerSlots(scene).empty();
    return sceneLacks(scene, level ? kLevelParts : screenPartsOf(file));
}

const LevelInfo* findLevel(const std::string& levelName) {
    for (const LevelInfo& level : kLevelTable)
        if (levelName == level.name) return &level;
    return nullptr;
}

int matchPlayerCount(int gamepads) { return std::clamp(gamepads, 2, kPlayerSlots); }

bool startLevel(SceneManager& scenes, uint32_t seed) {
    if (const LevelInfo* level = findLevel(scenes.levelName)) {
        if (!scenes.fullSwitch(level->file, kLevelParts)) return false;
        switchMusic(level->music, scenes.menuMusicChannel, 0.5f);
    } else if (namesSceneFile(scenes.levelName) && !scenes.fullSwitch(scenes.levelName, kLevelParts)) {
        return false;
    }
    beginMatch(scenes, seed);
    return true;
}

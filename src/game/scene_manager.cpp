// The decision table of scene requests, the full switch, and the overlay
// procedures with their stashes.
#include "game/scene_manager.h"

#include <unordered_set>

#include "game/options.h"
#include "audio/audio_component.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "input/bindings.h"
#include "game/confirm_dialog_scripts.h"
#include "game/options_script.h"
#include "game/pause_button_manager.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/screen_scripts.h"

const char* const SceneManager::startSceneName =
    "thestartupsplashsceneisrequestedunderthisnameandnootherone";
const char* const SceneManager::startSceneFile = "SplashScreen.json";

namespace {

// The files of the full switches, by the scene name each is shown under.
struct SceneFile {
    const char* scene;
    const char* file;
};
const SceneFile kSceneFiles[] = {
    {SceneManager::startSceneName, SceneManager::startSceneFile},
    {"Menu", "men2.json"},
    {"LevelSelect", "levelSelectScene.json"},
    {"Credits", "credits.json"},
    {"Endgame", "endgameScene.json"},
    {"Controls", "controls.json"},
    {"Options", "options.json"},
    {"Quit", "quitScene.json"},
    {"MenuConfirm", "menuConfirm.json"},
    {"ForfeitConfirm", "forfeitConfirm.json"},
};
const char* const kPauseFile = "WIPmenu.json";

const char* fileOf(const std::string& scene) {
    for (const SceneFile& entry : kSceneFiles)
        if (scene == entry.scene) return entry.file;
    return "";
}

void startMenuMusic(int& channel) {
    if (!audioManager) return;
    auto playing = audioManager->channels.find(channel);
    if (playing != audioManager->channels.end()) playing->second.channel.stop();
    channel = audioManager->play("BrimbleMusic", musicGroup, true, 1.0f, 0.5f, false,
                                 Vector2D(0.0f, 0.0f), 500.0f);
}

}  // namespace

SceneHooks defaultSceneHooks() {
    SceneHooks hooks;
    hooks.setMasterVolume = [](float volume) {
        if (audioManager) audioManager->masterVolume = volume;
    };
    hooks.pauseActive = [](int slot) { return isActionActive(slot, Pause); };
    hooks.applyOptions = loadOptionsFile;
    hooks.startMenuMusic = startMenuMusic;
    return hooks;
}

namespace {
// A looping sound belongs to the scene of its entity: one still going when
// the entity is unloaded would otherwise play, and stay tracked, for good.
void stopLoopingSounds(unsigned entity) {
    const Audio* audio = ecs.GetComponent<Audio>(entity);
    if (!audio || !audioManager) return;
    for (const Sound& sound : audio->Sounds) {
        if (!sound.isLooping) continue;
        auto it = audioManager->channels.find(sound.channelId);
        if (it != audioManager->channels.end()) it->second.channel.stop();
    }
}
}  // namespace

void unloadScene() {
    for (unsigned id : ecs.getAllEntities()) {
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || info->tag == PERSISTONSCENECHANGE) continue;
        stopLoopingSounds(id);
        ecs.destroyQueue.push_back(id);
    }
    ecs.prefabEntities.clear();
}

void SceneManager::setOwners(std::shared_ptr<AssetLibrary> library,
                             std::shared_ptr<EditorRecord> owner) {
    assetLibrary = std::move(library);
    editor = std::move(owner);
}

void SceneManager::requestLevel(std::string level) {
    requestedScene = "Game";
    levelName = std::move(level);
}

void SceneManager::update() {
    if (requestedScene.empty()) return;
    if (hooks.clearUndoHistory) hooks.clearUndoHistory();
    const std::string requested = requestedScene;
    if (dispatch(requested)) enterScene(requested);
    requestedScene.clear();
}

void SceneManager::enterScene(const std::string& scene) {
    previousScene = currentScene;
    currentScene = scene;
    std::vector<unsigned> rounds = ecs.GetEntitiesWithScript<RoundManager>();
    if (!rounds.empty()) {
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(rounds.front())) info->active = currentScene == "Game";
    }
    if (hooks.setMasterVolume) hooks.setMasterVolume(currentScene == "Pause" ? 0.3f : 1.0f);
}

std::string sceneOfFile(const std::string& file) {
    for (const SceneFile& entry : kSceneFiles)
        if (file == entry.file) return entry.scene;
    return file;
}

bool SceneManager::dispatch(const std::string& requested) {
    const bool fromPause = currentScene == "Pause";
    if (requested == "Game") {
        if (fromPause || currentScene == "ForfeitConfirm") resumeGame();
        else if (hooks.startLevel) hooks.startLevel();
    } else if (requested == startSceneName) {
        startSceneLoaded = fullSwitch(startSceneFile);
    } else if (requested == "Menu") {
        menuLoad();
    } else if (requested == "Endgame" || requested == "LevelSelect" || requested == "Credits") {
        fullSwitch(fileOf(requested));
    } else if (requested == "Pause") {
        if (currentScene == "Game") pauseGame();
        else if (stashOf("Pause").empty()) loadFile(kPauseFile);
        else closeOverlay();
    } else if (requested == "Controls") {
        if (fromPause) openOverlay<ControlsScript>(fileOf(requested), "ControlsScript");
        else fullSwitch(fileOf(requested));
    } else if (requested == "Options") {
        if (fromPause) openOverlay<OptionsScript>(fileOf(requested), "OptionsScript");
        else fullSwitch(fileOf(requested));
    } else if (requested == "Quit") {
        if (fromPause) openOverlay<QuitButtonManager>(fileOf(requested), "QuitButtonManager");
        else fullSwitch(fileOf(requested));
    } else if (requested == "MenuConfirm") {
        if (fromPause) openOverlay<MenuConfirmManager>(fileOf(requested), "MenuConfirmManager");
        else fullSwitch(fileOf(requested));
    } else if (requested == "ForfeitConfirm") {
        if (fromPause) openOverlay<ForfeitConfirmManager>(fileOf(requested), "ForfeitConfirmManager");
        else fullSwitch(fileOf(requested));
    } else {
        return false;
    }
    return true;
}

bool SceneManager::loadFile(const std::string& file) {
    return !hooks.loadScene || hooks.loadScene(file, editor);
}

bool SceneManager::fullSwitch(const std::string& file) {
    unloadScene();
    ecs.flushDestroyQueue();
    if (hooks.editorSceneChange) hooks.editorSceneChange();
    return loadFile(file);
}

void SceneManager::menuLoad() {
    if (hooks.applyOptions) hooks.applyOptions();
    fullSwitch(fileOf("Menu"));
    if (hooks.startMenuMusic) hooks.startMenuMusic(menuMusicChannel);
}

void SceneManager::stashScene(const std::string& scene) {
    std::vector<StashedEntity>& stash = stashOf(scene);
    stash.clear();
    for (unsigned id : ecs.getAllEntities()) {
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || info->tag == PERSISTONSCENECHANGE) continue;
        stash.push_back({id, info->active});
        info->active = false;
    }
}

void SceneManager::pauseGame() {
    // Ascending-id order of the players matches the player slots.
    std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
    for (size_t i = 0; i < players.size(); ++i) {
        bool paused = hooks.pauseActive && hooks.pauseActive(static_cast<int>(i));
        if (PlayerController* pc = ecs.GetComponent<PlayerController>(players[i]))
            pc->pausePressed = paused;
    }
    stashScene("Game");
    loadFile(kPauseFile);
}

template <class OverlayScript>
void SceneManager::openOverlay(const std::string& file, const char* scriptName) {
    int owner = -1;
    for (unsigned id : ecs.GetEntitiesWithScript<PauseButtonManager>()) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        auto* pause = scripts ? dynamic_cast<PauseButtonManager*>(scripts->getScript("PauseButtonManager"))
                              : nullptr;
        if (pause) owner = pause->ownerJoystick;
    }
    stashScene("Pause");
    loadFile(file);
    for (unsigned id : ecs.GetEntitiesWithScript<OverlayScript>()) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        auto* overlay = scripts ? dynamic_cast<OverlayScript*>(scripts->getScript(scriptName)) : nullptr;
        if (overlay) overlay->ownerJoystick = owner;
    }
}

namespace {

std::unordered_set<unsigned> idsOf(const std::vector<StashedEntity>& stash,
                                   std::unordered_set<unsigned> into = {}) {
    for (const StashedEntity& s : stash) into.insert(s.entity);
    return into;
}

// Every non-persistent entity with a BaseInfo that is not in `kept`.
std::vector<unsigned> entitiesOutside(const std::unordered_set<unsigned>& kept) {
    std::vector<unsigned> result;
    for (unsigned id : ecs.getAllEntities()) {
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && info->tag != PERSISTONSCENECHANGE && !kept.count(id)) result.push_back(id);
    }
    return result;
}

void restore(const std::vector<StashedEntity>& stash) {
    for (const StashedEntity& s : stash) {
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(s.entity)) info->active = s.wasActive;
    }
}

}  // namespace

void SceneManager::closeOverlay() {
    // Everything outside the stashes belongs to the overlay (or was made while
    // it was open). It is gathered in a list of its own, never in a stash, so
    // a "Pause" request while "Pause" itself is shown cannot queue the
    // stashed game.
    std::unordered_set<unsigned> stashed;
    for (const auto& entry : stashes) stashed = idsOf(entry.second, std::move(stashed));
    for (unsigned id : entitiesOutside(stashed)) ecs.destroyQueue.push_back(id);
    // Destroyed now, not with the next frame's queue: drawn once more, the
    // closed screen would show over the one it gives back.
    ecs.flushDestroyQueue();
    restore(stashOf("Pause"));
}

void SceneManager::resumeGame() {
    for (unsigned id : entitiesOutside(idsOf(stashOf("Game")))) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();  // the pause screens are not drawn over the resumed game
    restore(stashOf("Game"));
    clearStashes();
    if (forfeitingPlayer != -1) forfeit(static_cast<unsigned>(forfeitingPlayer));
    forfeitingPlayer = -1;
}

void SceneManager::eliminatePlayer(int entity) {
    forfeitingPlayer = entity;
    if (forfeitingPlayer != -1) forfeit(static_cast<unsigned>(forfeitingPlayer));
    forfeitingPlayer = -1;
}

void SceneManager::forfeit(unsigned entity) {
    if (PlayerController* pc = ecs.GetComponent<PlayerController>(entity)) {
        pc->health = 1;
        pc->invincibilityTimer = 0.0f;
    }
    ecs.callScripts(entity, [entity](ScriptableEntity& script) { script.onDamage(entity); });
}

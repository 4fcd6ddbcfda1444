// The decision table of scene requests, the full switch, and the overlay
// procedures with their stashes.
#include "game/scene_manager.h"

#include <iostream>
#include <unordered_set>

#include "game/options.h"
#include "audio/audio_component.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "input/bindings.h"
#include "game/confirm_dialog_scripts.h"
#include "game/endgame_manager.h"
#include "game/level_select_script.h"
#include "game/menu_scripts.h"
#include "game/options_script.h"
#include "game/pause_button_manager.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/screen_notice.h"
#include "game/screen_scripts.h"
#include "reflection/scene_loader.h"

// Requests are matched against this name only in dispatch, which does a full switch to
// startSceneFile and stores the result in startSceneLoaded; sceneOfFile maps that file back to
// this name.
const char* const SceneManager::startSceneName =
    "thestartupsplashsceneisrequestedunderthisnameandnootherone";
const char* const SceneManager::startSceneFile = "SplashScreen.json";
const char* const SceneManager::menuSceneFile = "men2.json";

namespace {

// The files of the full switches, by the scene name each is shown under,
// and what each must hold: the script that runs the screen, with the
// entities it finds by name. The start scene also brings the round's script,
// on the persistent entity every match uses.
struct SceneFile {
    // The name a request uses and the name sceneOfFile returns for the file.
    const char* scene;
    // What fullSwitch reads, unloads the current scene for, and adds.
    const char* file;
    // Checked by readFile through read.lacks before anything is unloaded, so a file missing a part
    // leaves the current scene untouched.
    std::vector<ScenePart> parts;
};
// Every lookup scans this table in order and takes the first match. "Game" and "Pause" have no
// entry: "Game" is started through hooks.startLevel, and the pause file is handled on its own.
const SceneFile kSceneFiles[] = {
    {SceneManager::startSceneName, SceneManager::startSceneFile,
     {{"SplashScreenScript"}, {"RoundManager", true}}},
    {"Menu", SceneManager::menuSceneFile, {screenScript("MenuButtonManager", kMenuButtons)}},
    {"LevelSelect", "levelSelectScene.json", {screenScript("LevelSelectScript", kLevelSelectEntities)}},
    {"Credits", "credits.json", {{"CreditsScript"}}},
    {"Endgame", "endgameScene.json", {screenScript("EndgameManager", kEndgameEntities)}},
    {"Controls", "controls.json", {{"ControlsScript"}}},
    {"Options", "options.json", {screenScript("OptionsScript", kOptionsEntities)}},
    {"Quit", "quitScene.json", {{"QuitButtonManager"}}},
    {"MenuConfirm", "menuConfirm.json", {{"MenuConfirmManager"}}},
    {"ForfeitConfirm", "forfeitConfirm.json", {{"ForfeitConfirmManager"}}},
};
// Kept out of kSceneFiles, so sceneOfFile returns this file name unchanged. screenPartsOf and
// screenFiles add it by hand.
const char* const kPauseFile = "WIPmenu.json";
const std::vector<ScenePart> kPauseParts = {{"PauseButtonManager"}};
const std::vector<ScenePart> kNoParts;

// Returns an empty name for any scene without an entry, such as "Game" or "Pause".
const char* fileOf(const std::string& scene) {
    for (const SceneFile& entry : kSceneFiles)
        if (scene == entry.scene) return entry.file;
    return "";
}

// Stops the channel the previous menu music played on, if the audio manager still tracks it, so a
// return to the menu does not start a second loop. The new channel id is written back through the
// reference into the manager's menuMusicChannel.
void startMenuMusic(int& channel) {
    if (!audioManager) return;
    auto playing = audioManager->channels.find(channel);
    if (playing != audioManager->channels.end()) playing->second.channel.stop();
    channel = audioManager->play("BrimbleMusic", musicGroup, true, 1.0f, 0.5f, false,
                                 Vector2D(0.0f, 0.0f), 500.0f);
}

}  // namespace

// Fills five hooks. The others stay as SceneHooks leaves them, and every call site tests a hook
// before calling it; for example, readFile succeeds without reading anything when readScene is
// empty.
SceneHooks defaultSceneHooks() {
    SceneHooks hooks;
    hooks.setMasterVolume = [](float volume) {
        if (audioManager) audioManager->masterVolume = volume;
    };
    hooks.pauseActive = [](int slot) { return isActionActive(slot, Pause); };
    hooks.applyOptions = loadOptionsFile;
    hooks.startMenuMusic = startMenuMusic;
    hooks.showNotice = showNotice;
    return hooks;
}

namespace {
// A looping sound belongs to the scene of its entity: one still going when
// the entity is unloaded would otherwise play, and stay tracked, for good.
void stopLoopingSounds(unsigned entity) {
    // Only looping sounds are stopped, since one-shots end on their own. Channel ids the audio
    // manager no longer tracks are skipped.
    const Audio* audio = ecs.GetComponent<Audio>(entity);
    if (!audio || !audioManager) return;
    for (const Sound& sound : audio->Sounds) {
        if (!sound.isLooping) continue;
        auto it = audioManager->channels.find(sound.channelId);
        if (it != audioManager->channels.end()) it->second.channel.stop();
    }
}
}  // namespace

// Only queues entities for destruction; fullSwitch flushes the queue right after. Prefab templates
// are neither queued nor kept. Entities without a BaseInfo or tagged persistent survive and are
// passed to noteUnloadKept.
void unloadScene() {
    const std::unordered_set<unsigned> templates(ecs.prefabEntities.begin(), ecs.prefabEntities.end());
    std::vector<unsigned> kept;
    for (unsigned id : ecs.getAllEntities()) {
        if (templates.count(id)) continue;
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || info->tag == PERSISTONSCENECHANGE) {
            kept.push_back(id);
            continue;
        }
        stopLoopingSounds(id);
        ecs.destroyQueue.push_back(id);
    }
    noteUnloadKept(kept);
}

// Both owners are shared. The editor record is handed to every readScene call.
void SceneManager::setOwners(std::shared_ptr<AssetLibrary> library,
                             std::shared_ptr<EditorRecord> owner) {
    assetLibrary = std::move(library);
    editor = std::move(owner);
}

// Nothing loads here. The next update sends "Game" to dispatch, which resumes a paused game or
// calls hooks.startLevel.
void SceneManager::requestLevel(std::string level) {
    requestedScene = "Game";
    levelName = std::move(level);
}

// Handles at most one request per call. The request is copied because the field is cleared at the
// end, which also drops any request made while it was being handled. The failure text is cleared
// first so only this request's failure counts. An unknown name fails with no text, and then
// nothing is told.
void SceneManager::update() {
    if (requestedScene.empty()) return;
    if (hooks.clearUndoHistory) hooks.clearUndoHistory();
    const std::string requested = requestedScene;
    failure.clear();
    if (dispatch(requested)) {
        enterScene(requested);
        // Forgets the last message, so the same failure after a success is printed again.
        lastTold.clear();
    } else if (!failure.empty()) {
        recover(requested);
    }
    requestedScene.clear();
}

// Example: in "Game", a failed request for "Game" or "Endgame" triggers a menu load. If that also
// fails, the game stays on screen and only the failure text is told.
void SceneManager::recover(const std::string& requested) {
    std::string text = failure;
    // The round that asked for the next round or the end screen is over:
    // left on screen, it would end again and again and never be played.
    const bool roundOver = currentScene == "Game" && requested != "Pause" && requested != "Menu";
    // "Pause" and "Menu" are left out. A failed pause leaves a playable round, and a failed "Menu"
    // would only repeat the same load.
    if (roundOver && menuLoad()) {
        enterScene("Menu");
        text += "; back to the main menu";
    }
    tell(text);
}

// Console output skips a repeat of the last message, but the notice hook is called every time.
void SceneManager::tell(const std::string& text) {
    if (text != lastTold) std::cout << text << std::endl;
    lastTold = text;
    if (hooks.showNotice) hooks.showNotice(text);
}

// Only the first round-manager entity is switched, and it is active only in "Game", so its updates
// run only there. Master volume drops to 0.3 in "Pause" and is back at 1 everywhere else.
void SceneManager::enterScene(const std::string& scene) {
    previousScene = currentScene;
    currentScene = scene;
    std::vector<unsigned> rounds = ecs.GetEntitiesWithScript<RoundManager>();
    if (!rounds.empty()) {
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(rounds.front())) info->active = currentScene == "Game";
    }
    if (hooks.setMasterVolume) hooks.setMasterVolume(currentScene == "Pause" ? 0.3f : 1.0f);
}

// A file without an entry comes back unchanged, for example the pause file.
std::string sceneOfFile(const std::string& file) {
    for (const SceneFile& entry : kSceneFiles)
        if (file == entry.file) return entry.scene;
    return file;
}

// Returns references to static tables; an unknown file gets the empty list, so readFile checks no
// parts for it.
const std::vector<ScenePart>& screenPartsOf(const std::string& file) {
    if (file == kPauseFile) return kPauseParts;
    for (const SceneFile& entry : kSceneFiles)
        if (file == entry.file) return entry.parts;
    return kNoParts;
}

// Table order, with the pause file last.
std::vector<std::string> screenFiles() {
    std::vector<std::string> files;
    for (const SceneFile& entry : kSceneFiles) files.push_back(entry.file);
    files.push_back(kPauseFile);
    return files;
}

// True means the scene changed and update records the request as the current scene. Some paths
// return true without loading anything: resuming, closing an overlay, and "Game" with no
// startLevel hook, which falls through to the final return.
bool SceneManager::dispatch(const std::string& requested) {
    const bool fromPause = currentScene == "Pause";
    if (requested == "Game") {
        // From "Pause" or "ForfeitConfirm", "Game" restores the stashed round instead of starting
        // a new level.
        if (fromPause || currentScene == "ForfeitConfirm") resumeGame();
        else if (hooks.startLevel) return hooks.startLevel();
    } else if (requested == startSceneName) {
        startSceneLoaded = fullSwitch(startSceneFile);
        return startSceneLoaded;
    } else if (requested == "Menu") {
        return menuLoad();
    } else if (requested == "Endgame" || requested == "LevelSelect" || requested == "Credits") {
        return fullSwitch(fileOf(requested));
    } else if (requested == "Pause") {
        // From "Game" the round is stashed under the pause screen. If a "Pause" stash exists, an
        // overlay is open and is closed. Otherwise the pause file is added on top, with no stash.
        if (currentScene == "Game") return pauseGame();
        if (!stashOf("Pause").empty()) closeOverlay();
        else return loadFile(kPauseFile);
    } else if (requested == "Controls") {
        // Over the pause screen these screens open as overlays; anywhere else they replace the
        // scene.
        if (fromPause) return openOverlay<ControlsScript>(fileOf(requested), "ControlsScript");
        return fullSwitch(fileOf(requested));
    } else if (requested == "Options") {
        if (fromPause) return openOverlay<OptionsScript>(fileOf(requested), "OptionsScript");
        return fullSwitch(fileOf(requested));
    } else if (requested == "Quit") {
        if (fromPause) return openOverlay<QuitButtonManager>(fileOf(requested), "QuitButtonManager");
        return fullSwitch(fileOf(requested));
    } else if (requested == "MenuConfirm") {
        if (fromPause) return openOverlay<MenuConfirmManager>(fileOf(requested), "MenuConfirmManager");
        return fullSwitch(fileOf(requested));
    } else if (requested == "ForfeitConfirm") {
        if (fromPause) return openOverlay<ForfeitConfirmManager>(fileOf(requested), "ForfeitConfirmManager");
        return fullSwitch(fileOf(requested));
    } else {
        return false;
    }
    return true;
}

// Checks the file against its own screen parts.
bool SceneManager::readFile(const std::string& file, SceneRead& read) {
    return readFile(file, screenPartsOf(file), read);
}

// Reads without touching the entities; read.add applies the read later, so a failure changes
// nothing. The failure text is the file name followed by the problem or the missing part. With no
// readScene hook it succeeds and leaves read empty.
bool SceneManager::readFile(const std::string& file, const std::vector<ScenePart>& parts, SceneRead& read) {
    if (!hooks.readScene) return true;
    read = hooks.readScene(file, editor);
    if (!read.problem.empty()) {
        failure = file + " " + read.problem;
        return false;
    }
    for (const ScenePart& part : parts) {
        const std::string lacking = read.lacks ? read.lacks(part) : "";
        if (!lacking.empty()) {
            failure = file + " " + lacking;
            return false;
        }
    }
    return true;
}

// Adds on top of the current scene without unloading it.
bool SceneManager::loadFile(const std::string& file) {
    SceneRead read;
    if (!readFile(file, read)) return false;
    if (read.add) read.add();
    return true;
}

bool SceneManager::fullSwitch(const std::string& file) { return fullSwitch(file, screenPartsOf(file)); }

// Reads and checks first, then unloads and flushes. A bad file therefore keeps the old scene, and
// the old entities are gone before the editor is told and the new ones are added.
bool SceneManager::fullSwitch(const std::string& file, const std::vector<ScenePart>& parts) {
    SceneRead read;
    if (!readFile(file, parts, read)) return false;
    unloadScene();
    ecs.flushDestroyQueue();
    if (hooks.editorSceneChange) hooks.editorSceneChange();
    if (read.add) read.add();
    return true;
}

// Options are applied before the switch; music starts only when the menu loaded.
bool SceneManager::menuLoad() {
    if (hooks.applyOptions) hooks.applyOptions();
    if (!fullSwitch(fileOf("Menu"))) return false;
    if (hooks.startMenuMusic) hooks.startMenuMusic(menuMusicChannel);
    return true;
}

// The stash is cleared first, so stashing the same scene again replaces it. Each entity's active
// flag is saved and then cleared, so an already inactive entity is saved as inactive. Persistent
// entities and those without a BaseInfo are left alone.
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

// Slot i is the i-th player in ascending id order. pausePressed takes whether that slot's Pause
// action is active now, or false without the hook. The pause entities are added after the stash,
// so they are not in it.
bool SceneManager::pauseGame() {
    SceneRead read;
    if (!readFile(kPauseFile, read)) return false;
    // Ascending-id order of the players matches the player slots.
    std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
    for (size_t i = 0; i < players.size(); ++i) {
        bool paused = hooks.pauseActive && hooks.pauseActive(static_cast<int>(i));
        if (PlayerController* pc = ecs.GetComponent<PlayerController>(players[i]))
            pc->pausePressed = paused;
    }
    stashScene("Game");
    if (read.add) read.add();
    return true;
}

// The file is read before stashing, so a failed read leaves the pause screen as it was. The owner
// joystick of the last PauseButtonManager found (-1 if there is none) is given to every new
// overlay script of the type, which exists only after read.add.
template <class OverlayScript>
bool SceneManager::openOverlay(const std::string& file, const char* scriptName) {
    SceneRead read;
    if (!readFile(file, read)) return false;
    int owner = -1;
    for (unsigned id : ecs.GetEntitiesWithScript<PauseButtonManager>()) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        auto* pause = scripts ? dynamic_cast<PauseButtonManager*>(scripts->getScript("PauseButtonManager"))
                              : nullptr;
        if (pause) owner = pause->ownerJoystick;
    }
    stashScene("Pause");
    if (read.add) read.add();
    for (unsigned id : ecs.GetEntitiesWithScript<OverlayScript>()) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        auto* overlay = scripts ? dynamic_cast<OverlayScript*>(scripts->getScript(scriptName)) : nullptr;
        if (overlay) overlay->ownerJoystick = owner;
    }
    return true;
}

namespace {

// Takes the set by value and returns it, so closeOverlay can fold every stash into one set by
// moving it through.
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

// Entities that no longer exist are skipped.
void restore(const std::vector<StashedEntity>& stash) {
    for (const StashedEntity& s : stash) {
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(s.entity)) info->active = s.wasActive;
    }
}

}  // namespace

// Both stashes are kept. The game entities also sit in the "Pause" stash, saved as inactive, so
// restoring it reactivates only the pause screen.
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

// Everything outside the "Game" stash is destroyed, including every pause and overlay entity. The
// stashes are cleared only after the restore. A pending forfeit is applied once the round is
// active again.
void SceneManager::resumeGame() {
    for (unsigned id : entitiesOutside(idsOf(stashOf("Game")))) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();  // the pause screens are not drawn over the resumed game
    restore(stashOf("Game"));
    clearStashes();
    if (forfeitingPlayer != -1) forfeit(static_cast<unsigned>(forfeitingPlayer));
    forfeitingPlayer = -1;
}

// -1 means no player, and the forfeit is applied at once rather than waiting for a resume.
void SceneManager::eliminatePlayer(int entity) {
    forfeitingPlayer = entity;
    if (forfeitingPlayer != -1) forfeit(static_cast<unsigned>(forfeitingPlayer));
    forfeitingPlayer = -1;
}

// Health is set to 1 and invincibility cleared. Then every script on the entity gets onDamage with
// the entity itself as the source; what follows is up to those scripts.
void SceneManager::forfeit(unsigned entity) {
    if (PlayerController* pc = ecs.GetComponent<PlayerController>(entity)) {
        pc->health = 1;
        pc->invincibilityTimer = 0.0f;
    }
    ecs.callScripts(entity, [entity](ScriptableEntity& script) { script.onDamage(entity); });
}

// The scene manager: the one object that changes what the game shows. Anyone
// may request a scene by name at any point of a frame; `update`, run once at
// the end of the frame after the destroy queue is flushed, carries out the
// last request. A switch is full (every non-persistent entity destroyed and a
// scene file loaded), an overlay (the scene below deactivated and remembered
// in a stash) or a restore (the overlay's entities queued for destruction and
// the stashed entities given back their former active state). Persistent
// entities are never stashed, queued or restored.
//
// A switch reads and parses the file it shows before it changes anything:
// when the file does not load, or lacks the script that runs its screen or an
// entity that script looks up by name (a level: one player spawner per slot;
// scene_parts.h), the scene shown goes on as it was
// (an overlay refused leaves the scene under it as it was) and the player is
// told why on screen and in the log. Only a round that has ended (the next
// round or the end screen asked for) cannot go on: the main menu comes.
// The prefab templates are no part of a scene: a full switch leaves them to
// the editor's reload, which replaces them only from a prefab file that
// serves.
//
// Everything a switch reaches outside the entity store goes through `hooks`,
// which the engine points at the real services and tests at their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game_state.h"
#include "game/scene_parts.h"

class AssetLibrary;
class EditorRecord;

// One entity hidden under an overlay and its active flag at that moment.
struct StashedEntity {
    unsigned entity = 0;
    bool wasActive = false;
};

// A scene file read and parsed, its entities not yet in the world.
struct SceneRead {
    // What is wrong with the file, following its name ("is not valid JSON
    // (Invalid value at offset 5)"); empty when it loads.
    std::string problem;
    // Adds the file's entities on top of the world and records the file in
    // the editor.
    std::function<void()> add;
    // What keeps the file from holding a part, as told after its name
    // ("holds no entity with the script CreditsScript"); empty when it holds it. No hook: the file
    // is not looked into.
    std::function<std::string(const ScenePart& part)> lacks;
};

// The services a switch uses. An empty hook is skipped.
struct SceneHooks {
    // Reads and parses a scene file without touching the world.
    std::function<SceneRead(const std::string& file, std::shared_ptr<EditorRecord> editor)> readScene;
    std::function<void()> clearUndoHistory;
    // The editor's reaction to a full switch: selection cleared, prefab
    // templates loaded again unless it says to skip that (a prefab file that
    // cannot replace them leaves them as they are).
    std::function<void()> editorSceneChange;
    std::function<void(float volume)> setMasterVolume;
    // Whether the Pause action of a player slot is active.
    std::function<bool(int slot)> pauseActive;
    // Reads the options file and applies it (first step of the menu load).
    std::function<void()> applyOptions;
    // Restarts the menu music after the menu load: stops the music channel
    // when it still plays and stores the new channel in it.
    std::function<void(int& musicChannel)> startMenuMusic;
    // The level start of a "Game" request that does not resume a pause;
    // false when the level's file did not load (nothing changed then).
    std::function<bool()> startLevel;
    // Shows one line to the player over the scene for a few seconds.
    std::function<void(const std::string& text)> showNotice;
};

// The real services: the audio manager's master volume and menu music, the
// Pause action of the input tables, the options file, the screen notice.
// Hooks whose service does not exist yet stay empty.
SceneHooks defaultSceneHooks();

class SceneManager {
public:
    std::unordered_map<std::string, std::vector<StashedEntity>> stashes;
    int playerCount = 0;
    int forfeitCandidate = 0;
    std::shared_ptr<AssetLibrary> assetLibrary;
    std::shared_ptr<EditorRecord> editor;
    std::string previousScene;
    std::string requestedScene;
    std::string currentScene;
    // A level of the level table, or the scene file of a level the editor
    // loaded from a file of its own (level_start.h).
    std::string levelName;
    int forfeitingPlayer = -1;
    int menuMusicChannel = -1;
    SceneHooks hooks = defaultSceneHooks();

    // The name under which the start-up asks for the splash scene; no scene
    // file, script or other request uses it.
    static const char* const startSceneName;
    // The start scene's file, and whether the last request of startSceneName
    // loaded it (the program cannot go on without it).
    static const char* const startSceneFile;
    bool startSceneLoaded = false;
    // The main menu's file: where a failed switch out of a finished round
    // goes, so the program cannot go on without it either.
    static const char* const menuSceneFile;

    void setOwners(std::shared_ptr<AssetLibrary> library, std::shared_ptr<EditorRecord> owner);

    void requestScene(std::string name) { requestedScene = std::move(name); }
    void requestLevel(std::string level);
    void requestPreviousScene() { requestedScene = previousScene; }

    // Carries out the pending request, if any.
    void update();
    // Records a switch to `scene` carried out outside `update` (the editor's
    // Load), as `update` records its own: the previous and current scene,
    // the round script's entity active only in "Game", the master volume.
    void enterScene(const std::string& scene);

    std::vector<StashedEntity>& stashOf(const std::string& scene) { return stashes[scene]; }
    void clearStashes() { stashes.clear(); }

    // Eliminates the player as a confirmed forfeit does; -1 does nothing.
    // A pending forfeit is gone afterwards.
    void eliminatePlayer(int entity);

    // A full switch: read the file, then unload, flush, tell the editor and
    // add the file's entities. False, with nothing changed, when the file
    // does not load or lacks one of `parts` (by default its screen's,
    // screenPartsOf); the request being carried out then fails with it.
    bool fullSwitch(const std::string& file);
    bool fullSwitch(const std::string& file, const std::vector<ScenePart>& parts);

private:
    // Why the request being carried out failed (a file that does not load);
    // empty while it has not.
    std::string failure;
    // The last failure told, so that a request repeated every frame is
    // logged once; cleared by a switch that is carried out.
    std::string lastTold;

    // Acts on the request by the decision table; false when the name is
    // dropped or the request failed.
    bool dispatch(const std::string& requested);
    // After a failed request: the main menu when a round that has ended
    // cannot go on, and the player told why.
    void recover(const std::string& requested);
    void tell(const std::string& text);
    bool menuLoad();
    void stashScene(const std::string& scene);
    bool pauseGame();
    template <class OverlayScript>
    bool openOverlay(const std::string& file, const char* scriptName);
    void closeOverlay();
    void resumeGame();
    void forfeit(unsigned entity);
    // Reads the file; false, with the failure noted, when it does not load
    // or lacks one of `parts` (by default its screen's, screenPartsOf).
    bool readFile(const std::string& file, SceneRead& read);
    bool readFile(const std::string& file, const std::vector<ScenePart>& parts, SceneRead& read);
    bool loadFile(const std::string& file);
};

// The scene a file is shown as: the name under which the decision table
// makes a full switch to it ("men2.json" is "Menu", "SplashScreen.json" the
// start scene's name), else the file name itself, which no request names.
std::string sceneOfFile(const std::string& file);
// What the file of a screen (a scene of the decision table or the pause menu)
// must hold: the script that runs the screen (the start scene's also the
// round's); nothing for any other file.
const std::vector<ScenePart>& screenPartsOf(const std::string& file);
// The file of every screen screenPartsOf names parts for, in the decision
// table's order, the pause menu's last.
std::vector<std::string> screenFiles();

// getSceneManager() is declared with the rest of the game folder's state.

// Stops the looping sounds of every non-persistent entity and queues it for
// destruction, but for the prefab templates: they belong to the prefab file,
// not to a scene, and stay until a prefab load replaces them, so a prefab
// file damaged meanwhile cannot leave the game without them. Flushes nothing.
// What it keeps besides the templates is noted as outliving scene changes
// (noteUnloadKept): no scene's, whatever its Type becomes.
void unloadScene();

// The editor: the one `Editor` object that the engine makes and the scene
// manager shares. It extends the editor record (reflection/editor_record.h:
// scene file name, prefab templates and lookup, "Spawn from Spawners") with
// the undo history and the state of the editor's windows.
//
// The GUI frame is split in two: `update` tests the window's focus and runs the
// back ends' frames around `runFrame`, which holds everything the editor does
// in a frame (hot keys, picking, menus, windows, gizmo) and needs only a GUI
// context, so tests drive it headless by writing the GUI's input themselves.
#pragma once

#include "editor/undo_command.h"
#include "editor/unsaved_edits.h"
#include "editor/window_layout.h"
#include "reflection/editor_record.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <rttr/type>

class Engine;
class OpenGLRenderer;
struct SaveOptions;
struct SceneRefusal;
struct GLFWwindow;

class Editor : public EditorRecord {
public:
    Editor(Engine& engine, OpenGLRenderer* renderer);
    // Without an engine (tests and tools): `engine` stays null.
    Editor(Engine* engine, OpenGLRenderer* renderer);

    // GUI start-up: context, the layout read from its file (layout_file.h),
    // style, back ends, font, default scene file name, and the logic graph's
    // default nodes.
    void init(GLFWwindow* window);
    // Writes the layout file (when the editor was ever shown) and ends the
    // back ends and the GUI context.
    void shutdown();
    // One GUI frame over the finished picture, when the window has focus;
    // then the layout file is written when the GUI asks for it.
    void update();
    // Everything of one editor frame between the back ends' frames: the font
    // size, the hot keys and picking on the previous frame's input, then
    // NewFrame, the menus and windows, the gizmo, and Render. Needs a GUI
    // context only; the layout file is left to `update`.
    void runFrame();

    // Scene switch: drop the selection, reload the prefabs unless
    // skipPrefabReload is set.
    void onSceneChange();
    // Loads the prefab file again unless skipPrefabReload is set, as a
    // scene switch, Load and the "Prefabs" window do. A file that does not
    // load or lacks the player prefabs leaves the templates as they are, and
    // the player is told why on screen and in the log: once for each problem,
    // not at every switch; a load that succeeds forgets it. The line told
    // ("prefab.json is not valid JSON (...); the prefabs loaded before are
    // kept"), or "" when nothing was.
    std::string reloadPrefabs();

    // ---- hot keys and picking (editor.cpp) ----------------------------------
    // "Select On Click": a click selects the topmost drawn entity under the
    // cursor, the click mapped through the view the gizmo is drawn with
    // (mouseInEditorView); clicks again at the same spot go down through the
    // others. A sprite is hit within its Transform, a text within the box its
    // line is drawn in (measured with `renderer`'s fonts; screen text on the
    // screen). It runs last in the GUI frame and takes only a click the frame
    // left: none that began over a window or a menu, with a popup open or on
    // a gizmo handle, however short the click (one event poll may bring the
    // cursor, the press and the release together).
    void pickEntityUnderMouse();
    // Ctrl+S: writes the scene the way "Save" does, without the save pass and
    // without asking; a refusal or failure is printed on standard error and
    // shown in the status line.
    void quickSave();
    // File > "Save", or "Save Everything" with `includeSpawned`: the
    // scripts' save pass, then the scene over its file; false when refused
    // or not written. The popup's line and the status line say which; a
    // file written that the game will refuse (a screen lacking what runs it,
    // a level without a player spawner per slot: sceneFileLacks) is said so
    // after "Saved <path>", with the reason.
    bool saveScene(bool includeSpawned);
    // What File > "Save as" did with a typed name.
    enum class SaveAs { Written, NotWritten, Exists };
    // "Save as" `name` (as typed, without ".json"; spaces before and after
    // it are dropped, so " zz " writes zz.json): a refused name, an
    // existence check the file system cannot answer and a refused or failed
    // save write nothing and are told on the status line; a file of that
    // name is written over only with `overwrite` (Exists, nothing written,
    // otherwise). The copy written becomes the scene's file.
    SaveAs saveSceneAs(const std::string& typed, bool overwrite);
    // The store holds a started level: players spawned, or the level start
    // ran since the scene was loaded.
    bool matchStarted() const;
    // The scene the game has started in the store (the start scene, a scene
    // switch, a level start, an overlay, a Loaded scene once the editor was
    // hidden); "" while the store holds a file as Load put it, or what the
    // editor built with no scene started.
    std::string runningScene() const;

    // ---- property inspector and undo (inspector.cpp, undo.cpp) --------------
    void drawPropertiesWindow();
    void drawComponent(const std::string& name, unsigned entity);
    void drawProperty(const rttr::property& property, rttr::instance instance, const std::string& prefix);
    // Appends a command, dropping the oldest beyond undoCapacity.
    void pushUndo(UndoCommand command);
    // Ctrl+Z: replays the newest command that still resolves.
    void undo();

    // ---- physics shortcuts (shortcuts.cpp) -----------------------------------
    void makeStaticBody(int entity);
    void makeDynamicBody(int entity);

    // ---- panels (entity_list.cpp, file_menu.cpp, settings.cpp, browsers.cpp)
    void drawEntitiesPanel();
    // Appends the entity (or its whole group) to the prefab file as it
    // stands, spawned or not; an existing name asks first, and "OK" puts the
    // new definition in the old one's place. A name holding "PREFAB" is
    // refused before any question (prefabNameRefusal), on the status line.
    void saveAsPrefab(int entity);
    void drawFileMenu();
    // Load: the scene file `name` of the content folder replaces the scene,
    // as the file holds it, and waits for the game to run again to start.
    // Parts that cannot be read are left out, counted in the status line and
    // named in the log; the prefabs are loaded again (reloadPrefabs), and a
    // prefab file that cannot replace them is told in the status line too.
    // False, with nothing changed and the reason in the status line, when
    // the file cannot be read or holds no JSON object.
    bool loadSceneFile(const std::string& name);
    // Runs every frame the editor is hidden, before the game's start pass:
    // the store stops holding a file as Load put it, and the scene Load put
    // there starts as what it is (startLoadedScene).
    void updateWhileHidden();
    // The scene file Load put in the store that has not started yet ("" none).
    const std::string& pendingScene() const { return sceneToStart; }
    // Asked when Ctrl+Shift+J would hide the editor. While the store holds a
    // scene Load put there that the switch would refuse (a level that cannot
    // serve a match: its player spawners, its game camera; a screen without
    // the one entity running its script or an entity that script finds by
    // name: loadedSceneLacks): false at every press, the status line naming
    // the file and what it lacks. While the
    // store holds a scene as Load put it, with edits no save has written
    // (unsaved_edits.h) and no warning given for them as they stand: false,
    // the status line naming the file and the save that keeps them, or what
    // must change before any save does (howToKeepEdits), so the editor
    // stays; the next press then hides. Otherwise true: a scene the
    // game runs, or a store no save would write (players in it), hides at
    // once, since hiding costs nothing a save could still keep.
    bool readyToHide();
    void drawSettings();
    void drawPrefabsWindow();
    void drawTextureBrowser();
    void drawSpriteSheetBrowser();
    // The line the File menu's popups show about the last save: why it was
    // refused, or whether the file was written.
    const std::string& fileMenuNotice() const { return fileMenuMessage; }
    // The line at the right of the main menu bar: the last file action
    // ("Saved <file>", "Loaded <file>" with how many parts could not be read
    // when there were any, or a refusal or failure and why).
    const std::string& statusLine() const { return statusMessage; }

    int selectedEntity = -1;
    std::vector<unsigned> spriteSheetFrames;
    bool deleteRequested = false;
    bool prefabsChanged = true;
    int particleCount = 0;
    bool showNodeEditor = false;
    bool showSettings = false;
    bool confirmPrefabOverwrite = false;
    int explodingBoxChance = 50;
    bool showSpriteSheetViewer = false;
    Engine* engine = nullptr;
    OpenGLRenderer* renderer = nullptr;
    std::deque<UndoCommand> undoHistory;
    int undoCapacity = 100;
    bool selectOnClick = false;
    int fontSize = 18;
    int appliedFontSize = 18;
    uint32_t levelSeed = 0;  // shuffle seed of a loaded level's start; 0 draws one

private:
    // "Font Size" as the GUI's font scale (fontSize / 18), when it changed.
    void applyFontSize();
    void runHotKeys();
    void drawFrame();
    void runCloneChord();
    // Ctrl+D and "Create Copy": a copy of the entity, unless the rule on
    // persistent entities refuses it (persistent_entities.h), which the
    // status line then says.
    void copyEntity(unsigned entity);
    // Delete, "Delete Entity" and "Delete Group": the entity queued for
    // destruction, unless the same rule refuses it, which the status line
    // then says.
    void deleteEntity(unsigned entity);
    void drawMainMenuBar();
    void drawToolWindow();
    void applyDeleteRequest();
    void drawGizmo();
    void beginEditOwner(unsigned entity, const std::string& owner, UndoOwner kind);
    void endEditOwner();
    void recordEdit(const rttr::property& property, const rttr::variant& old);
    // The object a command names, looked up now; invalid when it is gone.
    rttr::instance resolveUndoTarget(const UndoCommand& command);
    bool replay(const UndoCommand& command);
    void drawScriptTree(const std::string& scriptName);
    void drawEnumCombo(const rttr::property& property, rttr::instance& instance, const rttr::variant& old);
    void drawEntityRow(unsigned entity);
    void drawGroupRows(int group, unsigned metThrough);
    void drawEntityButtons();
    void drawPrefabOverwriteModal();
    bool saveSceneTo(const std::string& path, bool includeSpawned);
    // Why a scene save over `path` is refused for the file, "" when it is
    // not: Load read it without some parts, it holds a persistent entity,
    // the match started, a scene the game runs would replace it. Every scene
    // save asks it first, then the writer's check of the store
    // (storeRefusal's, made on the text it writes); the warning before a
    // hide asks both.
    std::string fileRefusal(const std::string& path) const;
    // Why no file keeps the store's scene as a whole-scene save writes it,
    // and what lifts it (none when a file keeps it): the writer's own check
    // (sceneSaveRefusal), which reads the text back as Load would and
    // compares it with the scene: an entity of the scene it would lose (a
    // Type PERSISTONSCENECHANGE, "PREFAB" in its name; not what Load made of
    // a member so named, which it counted as not read), one it would gain
    // (an entity that outlives scene changes, its Type changed), one Load
    // would not make or read whole (a persistent entity's name), a number a
    // file cannot hold.
    SceneRefusal storeRefusal(bool includeSpawned) const;
    // The writer's options of a whole-scene save: with the spawned entities
    // or not, and what the last Load counted as not read left out.
    SaveOptions sceneSaveOptions(bool includeSpawned) const;
    // Every scene save: refused (printed on standard error) or written, after
    // the scripts' save pass when asked; the status line tells the outcome.
    bool writeScene(const std::string& path, bool includeSpawned, bool savePass);
    void setStatus(const std::string& message) { statusMessage = message; }
    // A save refused: printed on standard error and shown in the status line.
    void tellRefusal(const std::string& why);
    // What keeps the store's edits, as the warning says it: "Ctrl+S keeps
    // them", "\"Save Everything\" keeps them" when some are to spawned
    // entities (Ctrl+S leaves those out), "\"Save as\" a new name keeps
    // them" when only the scene's file is refused, "no save keeps them until
    // <what lifts it>" while the store holds what no file keeps (storeRefusal:
    // "until entity \"Floor\" is renamed"), and "" in a
    // started match, which no save writes. Each save named is one the
    // file and store checks let through.
    std::string howToKeepEdits(bool spawnedEdited) const;
    // Writes the entity into the prefab file (replacing the first definition
    // of its name, or appended); the status line tells the outcome and why.
    // An entity that would be a player prefab without what the game reads on
    // it (playerPrefabSaveProblem) is not written; standard error says why too.
    bool writePrefab(int entity, bool replace);
    void showAuthoredView();
    void drawSaveButton(const char* label, const char* popup, bool includeSpawned);
    void drawSaveAsPopup();
    void drawSettingsPage();
    unsigned textureViewOf(unsigned textureIndex) const;

    // Whom the properties being drawn belong to, so an undo command can find
    // them again: a stack because script properties are drawn inside the
    // NativeScriptComponent's list.
    struct EditOwner {
        unsigned entity;
        std::string name;
        UndoOwner kind;
        int depth;  // drawProperty nesting depth at which the owner began
    };
    std::vector<EditOwner> editOwners;
    std::vector<std::string> editPath;  // property names from the owner down

    // Per-run GUI state (one editor exists per run).
    bool propertyUndoArmed = true;  // shared by every property
    int enumComboIndex = 0;         // shared by every enumeration combo
    bool gizmoUndoArmed = true;
    bool dontAskPrefabOverwrite = false;  // shown in the overwrite modal; changes nothing
    std::string saveAsFileName;           // the "New File Name" field
    std::string saveAsPendingOverwrite;   // a "Save as" name waiting for "Overwrite"
    std::string fileMenuMessage;          // why the last save from the menu was refused
    std::string statusMessage;            // the last file action, shown in the menu bar
    int pendingPrefabEntity = -1;         // "Save as Prefab" waiting for "OK"
    std::string sceneToStart;             // a file loaded by Load, started once the game runs
    bool sceneAsAuthored = false;         // the store holds a file as Load put it
    // What the last Load made of members whose BaseInfo name marks a
    // template: parts it counted as not read, which saves may leave out.
    std::vector<unsigned> unreadTemplateNamed;
    UnsavedEdits unsavedEdits;            // what the last Load or save left in the store
    Vector2D lastPickAt{0.0f, 0.0f};      // where the last pick click was
    bool picked = false;                  // a pick click happened
    std::string prefabProblemTold;        // why the last prefab reload failed, once told
    int settingsCategory = 0;             // 0 "Renderer", 1 "Editor", 2 "Game"
    int selectedPrefabIndex = 0;          // index into prefabEntities of the last click
    WindowsInView windowsInView;          // moves the windows back into view when the room below the bar changes
    // One latch per chord: set when the chord fires, cleared while its key is up.
    struct HotKeyLatch {
        bool undo = false;
        bool staticBody = false;
        bool dynamicBody = false;
        bool save = false;
        bool clone = false;
    } hotKeyLatch;
};

// The editor's shared record: the one `Editor` object that the engine makes
// and the scene manager shares. It matters even while the editor's windows are
// hidden: it holds the current scene file name, the loaded prefab template
// entities and the prefab lookup used to spawn them, the "Spawn from Spawners"
// switch, the undo history and the state of the editor's windows.
//
// Also here: the global editor switches the frame loop, the physics step and
// the camera read (`editorVisible`, `debugDrawCollisions`,
// `debugDrawQuadtree`), all false at start.
#pragma once

#include "editor/undo_command.h"

#include <deque>
#include <string>
#include <vector>

class Engine;
class OpenGLRenderer;
struct GLFWwindow;

class Editor {
public:
    Editor(Engine& engine, OpenGLRenderer* renderer);
    // Without an engine (tests and tools): `engine` stays null.
    Editor(Engine* engine, OpenGLRenderer* renderer);

    // GUI start-up: context, back ends, font, default scene file name.
    void init(GLFWwindow* window);
    // One GUI frame over the finished picture.
    void update();

    // The loaded prefab template named `name` + "PREFAB" (first in
    // prefabEntities order, ids without a BaseInfo passed over), or 0 after
    // printing "NO PREFAB OF NAME '<name>PREFAB' FOUND".
    unsigned findPrefab(std::string name);
    // Scene switch: drop the selection, reload the prefabs unless
    // skipPrefabReload is set.
    void onSceneChange();

    int selectedEntity = -1;
    std::string sceneFile;
    std::vector<unsigned> spriteSheetFrames;
    bool deleteRequested = false;
    bool prefabsChanged = true;
    int particleCount = 0;
    bool showNodeEditor = false;
    bool showSettings = false;
    bool confirmPrefabOverwrite = false;
    int explodingBoxChance = 50;
    bool skipPrefabReload = true;
    bool showSpriteSheetViewer = false;
    std::vector<unsigned> prefabEntities;
    bool spawnFromSpawners = true;
    Engine* engine = nullptr;
    OpenGLRenderer* renderer = nullptr;
    std::deque<UndoCommand> undoHistory;
    int undoCapacity = 100;
    bool selectOnClick = false;
    int fontSize = 18;
    int appliedFontSize = 18;
};

extern bool editorVisible;
extern bool debugDrawCollisions;
extern bool debugDrawQuadtree;

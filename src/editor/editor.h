// The editor: the one `Editor` object that the engine makes and the scene
// manager shares. It extends the editor record (reflection/editor_record.h:
// scene file name, prefab templates and lookup, "Spawn from Spawners") with
// the undo history and the state of the editor's windows.
#pragma once

#include "editor/undo_command.h"
#include "reflection/editor_record.h"

#include <deque>
#include <string>
#include <vector>

class Engine;
class OpenGLRenderer;
struct GLFWwindow;

class Editor : public EditorRecord {
public:
    Editor(Engine& engine, OpenGLRenderer* renderer);
    // Without an engine (tests and tools): `engine` stays null.
    Editor(Engine* engine, OpenGLRenderer* renderer);

    // GUI start-up: context, back ends, font, default scene file name, and
    // the logic graph's default nodes.
    void init(GLFWwindow* window);
    // One GUI frame over the finished picture.
    void update();

    // Scene switch: drop the selection, reload the prefabs unless
    // skipPrefabReload is set.
    void onSceneChange();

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
};

// The editor record's construction, prefab lookup and scene-change steps. The
// GUI start-up and frame live with the editor's windows.
#include "editor/editor.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "reflection/prefabs.h"

#include <iostream>

bool editorVisible = false;
bool debugDrawCollisions = false;
bool debugDrawQuadtree = false;

Editor::Editor(Engine& engine_, OpenGLRenderer* renderer_) : Editor(&engine_, renderer_) {}

Editor::Editor(Engine* engine_, OpenGLRenderer* renderer_) : engine(engine_), renderer(renderer_) {}

void Editor::init(GLFWwindow* window) {
    (void)window;
    sceneFile = "test.json";
}

void Editor::update() {}

unsigned Editor::findPrefab(std::string name) {
    name += "PREFAB";
    for (unsigned id : prefabEntities) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && info->name == name) return id;
    }
    std::cout << "NO PREFAB OF NAME '" << name << "' FOUND" << std::endl;
    return 0;
}

void Editor::onSceneChange() {
    selectedEntity = -1;
    if (!skipPrefabReload) loadPrefabs(this);
}

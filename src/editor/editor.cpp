// The editor's construction and scene-change step, and the GUI's start-up
// and per-frame begin and render (the GUI context with its GLFW and OpenGL 3
// back ends; the editor's panels draw between the two).
#include "editor/editor.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <fstream>

#include "platform/window_state.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "logic/logic_graph.h"
#include "reflection/prefabs.h"

#include <iostream>

Editor::Editor(Engine& engine_, OpenGLRenderer* renderer_) : Editor(&engine_, renderer_) {}

Editor::Editor(Engine* engine_, OpenGLRenderer* renderer_) : engine(engine_), renderer(renderer_) {}

void Editor::init(GLFWwindow* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = "bin/data/imgui.ini";
    io.LogFilename = "bin/data/imgui_log.txt";
    ImGui::StyleColorsDark();
    // The back end chains to the engine's input callbacks installed before it.
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    if (std::ifstream("./bin/content/fonts/Baloo-Regular.ttf").good())
        io.Fonts->AddFontFromFileTTF("./bin/content/fonts/Baloo-Regular.ttf", 18.0f);
    io.Fonts->AddFontDefault();
    sceneFile = "test.json";
    initLogicGraph();
}

void Editor::update() {
    if (!ImGui::GetCurrentContext()) return;
    GLFWwindow* window = getWindow().glfwWindow;
    if (!window || !getWindow().focused) return;
    if (fontSize != appliedFontSize) {
        ImGui::GetIO().FontGlobalScale = (float)fontSize / 18.0f;
        appliedFontSize = fontSize;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Editor::onSceneChange() {
    selectedEntity = -1;
    if (!skipPrefabReload) loadPrefabs(this);
}

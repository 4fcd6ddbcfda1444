// The editor's start-up ends by building the default logic graph, and the
// node editor's settings file is named but never written.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editor/editor.h"
#include "logic/logic_graph.h"
#include "render/opengl_renderer.h"
#include "support/gl_window.h"

namespace {

// The test needs a real GL window and skips without a display. "Simple.json" is checked both
// before and after init, so the node editor's settings file can only be named by start-up, never
// written by it.
TEST(EditorStart, EndsWithTheDefaultLogicGraphAndWritesNoNodeEditorSettings) {
    support::GLWindowOptions options;
    options.title = "editor start test";
    GLFWwindow* window = support::openGLWindow(options);
    if (!window) GTEST_SKIP() << "no display for a GL window";
    ASSERT_FALSE(std::filesystem::exists("Simple.json"));
    // With the global graph reset to null first, a non-null graph after init can only have been
    // built by init itself.
    logicGraph.reset();

    Editor editor(nullptr, &getRenderer());
    editor.init(window);

    ASSERT_NE(logicGraph, nullptr);
    std::vector<std::uint64_t> ids;
    for (const EditorNode& node : logicGraph->nodes) ids.push_back(node.ID.value);
    // The default graph's nodes take the odd ids 1, 3 and 5, and each node's single pin takes the
    // next even id, so the next free id is 7.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 3, 5}));
    EXPECT_EQ(logicGraph->nextId, 7);
    EXPECT_FALSE(std::filesystem::exists("Simple.json"));

    // The ImGui backends are shut down before the context is destroyed, and the window is
    // destroyed last, after nothing uses it.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
}

}  // namespace

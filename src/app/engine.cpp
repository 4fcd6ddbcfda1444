// Start-up, the frame and shut-down of the Engine. The frame runs its services
// in one fixed order: scripts started before the fixed steps, input edges
// rolled over inside each step, drawing after the steps, destruction and scene
// switches at the very end.
#include "app/engine.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/window.h"

Engine& getEngine() {
    static Engine engine;
    return engine;
}

Engine::Engine() {}

void Engine::runFrame() {
    Window& window = getWindow();
    GLFWwindow* glfwWindow = window.glfwWindow;
    glfwPollEvents();

    const bool alt = glfwGetKey(glfwWindow, GLFW_KEY_LEFT_ALT) == GLFW_PRESS ||
                     glfwGetKey(glfwWindow, GLFW_KEY_RIGHT_ALT) == GLFW_PRESS;
    if (alt && glfwGetKey(glfwWindow, GLFW_KEY_F4) == GLFW_PRESS) {
        glfwSetWindowShouldClose(glfwWindow, 1);
        return;
    }

    clock.beginFrame(window, glfwGetTime());
    if (!window.focused) {
        glfwWaitEvents();
        return;
    }
    runFixedSteps();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glfwSwapBuffers(glfwWindow);
}

void Engine::runFixedSteps() {
    Window& window = getWindow();
    while (clock.takeStep(window)) {
    }
}

void Engine::shutdown() { glUseProgram(0); }

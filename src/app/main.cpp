// Program entry: opens the window, runs the engine's frames until the window is
// asked to close, shuts the engine down and ends the process.
#include "app/window.h"

#include <GLFW/glfw3.h>

int main() {
    Window& window = getWindow();
    if (!window.create()) return 1;
    GLFWwindow* glfwWindow = window.getGlfwWindow();
    while (!glfwWindowShouldClose(glfwWindow)) {
        glfwPollEvents();
        glfwSwapBuffers(glfwWindow);
    }
    window.destroy(0);
}

// Definition of the tests' GL window.
#include "support/gl_window.h"

#include <cstdlib>

namespace support {

GLFWwindow* openGLWindow(const GLWindowOptions& options) {
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY, or a GLFW that cannot start, gives null so the caller can skip
    // its test.
    if (!display || !*display || !glfwInit()) return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    // The sample hint is set only for positive counts, so 0 keeps GLFW's own default.
    if (options.samples > 0) glfwWindowHint(GLFW_SAMPLES, options.samples);
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, options.title, nullptr, nullptr);
    if (!window) return nullptr;
    glfwMakeContextCurrent(window);
    // GLEW needs this flag to load the entry points of a core profile context.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return nullptr;
    // Drains every error the set-up left pending, such as one glewInit can raise in a core
    // context, so a test's first glGetError sees only its own errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    return window;
}

}  // namespace support

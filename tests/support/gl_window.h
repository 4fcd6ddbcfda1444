// A GLFW window with a current OpenGL 4.3 core context and GLEW loaded, for
// the tests that draw. Without a display (no DISPLAY, or GLFW cannot start)
// there is no window, and the caller skips its test.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace support {

struct GLWindowOptions {
    int width = 64;
    int height = 64;
    const char* title = "test";
    bool visible = false;  // hidden unless a test looks at it on screen
    int samples = 0;       // multisampling; 0 leaves GLFW's default
};

// Opens the window and makes its context current, with no GL error pending;
// null when there is no display or the context cannot be made.
GLFWwindow* openGLWindow(const GLWindowOptions& options = {});

}  // namespace support

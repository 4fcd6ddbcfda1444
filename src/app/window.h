// The one window: the GLFW window with its OpenGL context and the global state
// around it (the frame clock fields the engine frame drives, two game-wide
// switches, the rectangle used when leaving full screen). `getWindow` returns
// the global record; it is plain constant-initialised data, so it is usable
// from any static initialiser and from tests that never open a window.
#pragma once

struct GLFWwindow;

struct WindowRect {
    int x = 100;
    int y = 100;
    int width = 1600;
    int height = 900;
};

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Window {
    double deltaTime = 0.0;
    double maxDeltaTime = 0.1;
    GLFWwindow* glfwWindow = nullptr;
    float slowMotionTime = 0.0f;
    float slowMotionScale = 0.0f;
    bool focused = true;
    float fixedTimeStep = 0.016666668f;
    bool fightStarted = true;
    bool controllerVibration = true;

    // Opens the full-screen window and its context. Returns false (after the
    // diagnostic, with GLFW terminated) when no usable context could be made.
    bool create();
    // Destroys the window, terminates GLFW and ends the process with `code`.
    [[noreturn]] void destroy(int code = 0);
    GLFWwindow* getGlfwWindow() const { return glfwWindow; }
    // F11: full screen on the primary monitor <-> the windowed rectangle.
    void toggleFullscreen();
};

Window& getWindow();
extern WindowRect windowedRect;
// The game switch that lets player movement and punches through.
extern bool& fightStarted;

// The 16:9 letterbox of a w x h framebuffer, centred.
Viewport letterboxViewport(int width, int height);
// The viewport last set by the letterbox (the whole framebuffer before any).
const Viewport& currentViewport();

void glfwErrorCallback(int code, const char* description);
void framebufferSizeCallback(GLFWwindow* window, int width, int height);
void windowFocusCallback(GLFWwindow* window, int focused);

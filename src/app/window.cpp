// The window record, its creation and destruction, the letterbox and the
// full-screen toggle. Failure to get a context ends the program with a
// non-zero code instead of going on to make GL calls without one.
#include "app/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/app_state.h"
#include "app/window_events.h"

using app_state::viewport;

const Viewport& currentViewport() { return viewport; }

Viewport letterboxViewport(int w, int h) {
    int hView = (int)((float)w / 1.7777778f);
    int wView = w;
    if (hView > h) {
        hView = h;
        wView = (int)((float)h * 1.7777778f);
    }
    return Viewport{(w - wView) / 2, (h - hView) / 2, wView, hView};
}

WindowRect fitWindowedRect(const WindowRect& wanted, const WindowRect& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) return wanted;  // nothing known of the monitor
    WindowRect fitted = wanted;
    if (wanted.width > workArea.width || wanted.height > workArea.height) {
        fitted.width = workArea.width;
        fitted.height = workArea.width * 9 / 16;
        if (fitted.height > workArea.height) {
            fitted.height = workArea.height;
            fitted.width = workArea.height * 16 / 9;
        }
    }
    const bool inside = fitted.x >= workArea.x && fitted.y >= workArea.y &&
                        fitted.x + fitted.width <= workArea.x + workArea.width &&
                        fitted.y + fitted.height <= workArea.y + workArea.height;
    if (fitted.width != wanted.width || fitted.height != wanted.height || !inside) {
        fitted.x = workArea.x + (workArea.width - fitted.width) / 2;
        fitted.y = workArea.y + (workArea.height - fitted.height) / 2;
    }
    return fitted;
}

void glfwErrorCallback(int, const char* description) {
    std::cout << "GLFW Error: " << description << std::endl;
}

void framebufferSizeCallback(GLFWwindow*, int width, int height) {
    viewport = letterboxViewport(width, height);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// The letterbox for the window's framebuffer as it is now, as its size event
// would set it.
static void letterboxFramebuffer(GLFWwindow* glfwWindow) {
    int w = 0, h = 0;
    glfwGetFramebufferSize(glfwWindow, &w, &h);
    framebufferSizeCallback(glfwWindow, w, h);
}

void windowFocusCallback(GLFWwindow*, int focused) {
    getWindow().focused = focused != 0;
    onWindowFocusChanged(getWindow().focused);
}

bool createWindow(Window& window) {
    GLFWwindow*& glfwWindow = window.glfwWindow;
    glfwSetErrorCallback(glfwErrorCallback);
    if (!glfwInit()) {
        std::cout << "GLFW Error!n" << std::flush;
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);

    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (mode) {
        glfwWindow = glfwCreateWindow(mode->width, mode->height, "Tarrow Brimble", monitor, nullptr);
    } else {
        // No monitor to go full screen on: open the windowed rectangle instead.
        glfwWindow = glfwCreateWindow(windowedRect.width, windowedRect.height, "Tarrow Brimble",
                                      nullptr, nullptr);
        if (glfwWindow) glfwSetWindowPos(glfwWindow, windowedRect.x, windowedRect.y);
    }
    if (!glfwWindow) {
        std::cerr << "Error: the window could not be created" << std::endl;
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(glfwWindow);
    glfwSwapInterval(1);
    GLenum err = glewInit();
    if (err != GLEW_OK) {
        std::cerr << "Error: " << glewGetErrorString(err) << std::endl;
        glfwTerminate();
        glfwWindow = nullptr;
        return false;
    }
    // A full-screen window made at the screen's size gets no size event, so
    // the first frame is letterboxed here, not by the callback.
    letterboxFramebuffer(glfwWindow);
    glfwSetFramebufferSizeCallback(glfwWindow, framebufferSizeCallback);
    glfwSetWindowFocusCallback(glfwWindow, windowFocusCallback);
    return true;
}

void destroyWindow(Window& window, int code) {
    GLFWwindow* glfwWindow = window.glfwWindow;
    if (glfwWindow) glfwDestroyWindow(glfwWindow);
    glfwTerminate();
    std::exit(code);
}

void toggleFullscreen(Window& window) {
    GLFWwindow* glfwWindow = window.glfwWindow;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!glfwWindow || !mode) return;
    if (glfwGetWindowMonitor(glfwWindow)) {
        WindowRect workArea;
        glfwGetMonitorWorkarea(monitor, &workArea.x, &workArea.y, &workArea.width, &workArea.height);
        windowedRect = fitWindowedRect(windowedRect, workArea);
        glfwSetWindowMonitor(glfwWindow, nullptr, windowedRect.x, windowedRect.y,
                             windowedRect.width, windowedRect.height, 0);
    } else {
        glfwGetWindowPos(glfwWindow, &windowedRect.x, &windowedRect.y);
        glfwGetWindowSize(glfwWindow, &windowedRect.width, &windowedRect.height);
        glfwSetWindowMonitor(glfwWindow, monitor, 0, 0, mode->width, mode->height,
                             mode->refreshRate);
    }
    // The switch's size event comes with the next frame's event poll: letting
    // it set the letterbox drew this frame with the old size's viewport, a
    // 1600x900 picture on black on a larger screen for as long as a frame takes.
    letterboxFramebuffer(glfwWindow);
}

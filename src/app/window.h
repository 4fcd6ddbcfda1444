// The one window: creating, destroying and resizing the GLFW window with its
// OpenGL context, the letterbox and the rectangle used when leaving full
// screen. The window's plain state is the record behind `getWindow`
// (platform/window_record.h).
#pragma once

#include "platform/window_record.h"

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

// Opens the full-screen window and its context into the record, with the
// letterbox set for its framebuffer, so the first frame has it. Returns
// false (after the diagnostic, with GLFW terminated) when no usable context
// could be made.
bool createWindow(Window& window);
// Destroys the window, terminates GLFW and ends the process with `code`.
[[noreturn]] void destroyWindow(Window& window, int code = 0);
// F11: full screen on the primary monitor <-> the windowed rectangle, with
// the letterbox set for the new size at once, for the frame that switched.
void toggleFullscreen(Window& window);

// `windowedRect`, the rectangle in use, is declared with the application's
// state (app_state.h).

// The rectangle a window leaving full screen takes on a monitor whose work
// area (the desktop less its panels) is `workArea`: `wanted` where the area
// holds its size (moved to the area's centre if it would stick out), else
// the largest 16:9 rectangle that fits, centred in the area.
WindowRect fitWindowedRect(const WindowRect& wanted, const WindowRect& workArea);

// The 16:9 letterbox of a w x h framebuffer, centred.
Viewport letterboxViewport(int width, int height);
// The viewport last set by the letterbox (that of the framebuffer the window
// was made with, until its size changes).
const Viewport& currentViewport();

void glfwErrorCallback(int code, const char* description);
void framebufferSizeCallback(GLFWwindow* window, int width, int height);
void windowFocusCallback(GLFWwindow* window, int focused);

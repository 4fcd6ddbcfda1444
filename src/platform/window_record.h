// The window's plain state: the frame clock fields the frame writes (frame
// time, fixed step, slow motion), the focus flag, two game-wide switches, the
// GLFW window handle and the close request. It is constant-initialised data
// behind `getWindow`, usable from any static initialiser and from tests and
// tools that never open a window. Opening, closing and resizing the real
// window live with the program entry; everything here is GL-free.
#pragma once

#include "platform/platform_state.h"  // fightStarted

struct GLFWwindow;

struct Window {
    double deltaTime = 0.0;        // the frame time in seconds, capped at maxDeltaTime
    double maxDeltaTime = 0.1;
    GLFWwindow* glfwWindow = nullptr;
    float slowMotionTime = 0.0f;
    float slowMotionScale = 0.0f;
    bool focused = true;
    float fixedTimeStep = 0.016666668f;
    bool fightStarted = true;
    bool controllerVibration = true;
    // Set by requestClose; the frame turns it into the window's close flag.
    bool closeRequested = false;

    // Asks for the program to end after this frame. Only records the request.
    void requestClose() { closeRequested = true; }
    // Slows time down for `time` seconds at `scale`. A request while none
    // runs brings its own length and scale; one made while another runs
    // keeps the longer time and the larger scale of the two. The frame
    // clock puts the scale back to normal (0) when the time runs out.
    void requestSlowMotion(float time, float scale);
    GLFWwindow* getGlfwWindow() const { return glfwWindow; }
};

Window& getWindow();

// A hidden GLFW window with a 4.3 core context for the GL tests, made once per
// test program, and an offscreen 1280x720 framebuffer (colour and depth) whose
// pixels the tests read back. `glContextOrSkip` skips the test only when there
// is no display at all.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cstdlib>
#include <string>

// True when a context is current; false when no display exists.
bool makeGLContext();

#define GL_CONTEXT_OR_SKIP()                                              \
    do {                                                                  \
        if (!makeGLContext()) GTEST_SKIP() << "no display for a GL window"; \
    } while (0)

// A 1280x720 RGBA8 framebuffer with a depth buffer, bound while it lives.
struct OffscreenTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    OffscreenTarget();
    ~OffscreenTarget();
    // Clears colour to black and depth to 1.
    void clear();
    // The colour at virtual-screen position (x, y) (origin at the centre, y up).
    glm::vec4 at(float x, float y) const;
};

// Writes a w x h image of `channels` bytes per pixel (top row first) as a PNG
// in a temporary folder of this test program; returns its path.
std::string writeTestImage(const std::string& name, int w, int h, const unsigned char* pixels,
                           int channels = 4);
// Removes the temporary folder of the test images.
void removeTestImages();

// GL set-up for the text and post-processing tests: the render tests' 4.3
// core context (gl_context.h), the text and screen-effect programs built from
// bin/content/shaders, and a 1280x720 colour + depth-stencil framebuffer
// standing in for the window, whose pixels the tests read back whole and
// address in virtual-screen coordinates (origin at the centre).
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <vector>

#include "render/gl_context.h"

// True when a context is current; false when there is no display.
bool effectsGLContext();

#define EFFECTS_GL_OR_SKIP()                                                      \
    do {                                                                          \
        if (!effectsGLContext()) GTEST_SKIP() << "no display for a GL context"; \
    } while (0)

// The window stand-in: the render tests' offscreen target (bound, with the
// full 1280x720 viewport, while it lives) read back whole.
struct WindowTarget : OffscreenTarget {
    // Clears colour to `rgb` (opaque) and depth to 1, like the frame start.
    void clear(const glm::vec3& rgb = glm::vec3(0.0f));
    // Reads the whole picture back (rows from the bottom).
    void capture();
    // The captured colour at virtual-screen (x, y), in 0..255 per channel.
    glm::ivec3 at(int x, int y) const;
    using OffscreenTarget::at;
    std::vector<unsigned char> pixels;
};

// Pixel bounds (virtual-screen units) of everything not of `background`
// colour in the captured picture; empty (min > max) when there is none.
struct PixelBounds {
    int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
    bool empty() const { return minX > maxX; }
};
PixelBounds nonBackgroundBounds(const WindowTarget& target, glm::ivec3 background = {0, 0, 0});

// The text program with the projection set and the view `worldToView`
// (row-major), as the renderer leaves them.
GLuint textProgram();
void setTextView(const float* rowMajor);
GLuint postProgram();
// The same program built as the renderer's plain pass (no colour effects).
GLuint postPlainProgram();
// Depth testing, blending and alpha-to-coverage on, as the scene draw leaves them.
void sceneDrawState();

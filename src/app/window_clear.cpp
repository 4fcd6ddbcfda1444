// The frame's window clear: everything, or the letterbox bars alone.
#include "app/window_clear.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>

#include "platform/window_record.h"

// Edges are clamped into the framebuffer; the side bars run full height, and the bottom and top
// bars only between them, so no bars overlap. Viewport (0,60,1600,900) in a 1600x1020 framebuffer
// gives bottom (0,0,1600,60) and top (0,960,1600,60).
int letterboxBars(const int viewport[4], int width, int height, int bars[4][4]) {
    const int left = std::clamp(viewport[0], 0, width);
    const int bottom = std::clamp(viewport[1], 0, height);
    const int right = std::clamp(viewport[0] + viewport[2], left, width);
    const int top = std::clamp(viewport[1] + viewport[3], bottom, height);
    const int rects[4][4] = {{0, 0, left, height},
                             {right, 0, width - right, height},
                             {left, 0, right - left, bottom},
                             {left, top, right - left, height - top}};
    int count = 0;
    for (const auto& r : rects) {
        // Zero-area rectangles are dropped, so a viewport that fills the framebuffer yields no
        // bars.
        if (r[2] <= 0 || r[3] <= 0) continue;
        std::copy(r, r + 4, bars[count++]);
    }
    return count;
}

void clearWindow(bool effectPass) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GLFWwindow* window = getWindow().glfwWindow;
    if (!effectPass || !window) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    int viewport[4] = {0, 0, 0, 0};
    // The bars follow the viewport GL holds now, not the stored record.
    glGetIntegerv(GL_VIEWPORT, viewport);
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    int bars[4][4];
    const int count = letterboxBars(viewport, width, height, bars);
    if (count == 0) return;
    // The scissor confines each colour clear to one bar; it is switched off afterwards so later
    // drawing is not clipped.
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; ++i) {
        glScissor(bars[i][0], bars[i][1], bars[i][2], bars[i][3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

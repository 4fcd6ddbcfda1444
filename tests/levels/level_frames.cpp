// The levels' window, their frames on a fixed clock and the read-back.
#include "levels/level_frames.h"

#include <cstdlib>

#include <GL/glew.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/engine.h"
#include "app/frame_steps.h"
#include "app/window.h"
#include "game/scene_manager.h"
#include "render/opengl_renderer.h"
#include "support/gl_window.h"

namespace {
constexpr double kStep = 1.0 / 60.0;  // one fixed step per frame
}

GLFWwindow* openLevelWindow(const char* title, bool onScreen) {
    resetProcessState();  // as the game's start-up does
    support::GLWindowOptions options;
    options.width = kLevelWidth;
    options.height = kLevelHeight;
    options.title = title;
    options.visible = onScreen;
    // Four samples, matching the multisampled window the game opens.
    options.samples = 4;
    GLFWwindow* window = support::openGLWindow(options);
    // Callers treat null as having no display and skip the test.
    if (!window) return nullptr;
    // Screenshots of the root screen read the window's pixels from the origin.
    if (onScreen) glfwSetWindowPos(window, 0, 0);
    getWindow().glfwWindow = window;
    // The resize callback is called once by hand, so the game's letterbox fits 1280x720 from the
    // first frame.
    framebufferSizeCallback(window, kLevelWidth, kLevelHeight);
    return window;
}

Picture readWindow() {
    Picture p;
    p.width = kLevelWidth;
    p.height = kLevelHeight;
    std::vector<unsigned char> rows(size_t(kLevelWidth) * kLevelHeight * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // With alignment 1, each row is exactly width × 3 bytes, with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kLevelWidth, kLevelHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    p.rgb.resize(rows.size());
    const size_t stride = size_t(kLevelWidth) * 3;
    // GL returns the bottom row first. Row y takes GL row height − 1 − y; for example, row 0 takes
    // row 719.
    for (int y = 0; y < kLevelHeight; ++y)
        std::copy_n(&rows[size_t(kLevelHeight - 1 - y) * stride], stride, &p.rgb[size_t(y) * stride]);
    return p;
}

bool savePicture(const std::filesystem::path& file, const Picture& p) {
    stbi_write_png_compression_level = 9;
    // stb returns 0 on failure, so this is true only when the file was written.
    return stbi_write_png(file.string().c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) != 0;
}

bool LevelFrames::run(bool draw) {
    Window& window = getWindow();
    OpenGLRenderer& renderer = getRenderer();
    // The clock advances one fixed step per call, whatever wall time has passed, so frames repeat
    // identically across runs.
    now_ += kStep;
    const float scaledDt = measureFrame(clock_, window, now_);
    const bool stepped = stepFrame(clock_, window, *engine_.physicsWorld, scaledDt, engine_.editor.get());
    updateFrame(renderer, engine_.editor.get(), scaledDt);
    if (draw) engine_.drawFrame();
    else renderer.clearFrame();
    // This is read before finishFrame, which ends the frame. Callers then expect the new scene to
    // be current once this returns true.
    const bool switching = !getSceneManager()->requestedScene.empty();
    finishFrame(stepped, engine_.editor.get());
    return switching;
}

std::filesystem::path reviewFolder(const char* name) {
    const char* build = std::getenv("TB_BUILD_DIR");
    // An empty TB_BUILD_DIR counts as unset, so the working folder is used.
    std::filesystem::path folder = std::filesystem::path(build && *build ? build : ".") / name;
    std::filesystem::create_directories(folder);
    return folder;
}

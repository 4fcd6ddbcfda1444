// The GL test context and offscreen target.
#include "render/gl_context.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <unistd.h>

#include <filesystem>

#include "support/gl_window.h"

// Caches the outcome in statics: later calls return the first result without opening another
// window.
bool makeGLContext() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    support::GLWindowOptions options;
    options.title = "render test";
    ok = support::openGLWindow(options) != nullptr;
    return ok;
}

// Leaves the new framebuffer bound with the full 1280x720 viewport. An incomplete framebuffer
// fails the current test through EXPECT_EQ but does not stop construction.
OffscreenTarget::OffscreenTarget() {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1280, 720);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 1280, 720);
}

// Rebinds the default framebuffer before deleting, so no deleted object stays bound.
OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
}

void OffscreenTarget::clear() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Reads one pixel straight from the GPU on each call. The float position is cut to an integer, and
// channels come back as 0..1.
glm::vec4 OffscreenTarget::at(float x, float y) const {
    unsigned char p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(GLint(x + 640.0f), GLint(y + 360.0f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// The folder name carries the process id, so test programs running at the same time never share
// images.
static std::filesystem::path imageFolder() {
    return std::filesystem::temp_directory_path() / ("tb_render_test_" + std::to_string(::getpid()));
}

std::string writeTestImage(const std::string& name, int w, int h, const unsigned char* pixels,
                           int channels) {
    std::filesystem::create_directories(imageFolder());
    std::string path = (imageFolder() / (name + ".png")).string();
    // The row stride is w * channels with no padding. The folder is created again on every call,
    // so writing still works after removeTestImages.
    stbi_write_png(path.c_str(), w, h, channels, pixels, w * channels);
    return path;
}

void removeTestImages() { std::filesystem::remove_all(imageFolder()); }

// The GL set-up of the text and post-processing tests.
#include "render/effects_gl.h"

#include "render/gl_context.h"
#include "render/shader_program.h"

// Forwards to makeGLContext, so the window and context are tried only once per test program and a
// failed try is not repeated.
bool effectsGLContext() { return makeGLContext(); }

// Binds this target's framebuffer first so the clear lands here whatever framebuffer was bound
// before; stencil is cleared along with colour and depth.
void WindowTarget::clear(const glm::vec3& rgb) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(rgb.r, rgb.g, rgb.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void WindowTarget::capture() {
    // Zero-fills a tightly packed 1280x720 RGBA buffer before reading, so `pixels` always has the
    // full size that `at` and `centreOf` index into.
    pixels.assign(size_t(1280) * 720 * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// Shifts virtual-screen coordinates to buffer rows and columns: x in -640..639 and y in -360..359.
// For example, (0, 0) reads byte (360 * 1280 + 640) * 4, and y grows upward because the rows are
// stored bottom first.
glm::ivec3 WindowTarget::at(int x, int y) const {
    const size_t i = (size_t(y + 360) * 1280 + size_t(x + 640)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

// Every pixel is compared for an exact colour match, so a blended edge one step off the background
// still counts as drawn.
PixelBounds nonBackgroundBounds(const WindowTarget& target, glm::ivec3 background) {
    PixelBounds b;
    for (int y = -360; y < 360; ++y)
        for (int x = -640; x < 640; ++x) {
            if (target.at(x, y) == background) continue;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    return b;
}

static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Builds the program once and keeps it in a static. The projection scales x by 1/640 and y by
// 1/360, so the ±640 x ±360 virtual screen fills clip space. Matrices go up with GL_TRUE because
// they are written row-major.
GLuint textProgram() {
    static GLuint program = 0;
    if (program) return program;
    buildShaderProgram(program, "./bin/content/shaders/textShader.vert",
                       "./bin/content/shaders/textShader.frag");
    const float projection[16] = {1.0f / 640.0f, 0, 0, 0, 0, 1.0f / 360.0f, 0, 0,
                                  0, 0, 1, 0, 0, 0, 0, 1};
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "viewToProjection"), 1, GL_TRUE, projection);
    // By this call `program` is already set, so the textProgram() calls inside setTextView return
    // it instead of building again.
    setTextView(identity);
    return program;
}

void setTextView(const float* rowMajor) {
    glUseProgram(textProgram());
    glUniformMatrix4fv(glGetUniformLocation(textProgram(), "worldToView"), 1, GL_TRUE, rowMajor);
}

GLuint postProgram() {
    static GLuint program = 0;
    if (!program)
        buildShaderProgram(program, "./bin/content/shaders/postprocessing.vert",
                           "./bin/content/shaders/postprocessing.frag");
    return program;
}

GLuint postPlainProgram() {
    static GLuint program = 0;
    if (!program)
        buildShaderProgram(program, "./bin/content/shaders/postprocessing.vert",
                           "./bin/content/shaders/postprocessing.frag", "#define NO_COLOR_EFFECTS 1\n");
    return program;
}

void sceneDrawState() {
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
}

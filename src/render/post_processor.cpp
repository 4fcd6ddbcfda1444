// The off-screen scene framebuffers, the full-screen quad, the effect timers
// and the screen-effect pass; also the renderer's post-processing start-up.
#include "render/post_processor.h"

#include <GL/glew.h>

#include <iostream>
#include <memory>
#include <vector>

#include "platform/window_record.h"
#include "render/opengl_renderer.h"
#include "render/render_state.h"

namespace {

// GL objects shared by the PostProcessor and the TextProcessor.
struct SceneTargets {
    // buildSceneTargets fills each of these names and both constructors copy every one into their
    // own members, so the struct only carries them from one to the other.
    GLuint multisampleFramebuffer = 0, resolveFramebuffer = 0, colorRenderbuffer = 0;
    GLuint sceneTexture = 0, vertexArray = 0;
};

// The 4-sample colour and depth-stencil framebuffer of the scene.
void buildMultisampleFramebuffer(SceneTargets& t, int width, int height, const char* area) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.multisampleFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colorRenderbuffer);
    // The colour storage is 4 samples of RGB8 at the caller's size, which is 1280x720 with the
    // members' defaults.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGB8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              t.colorRenderbuffer);
    // This depth-stencil renderbuffer's name is kept only in this local, so nothing later refers
    // to it by name.
    GLuint depthStencil = 0;
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil);
    // An incomplete framebuffer is only reported on standard output, and construction goes on.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "ERROR::" << area << ": Failed to initialize MSFBO" << std::endl;
}

// The single-sample framebuffer whose colour is the scene texture.
void buildResolveFramebuffer(SceneTargets& t, int width, int height, const char* area) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFramebuffer);
    glBindTexture(GL_TEXTURE_2D, t.sceneTexture);
    // Null data allocates the texture without filling it; the blit in resolveScene writes its
    // contents each frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Clamping stops the effect offsets from sampling texels of the opposite edge near the border,
    // and nearest filtering takes single texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.sceneTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::cout << "ERROR::" << area << ": Failed to initialize FBO" << std::endl;
}

// Six (x, y, u, v) vertices covering clip space.
void buildFullScreenQuad(SceneTargets& t) {
    // The two triangles are (-1,-1),(1,1),(-1,1) and (-1,-1),(1,-1),(1,1); u and v run from 0 to
    // 1, with the corner at (-1,-1) mapped to (0,0).
    static const float vertices[6][4] = {{-1, -1, 0, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1},
                                         {-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}};
    GLuint buffer = 0;
    glGenVertexArrays(1, &t.vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    // The attribute layout is recorded into the vertex array while it is bound, so binding the
    // array in render restores attribute 0 as four floats at a 16-byte stride.
    glBindVertexArray(t.vertexArray);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    // Unbinding the array buffer after the pointer call leaves the vertex array's record of it
    // intact.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// "scene" on unit 0, the 3x3 neighbourhood offsets and the two kernels.
void setConstantUniforms(GLuint program) {
    // The offsets are in texture coordinates: on the 1280x720 texture a step of 1/300 is about 4.3
    // pixels across and 2.4 pixels down.
    const float s = 1.0f / 300.0f;
    const float offsets[9][2] = {{-s, s}, {0, s},  {s, s},  {-s, 0}, {0, 0},
                                 {s, 0},  {-s, -s}, {0, -s}, {s, -s}};
    // The edge kernel sums to 0, so a flat area comes out black.
    const int edgeKernel[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    float blurKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    // The blur weights 1,2,1 / 2,4,2 / 1,2,1 sum to 16, so after dividing they sum to 1 and
    // brightness is kept.
    for (float& k : blurKernel) k /= 16.0f;
    // glUniform calls act on the program in use, so the caller must have made `program` current;
    // buildSceneTargets and setPlainProgram both do.
    glUniform1i(glGetUniformLocation(program, "scene"), 0);
    glUniform2fv(glGetUniformLocation(program, "offsets"), 9, &offsets[0][0]);
    glUniform1iv(glGetUniformLocation(program, "edge_kernel"), 9, edgeKernel);
    glUniform1fv(glGetUniformLocation(program, "blur_kernel"), 9, blurKernel);
}

SceneTargets buildSceneTargets(GLuint program, int width, int height, const char* area) {
    // The program is made current first so that setConstantUniforms at the end writes into it, and
    // it stays current afterwards.
    glUseProgram(program);
    SceneTargets t;
    glGenFramebuffers(1, &t.multisampleFramebuffer);
    glGenFramebuffers(1, &t.resolveFramebuffer);
    glGenRenderbuffers(1, &t.colorRenderbuffer);
    glGenTextures(1, &t.sceneTexture);
    buildMultisampleFramebuffer(t, width, height, area);
    buildResolveFramebuffer(t, width, height, area);
    // The default framebuffer is rebound so that draws after construction do not land in the
    // resolve framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    buildFullScreenQuad(t);
    setConstantUniforms(program);
    return t;
}

// Counts `time` down; the switch is on while it runs and off once it ends.
void stepTimer(float& time, bool& on, float dt) {
    // With time 0.5 and dt 0.2 the switch turns on and time becomes 0.3, then 0.1, then -0.1,
    // which turns it off; a time at or below 0 leaves a hand-set switch untouched.
    if (time <= 0.0f) return;
    on = true;
    time -= dt;
    if (time <= 0.0f) on = false;
}

}  // namespace

// Default member initialisers have already set width and height to 1280x720 before the body runs,
// so the targets are built at that size.
PostProcessor::PostProcessor(unsigned int shaderProgram) : program(shaderProgram) {
    SceneTargets t = buildSceneTargets(program, width, height, "POSTPROCESSOR");
    multisampleFramebuffer = t.multisampleFramebuffer;
    resolveFramebuffer = t.resolveFramebuffer;
    colorRenderbuffer = t.colorRenderbuffer;
    sceneTexture = t.sceneTexture;
    vertexArray = t.vertexArray;
}

void PostProcessor::updateTimers(float dt) {
    // With the option off the timer is cleared rather than paused, so a shake requested meanwhile
    // is not shown when the option returns.
    if (shakeEnabled) {
        stepTimer(shakeTime, shake, dt);
    } else {
        shakeTime = 0.0f;
        shake = false;
    }
    stepTimer(blurTime, blur, dt);
    stepTimer(invertTime, invert, dt);
    stepTimer(greyscaleTime, greyscale, dt);
}

void PostProcessor::beginScene() {
    // The caller's viewport and draw framebuffer are saved so resolveScene can restore them; the
    // scene itself is drawn at 1280x720 whatever the window size.
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    savedFramebuffer = GLuint(bound);
    glViewport(0, 0, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Depth and stencil are cleared along with colour so the scene's tests start fresh each frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void PostProcessor::resolveScene() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    // The blit merges the 4 samples into one per pixel; source and destination are the same size,
    // so GL_NEAREST does no scaling.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Only the draw binding was saved, and GL_FRAMEBUFFER sets the read binding to that same
    // framebuffer as well.
    glBindFramebuffer(GL_FRAMEBUFFER, savedFramebuffer);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

void PostProcessor::advanceClock(double deltaTime, float slowMotionTime, float slowMotionScale) {
    // With deltaTime 0.016, slowMotionTime 2 and scale 0.25, time grows by 0.004; once
    // slowMotionTime is at or below 0 it grows by the full 0.016.
    const float factor = slowMotionTime > 0.0f ? slowMotionScale : 1.0f;
    time += float(deltaTime) * factor;
}

void PostProcessor::setPlainProgram(unsigned int plain) {
    plainProgram = plain;
    // A plain program of 0 makes passProgram answer `program` every frame.
    if (plain == 0) return;
    // Uniforms belong to each program, so the plain build needs its own sampler unit, offsets and
    // kernels set while it is current.
    glUseProgram(plain);
    setConstantUniforms(plain);
}

bool PostProcessor::colorEffectsOn() const {
    // Confuse and shake are not in this list, so the plain build is chosen while they are the only
    // effects on.
    return chaos || blur || greyscale || invert || disco;
}

unsigned int PostProcessor::passProgram() const {
    // With plainProgram 7 and blur on, this returns `program`; with blur off and no other colour
    // effect on, it returns 7.
    return plainProgram != 0 && !colorEffectsOn() ? plainProgram : program;
}

void PostProcessor::render(PassDepth depth) {
    const Window& window = getWindow();
    // The clock moves on every call, so iTime follows scaled time only if render runs once per
    // frame.
    advanceClock(window.deltaTime, window.slowMotionTime, window.slowMotionScale);
    // This also clears a shake switched on by hand in a frame where updateTimers did not run.
    if (!shakeEnabled) shake = false;
    // Uniforms the plain build lacks have location -1, which GL ignores.
    const unsigned int pass = passProgram();
    // Every switch is uploaded each frame because the pass program can change from one frame to
    // the next as colour effects come and go.
    glUseProgram(pass);
    auto setInt = [pass](const char* name, bool value) {
        glUniform1i(glGetUniformLocation(pass, name), value ? 1 : 0);
    };
    setInt("confuse", confuse);
    setInt("chaos", chaos);
    setInt("blur", blur);
    setInt("shake", shake);
    glUniform1f(glGetUniformLocation(pass, "shakeScale"), shakeStrength);
    glUniform1f(glGetUniformLocation(pass, "blurStrength"), blurStrength);
    setInt("invert", invert);
    setInt("greyscale", greyscale);
    glUniform1f(glGetUniformLocation(pass, "iTime"), time);
    setInt("disco", disco);
    // Tested is the default; finishEffectFrame asks for Ignored.
    if (depth == PassDepth::Tested) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // Blending and alpha-to-coverage stay off after this call, so later draws that need them must
    // enable them again.
    glDisable(GL_BLEND);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // Unit 0 matches the "scene" sampler that setConstantUniforms sets to 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void finishEffectFrame(OpenGLRenderer& renderer) {
    PostProcessor* post = renderer.postProcessor;
    // The post processor must be set, as initPostProcessing does and resetRenderState undoes; the
    // resolve must come first because render samples sceneTexture.
    post->resolveScene();
    // render then makes its own pass program current, so the main shader is no longer in use after
    // this call.
    glUseProgram(renderer.mainShader);
    post->render(PassDepth::Ignored);
}

TextProcessor::TextProcessor(unsigned int shaderProgram) : program(shaderProgram) {
    SceneTargets t = buildSceneTargets(program, width, height, "TextProcessor");
    multisampleFramebuffer = t.multisampleFramebuffer;
    resolveFramebuffer = t.resolveFramebuffer;
    colorRenderbuffer = t.colorRenderbuffer;
    sceneTexture = t.sceneTexture;
    vertexArray = t.vertexArray;
}

// The renderer's processors live until the process ends; the render state's
// lists own them so that nothing is left unreleased at exit (tests may build
// several renderers).
void OpenGLRenderer::initPostProcessing() {
    using render_state::postProcessors;
    using render_state::textProcessors;
    // Each call appends, so a second start-up keeps the earlier processors in the lists while the
    // renderer points at the newest ones.
    postProcessors.push_back(std::make_unique<PostProcessor>(postprocessingShader));
    textProcessors.push_back(std::make_unique<TextProcessor>(textprocessingShader));
    postProcessor = postProcessors.back().get();
    // This runs after the pointer is set; a plain shader of 0 leaves every frame on the full
    // program.
    postProcessor->setPlainProgram(postprocessingPlainShader);
    textProcessor = textProcessors.back().get();
}

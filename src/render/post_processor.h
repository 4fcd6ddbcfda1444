// The screen-effect pass. With post-processing on, the scene is drawn into a
// 4-sample 1280x720 framebuffer, resolved into `sceneTexture` and painted over
// the whole window viewport by one full-screen quad of the "postprocessing"
// program, which applies the effects whose switches are set.
//
// A frame with post-processing on, in order:
//   updateTimers(dt)   count the effect timers down (also with it off)
//   beginScene()       save the window viewport and framebuffer, bind and
//                      clear the multisampled framebuffer at 1280x720
//   ... scene draws, the text among them (OpenGLRenderer::drawScene) ...
//   resolveScene()     blit into `sceneTexture`, rebind the window framebuffer
//                      and its viewport
//   render()           advance the clock, upload the switches, draw the quad
// `finishEffectFrame` does the last two in that order. Text lies in the
// scene, so the effects shake, blur and invert a HUD plate and its number
// together. The window then holds nothing but its clear, so the game's pass
// paints the viewport without a depth test (`PassDepth::Ignored`) and the
// window needs no depth clear.
//
// The quad replaces what it covers: it is drawn without blending or
// alpha-to-coverage, whatever the scene's draws left switched on (its alpha
// is 1, so either gives the same picture).
//
// While none of the colour effects (chaos, blur, greyscale, invert, disco) is
// on, the quad is drawn with `plainProgram` when one is set: the same program
// built without the colour effects, which gives the same picture for a
// fraction of the cost on a software renderer.
//
// Invariants: a default-constructed PostProcessor owns no GL object (for
// code and tests without a context) and must not `beginScene`/`render`.
// Switches and timers persist for the whole run; an effect with a timer is on
// while its time is above 0, and a switch whose time is at most 0 is left as
// it is (the editor may set it by hand).
#pragma once

#include <cstdint>

class OpenGLRenderer;

// Whether the screen-effect pass tests the window's depth: `Tested` keeps
// what was drawn into the window before it where that lies in front;
// `Ignored` paints the whole viewport (a window holding nothing else).
enum class PassDepth { Tested, Ignored };

class PostProcessor {
public:
    unsigned int program = 0;
    // The pass-through build of `program`; 0 draws every frame with `program`.
    unsigned int plainProgram = 0;
    unsigned int sceneTexture = 0;
    int32_t width = 1280;
    int32_t height = 720;

    // Effect switches (registered as "Confuse", "Chaos", "Shake", "Invert",
    // "Greyscale", "Blur", "DISCO").
    bool confuse = false;
    bool chaos = false;
    bool shake = false;
    bool invert = false;
    bool greyscale = false;
    bool blur = false;
    bool disco = false;
    // Timers in seconds and amounts ("Shake Time", "Shake Strength",
    // "Blur Time", "Blur Strength", "Invert Time", "Greyscale Time").
    float shakeTime = 0.0f;
    float shakeStrength = 0.05f;
    float blurTime = 0.0f;
    float blurStrength = 0.25f;
    float invertTime = 0.0f;
    float greyscaleTime = 0.0f;
    // The screen-shake option: with it clear no shake is ever shown.
    bool shakeEnabled = true;
    // Scaled seconds since start, sent as "iTime".
    float time = 0.0f;

    unsigned int multisampleFramebuffer = 0;
    unsigned int resolveFramebuffer = 0;
    unsigned int colorRenderbuffer = 0;
    unsigned int vertexArray = 0;
    int32_t savedViewport[4] = {0, 0, 0, 0};
    // The framebuffer bound when the scene began (the window's, 0, in a game).
    unsigned int savedFramebuffer = 0;

    // No GL objects: timers and switches only.
    PostProcessor() = default;
    // Builds both framebuffers, the scene texture and the quad, and sets the
    // program's constant uniforms. Needs a current context.
    explicit PostProcessor(unsigned int program);

    // Counts the effect timers down by `dt` scaled seconds.
    void updateTimers(float dt);
    // Redirects drawing into the cleared multisampled framebuffer.
    void beginScene();
    // Resolves the scene into `sceneTexture` and returns to the window.
    void resolveScene();
    // Advances the clock by the window's frame time (slowed while slow motion
    // runs) and draws the scene texture over the viewport with the effects.
    void render(PassDepth depth = PassDepth::Tested);
    // Takes `plain` as `plainProgram` and sets its constant uniforms.
    void setPlainProgram(unsigned int plain);
    // Whether any colour effect is switched on.
    bool colorEffectsOn() const;
    // The program `render` draws the next frame with.
    unsigned int passProgram() const;
    // The clock step of `render` for a frame of `deltaTime` unscaled seconds.
    void advanceClock(double deltaTime, float slowMotionTime, float slowMotionScale);
};

// The same framebuffer set-up for the "textprocessing" program. It is made at
// start-up and draws nothing.
class TextProcessor {
public:
    unsigned int program = 0;
    unsigned int sceneTexture = 0;
    int32_t width = 1280;
    int32_t height = 720;
    float shakeTime = 0.0f;
    float shakeStrength = 0.05f;
    float blurTime = 0.0f;
    float blurStrength = 0.25f;
    float invertTime = 0.0f;
    float greyscaleTime = 0.0f;
    unsigned int multisampleFramebuffer = 0;
    unsigned int resolveFramebuffer = 0;
    unsigned int colorRenderbuffer = 0;
    unsigned int vertexArray = 0;
    int32_t savedViewport[4] = {0, 0, 0, 0};

    TextProcessor() = default;
    explicit TextProcessor(unsigned int program);
};

// Ends a frame drawn into the renderer's post processor, its text among the
// scene's draws: the scene is resolved and the screen-effect pass paints it
// over the window. Needs the scene begun with `beginScene`.
void finishEffectFrame(OpenGLRenderer& renderer);

// Frame cost of the renderer on this machine's GL: 0, 2,000 and 10,000 sprites
// over eight textures (one of them a sprite sheet) drawn into a 1280x720 target
// with and without 4x multisampling. Each iteration is one whole frame: sprite
// submission by the system, projection, the instanced draws, the debug lines
// and the end-of-frame clear, finished on the GPU. Time is ms per frame.
// BM_EffectsFrame adds, over 2,000 sprites, 2,000 live particles, a dozen
// lines of outlined text and the post-processing pass (blur on): the scene
// drawn into the multisampled framebuffer with the text over it, resolved,
// then the pass into a 4-sample 1280x720 window target that the swap's
// resolve then copies out, in the order of the game's frame;
// counters split it by pass in wall and CPU time.
// Like the game, the process keeps freed heap memory (platform/heap_retention.h).
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <fstream>
#include <random>
#include <vector>

#include "assets/asset_library.h"
#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "platform/heap_retention.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/particle_systems.h"
#include "render/post_processor.h"
#include "render/render_systems.h"
#include "render/text_renderer.h"
#include "render/texture_component.h"

namespace {

bool context() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "render bench", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    ok = glewInit() == GLEW_OK;
    return ok;
}

// The renderer started once with eight generated textures.
OpenGLRenderer& renderer() {
    static OpenGLRenderer r;
    static AssetLibrary library;
    static bool started = false;
    if (started) return r;
    started = true;
    auto dir = std::filesystem::temp_directory_path() / "tb_render_bench";
    std::filesystem::create_directories(dir);
    std::ofstream batch(dir / "batch.json");
    batch << "[";
    for (int t = 0; t < 8; ++t) {
        std::vector<unsigned char> pixels(64 * 64 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (unsigned char)(i * (t + 3));
        auto path = (dir / ("t" + std::to_string(t) + ".png")).string();
        stbi_write_png(path.c_str(), 64, 64, 4, pixels.data(), 64 * 4);
        batch << (t ? "," : "") << "{\"ID\":\"t" << t << "\",\"Path\":\"" << path << "\""
              << (t == 0 ? ",\"X\":4,\"Y\":4" : "") << "}";
    }
    batch << "]";
    batch.close();
    r.textureBatchFile = (dir / "batch.json").string();
    r.init(library);
    std::filesystem::remove_all(dir);
    return r;
}

struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    explicit Target(int samples) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, 1280, 720);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, 1280, 720);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, 1280, 720);
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
    }
};

void BM_Frame(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no GL context (run under a display)");
        return;
    }
    const int sprites = int(state.range(0));
    const int samples = int(state.range(1));
    OpenGLRenderer& r = renderer();
    Target target(samples);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-640, 640), y(-360, 360), size(16, 48);
    std::vector<unsigned> entities(sprites);
    std::vector<BaseInfo> infos(sprites);
    std::vector<Transform> transforms(sprites);
    std::vector<Texture> textures(sprites);
    for (int i = 0; i < sprites; ++i) {
        infos[i].tag = i % 5 == 0 ? MAP : DEFAULT;
        transforms[i].position = {x(rng), y(rng)};
        transforms[i].size = {size(rng), size(rng)};
        transforms[i].rotation = float(i) * 0.01f;
        textures[i].textureID = uint32_t(i % 8);
        textures[i].index = uint32_t(i % 16);
        textures[i].alpha = 0.9f;
    }
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        r.setProjection();
        r.setCamera(Camera{});
        submitSprites(r, 0.016f, entities, infos.data(), transforms.data(), textures.data());
        r.addLine(-600, 0, 600, 0, 10, 1, 1, 1, 1);
        r.drawBatches();
        r.drawDebugLines();
        r.clearFrame();
        glFinish();
    };
    // The driver compiles its shader variants for this target on first use.
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) frame();
    state.counters["sprites"] = sprites;
    state.counters["samples"] = samples;
}
BENCHMARK(BM_Frame)
    ->ArgNames({"sprites", "msaa"})
    ->Args({0, 0})
    ->Args({0, 4})
    ->Args({2000, 0})
    ->Args({2000, 4})
    ->Args({10000, 0})
    ->Args({10000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The GL passes of a frame, each finished before the next begins, so their
// wall time and the CPU time of every thread of the process (the software
// renderer draws on worker threads of its own) are their own.
enum Pass { kClearsPass, kSpritesPass, kTextPass, kResolvePass, kPostPass, kSwapPass, kPasses };
const char* const kPassNames[kPasses] = {"clears", "sprites", "text", "resolve", "post", "swap"};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class PassClock {
public:
    PassClock(double* wall, double* cpu) : wall_(wall), cpu_(cpu), lastWall_(wallMs()), lastCpu_(processCpuMs()) {}
    void charge(Pass pass) {
        glFinish();
        const double w = wallMs(), c = processCpuMs();
        wall_[pass] += w - lastWall_;
        cpu_[pass] += c - lastCpu_;
        lastWall_ = w;
        lastCpu_ = c;
    }

private:
    double* wall_;
    double* cpu_;
    double lastWall_, lastCpu_;
};

// "<pass>Ms" wall and "<pass>Cpu" CPU time per frame, and cpuMs in all.
void reportPasses(benchmark::State& state, const double* wall, const double* cpu) {
    const double frames = double(state.iterations());
    double total = 0.0;
    for (int p = 0; p < kPasses; ++p) {
        state.counters[std::string(kPassNames[p]) + "Ms"] = wall[p] / frames;
        state.counters[std::string(kPassNames[p]) + "Cpu"] = cpu[p] / frames;
        total += cpu[p];
    }
    state.counters["cpuMs"] = total / frames;
}

void BM_EffectsFrame(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no GL context (run under a display)");
        return;
    }
    OpenGLRenderer& r = renderer();
    Target window(4);   // the game's 4-sample window
    Target present(0);  // what the swap resolves the window into
    const int sprites = 2000;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-640, 640), y(-360, 360), size(16, 48);
    std::vector<unsigned> entities(sprites);
    std::vector<BaseInfo> infos(sprites);
    std::vector<Transform> transforms(sprites);
    std::vector<Texture> textures(sprites);
    for (int i = 0; i < sprites; ++i) {
        transforms[i].position = {x(rng), y(rng)};
        transforms[i].size = {size(rng), size(rng)};
        textures[i].textureID = uint32_t(i % 8);
    }
    ParticleEmitter emitter;
    emitter.particleProps.lifetime = 1000.0f;
    emitter.particleProps.velocityVariation = {200.0f, 200.0f};
    emitter.emit(emitter.poolSize);
    r.postProcessor->blur = true;
    double wall[kPasses] = {}, cpu[kPasses] = {};
    auto frame = [&] {
        PassClock clock(wall, cpu);
        // As in the game, the window target is not cleared: the pass paints
        // all of it.
        glBindFramebuffer(GL_FRAMEBUFFER, window.framebuffer);
        r.textQueue.clear();
        r.postProcessor->updateTimers(0.016f);
        r.postProcessor->beginScene();
        r.setProjection();
        r.setCamera(Camera{});
        clock.charge(kClearsPass);
        submitSprites(r, 0.016f, entities, infos.data(), transforms.data(), textures.data());
        emitter.emit(1);  // as the particle system does each frame
        emitter.step(0.016f);
        drawParticles(emitter, r);
        for (int line = 0; line < 12; ++line)
            r.textQueue.push_back({"Player " + std::to_string(line) + " wins the round!",
                                   0.0f, 300.0f - 50.0f * float(line), 0.4f, true, line % 2 == 0,
                                   {1, 1, 1, 1}, {0, 0, 0, 1}, 2.0f, TextFonts(line % 3)});
        // OpenGLRenderer::drawScene, timed by pass: the see-through sprites
        // and quads go over the text.
        r.drawSolidBatches();
        clock.charge(kSpritesPass);
        drawTextQueue(r);
        clock.charge(kTextPass);
        r.drawSeeThroughBatches();
        r.drawDebugLines();
        r.clearFrame();
        clock.charge(kSpritesPass);
        r.postProcessor->resolveScene();
        glBindFramebuffer(GL_FRAMEBUFFER, window.framebuffer);
        clock.charge(kResolvePass);
        glUseProgram(r.mainShader);
        r.postProcessor->render(PassDepth::Ignored);
        clock.charge(kPostPass);
        // The swap: the 4-sample window resolved into the presented picture.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, window.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, present.framebuffer);
        glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1280, 720, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        clock.charge(kSwapPass);
    };
    for (int i = 0; i < 3; ++i) frame();
    int live = 0;
    for (const Particle& p : emitter.particles) live += p.active;
    std::fill(std::begin(wall), std::end(wall), 0.0);
    std::fill(std::begin(cpu), std::end(cpu), 0.0);
    for (auto _ : state) frame();
    r.postProcessor->blur = false;
    state.counters["particles"] = live;
    reportPasses(state, wall, cpu);
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The particle system's CPU work in a level: a dozen emitters that each emit
// one particle a frame with a one-second life (about 60 live particles in a
// pool of 2,000), stepped and handed to the renderer. No GL calls. Time is
// microseconds per frame.
void BM_ParticleSystemSteadyTrickle(benchmark::State& state) {
    constexpr int kEmitters = 12;
    std::vector<unsigned> entities(kEmitters);
    std::vector<Transform> transforms(kEmitters);
    std::vector<ParticleEmitter> emitters(kEmitters);
    for (int i = 0; i < kEmitters; ++i) transforms[i].position = {float(i) * 50.0f, 0.0f};
    OpenGLRenderer& r = getRenderer();
    for (int i = 0; i < 120; ++i) {
        updateParticleEmitters(1.0f / 60.0f, entities, transforms.data(), emitters.data());
        r.clearFrame();
    }
    for (auto _ : state) {
        updateParticleEmitters(1.0f / 60.0f, entities, transforms.data(), emitters.data());
        state.counters["quads"] = r.quadCount;
        r.clearFrame();
    }
}
BENCHMARK(BM_ParticleSystemSteadyTrickle)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    retainFreedHeapMemory();  // as the game does
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

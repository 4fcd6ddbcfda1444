// Frame cost of the game's three levels on this machine's GL, as a player
// sees it: the real start-up (content, prefabs, renderer), a level started
// through the scene manager with four gamepads, post-processing and 4x
// multisampling on, at 1280x720 and at 1920x1080. Four scripted pads run,
// jump and punch all the time. Each iteration is one frame of one fixed step
// (a steady 60 fps clock), swap included. The window is resized to each
// case's size and swapped until its drawable has that size. Counters split
// the frame into scripts (start pass, fixed-step hooks, the per-frame layers
// that run scripts and submit sprites, particles and text), physics and the
// GL passes as the engine's frame runs them: clears, sprites, text (into the
// scene), resolve of the scene buffer, the post-processing pass into the
// window and the swap, each finished before the
// next; "<part>Ms" is wall time and "<part>Cpu" the CPU time of every thread
// of the process, both ms per frame; cpuMs is the frame's CPU time in all.
//
// Goal: under 16.7 ms per frame at 1280x720 on the software OpenGL renderer
// (llvmpipe) of the build machine.
//
// BM_CratePoolLevel starts ZeroHourTower as shipped and a copy whose three
// crate spawners' pools hold "Box" and 30,000 names no prefab has, from a
// folder linking the shipped content beside that copy: "startMs" is the
// level start (the switch, which reads the file, and its first frame),
// "firstFrameMs" that first frame, when the spawners spawn, the time per
// iteration a frame of play. Goal: the copy's first frame and play within
// 10 % of the shipped level's.
//
// Run it under a display: xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/bench/bench_game_bench (configured with -DTB_BENCH=ON).
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/engine.h"
#include "game/scene_manager.h"
#include "app/window.h"
#include "app/window_clear.h"
#include "ecs/ecs.h"
#include "game/player_controller.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "physics/physics_world.h"
#include "platform/heap_retention.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/text_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 60.0f;
const char* const kLevels[] = {"ZeroHourTower", "PinwheelPyramid", "MistyMountains"};

// Four pads that never rest: each weaves left and right at its own pace,
// jumps in bursts and punches in a steady rhythm, aiming where it runs.
class ScriptedPads final : public GamepadSource {
public:
    bool isPresent(int j) override { return j < 4; }
    bool isGamepad(int j) override { return j < 4; }
    bool readGamepad(int j, GamepadReading& out) override {
        if (j >= 4) return false;
        out = GamepadReading{};
        const float t = float(frame) * kStep + float(j) * 0.37f;
        const float run = std::sin(t * (0.8f + 0.3f * float(j)));
        out.axes[0] = run;                                     // left stick x
        out.axes[2] = run;                                     // right stick x: aim
        out.axes[3] = -0.3f;                                   // aim a little up
        out.buttons[0] = std::fmod(t, 1.3f) < 0.4f ? 1 : 0;    // A: jump
        out.buttons[5] = (frame / 9 + j) % 4 == 0 ? 1 : 0;     // RB: punch
        out.axes[5] = (frame / 40 + j) % 5 == 0 ? 1.0f : -1.0f;  // RT: charge now and then
        return true;
    }
    long frame = 0;
};

ScriptedPads pads;

bool openWindow() {
    static bool tried = false, ok = false;
    if (tried) return ok;
    tried = true;
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "game bench", nullptr, nullptr);
    if (!window) return false;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return false;
    getWindow().glfwWindow = window;
    ok = true;
    return ok;
}

// The game's own start-up, once per process, with the scripted pads plugged in.
Engine& engine() {
    static Engine* started = nullptr;
    if (!started) {
        setGamepadSource(&pads);
        started = new Engine(realStartup());
    }
    return *started;
}

// Resizes the window and swaps until the drawable has the new size: the
// software renderer takes a window's new size only at a swap, so without the
// swaps a 1920x1080 case would draw into the 1280x720 drawable. False when the
// window does not reach the size (the display is smaller).
bool resize(int width, int height) {
    GLFWwindow* window = getWindow().glfwWindow;
    glfwSetWindowSize(window, width, height);
    int w = 0, h = 0;
    for (int i = 0; i < 20 && (w != width || h != height); ++i) {
        glfwPollEvents();
        glfwSwapBuffers(window);
        glfwGetFramebufferSize(window, &w, &h);
    }
    framebufferSizeCallback(window, width, height);
    glfwSwapBuffers(window);
    return w == width && h == height;
}

// CPU time of the whole process, every thread counted (the software
// renderer draws on worker threads of its own), in ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double wallMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

// The parts of a frame, in frame order. The GL passes are each finished
// before the next begins, so their wall and CPU time is their own.
enum Part { kScripts, kPhysics, kClears, kSprites, kText, kResolve, kPost, kSwap, kParts };
const char* const kPartNames[kParts] = {"scripts", "physics", "clears", "sprites", "text", "resolve", "post", "swap"};

struct Split {
    double wall[kParts] = {};
    double cpu[kParts] = {};
    double sprites = 0.0, quads = 0.0;
};

// Charges the time since the last mark to a part.
class Stopwatch {
public:
    explicit Stopwatch(Split& split) : split_(split), wall_(wallMs()), cpu_(processCpuMs()) {}
    void charge(Part part, bool finishGl) {
        if (finishGl) glFinish();
        const double wall = wallMs(), cpu = processCpuMs();
        split_.wall[part] += wall - wall_;
        split_.cpu[part] += cpu - cpu_;
        wall_ = wall;
        cpu_ = cpu;
    }

private:
    Split& split_;
    double wall_, cpu_;
};

// One frame of one fixed step, as the engine's frame runs it, swap included,
// timed by part.
void frame(Engine& e, Split& split) {
    Window& window = getWindow();
    OpenGLRenderer& renderer = getRenderer();
    ++pads.frame;
    window.deltaTime = kStep;
    window.fixedTimeStep = kStep;

    Stopwatch watch(split);
    glfwPollEvents();
    ecs.RunSystems(255, kStep);
    pollGamepads();
    advanceInputStep(true);
    watch.charge(kScripts, false);
    e.physicsWorld->update(kStep);
    watch.charge(kPhysics, false);
    ecs.RunFixedUpdate(kStep);
    mergeInputSteps();
    watch.charge(kScripts, false);

    PostProcessor* post = renderer.postProcessor;
    post->updateTimers(kStep);
    renderer.textQueue.clear();
    clearWindow(true);
    post->beginScene();
    renderer.setProjection();
    watch.charge(kClears, true);
    ecs.RunSystems(0, kStep);
    ecs.RunSystems(1, kStep);
    watch.charge(kScripts, false);
    split.sprites += renderer.spriteCount;
    split.quads += renderer.quadCount;
    // OpenGLRenderer::drawScene, timed by part: the see-through sprites and
    // quads go over the text.
    renderer.drawSolidBatches();
    watch.charge(kSprites, true);
    drawTextQueue(renderer);
    watch.charge(kText, true);
    renderer.drawSeeThroughBatches();
    renderer.drawDebugLines();
    renderer.clearFrame();
    watch.charge(kSprites, true);
    post->resolveScene();
    watch.charge(kResolve, true);
    glUseProgram(renderer.mainShader);
    post->render(PassDepth::Ignored);
    watch.charge(kPost, true);
    glfwSwapBuffers(window.glfwWindow);
    watch.charge(kSwap, true);

    ecs.flushDestroyQueue();
    getSceneManager()->update();
    clearInputPresses();
    watch.charge(kScripts, false);
}

void BM_LevelFrame(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no GL context (run under a display)");
        return;
    }
    const char* level = kLevels[state.range(0)];
    const int width = int(state.range(1)), height = int(state.range(2));
    Engine& e = engine();
    if (!resize(width, height)) {
        state.SkipWithError("the window does not reach the case's size (display too small)");
        return;
    }
    getRenderer().postProcessingEnabled = true;
    getRenderer().postProcessor->shakeEnabled = true;
    SceneManager& scenes = *getSceneManager();
    scenes.requestLevel(level);
    scenes.update();
    Split split;
    // A second of play before the measured frames.
    for (int i = 0; i < 60; ++i) frame(e, split);
    split = Split{};
    for (auto _ : state) frame(e, split);
    const double frames = double(state.iterations());
    double cpu = 0.0;
    for (int part = 0; part < kParts; ++part) {
        cpu += split.cpu[part];
        state.counters[std::string(kPartNames[part]) + "Ms"] = split.wall[part] / frames;
        state.counters[std::string(kPartNames[part]) + "Cpu"] = split.cpu[part] / frames;
    }
    state.SetLabel(level);
    state.counters["players"] = double(ecs.GetEntitiesWith<PlayerController>().size());
    state.counters["entities"] = double(ecs.getAllEntities().size());
    state.counters["sprites"] = split.sprites / frames;
    state.counters["quads"] = split.quads / frames;
    state.counters["cpuMs"] = cpu / frames;
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "w", "h"})
    ->Args({0, 1280, 720})
    ->Args({1, 1280, 720})
    ->Args({2, 1280, 720})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080})
    ->Args({2, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

constexpr int kUnknownPoolNames = 30000;
const char* const kPoolLevelFile = "CratePoolTower.json";

// ZeroHourTower with each crate spawner's pool "Box" and the unknown names.
std::string poolLevelText(const std::string& shipped) {
    rapidjson::Document level;
    level.Parse(shipped.c_str());
    if (!level.IsObject()) return "";
    for (auto& entity : level.GetObject()) {
        auto spawner = entity.value.FindMember("Component: RandomSpawner");
        if (spawner == entity.value.MemberEnd()) continue;
        rapidjson::Value& pool = spawner->value["prefabPool"];
        pool.SetArray();
        pool.PushBack("Box", level.GetAllocator());
        for (int n = 0; n < kUnknownPoolNames; ++n)
            pool.PushBack(rapidjson::Value(("Crate" + std::to_string(n)).c_str(), level.GetAllocator()),
                          level.GetAllocator());
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    level.Accept(writer);
    return text.GetString();
}

// The folder poolFolder made, removed (its links, not what they link to)
// when the benchmarks are done.
std::filesystem::path poolRoot;

// A temporary folder whose bin/ links every shipped file and folder, with
// the pool level beside the shipped ones; made once, the working folder
// from then on. Empty when it cannot be made.
std::filesystem::path poolFolder() {
    namespace fs = std::filesystem;
    if (!poolRoot.empty()) return poolRoot;
    std::string pattern = (fs::temp_directory_path() / "tb_pool_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    const fs::path shipped = fs::absolute("bin");
    const fs::path root = pattern;
    std::error_code error;
    fs::create_directories(root / "bin" / "content", error);
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped, error))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), root / "bin" / entry.path().filename(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "content", error))
        fs::create_symlink(entry.path(), root / "bin" / "content" / entry.path().filename(), error);
    std::stringstream level;
    level << std::ifstream(shipped / "content" / "ZeroHourTower.json").rdbuf();
    std::ofstream(root / "bin" / "content" / kPoolLevelFile) << poolLevelText(level.str());
    poolRoot = root;
    fs::current_path(root, error);
    return error ? fs::path() : root;
}

void BM_CratePoolLevel(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no GL context (run under a display)");
        return;
    }
    Engine& e = engine();
    if (!resize(1280, 720) || poolFolder().empty()) {
        state.SkipWithError("no 1280x720 window or no folder for the pool level");
        return;
    }
    getRenderer().postProcessingEnabled = true;
    SceneManager& scenes = *getSceneManager();
    const bool pools = state.range(0) == 1;
    Split split;
    const double start = wallMs();
    scenes.requestLevel(pools ? kPoolLevelFile : "ZeroHourTower");
    scenes.update();
    const double loaded = wallMs();
    frame(e, split);
    state.counters["startMs"] = wallMs() - start;
    state.counters["firstFrameMs"] = wallMs() - loaded;
    for (int i = 0; i < 60; ++i) frame(e, split);
    for (auto _ : state) frame(e, split);
    state.SetLabel(pools ? "3 pools of 30,001 names" : "shipped pools");
    state.counters["entities"] = double(ecs.getAllEntities().size());
}
BENCHMARK(BM_CratePoolLevel)
    ->ArgNames({"pools"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    retainFreedHeapMemory();  // as the game does
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    if (!poolRoot.empty()) std::filesystem::remove_all(poolRoot, error);
}

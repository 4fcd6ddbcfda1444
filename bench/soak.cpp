// The soak run: the game played match after match for a set time, the way a
// long session at a party would, while its memory and live objects are
// watched. The program starts as the game's own main does and runs the same
// frame loop; between frames a driver plays: keys and mouse buttons go
// through the engine's input callbacks, pads through a gamepad source of the
// soak's own. Matches cycle through the three levels and 2, 3 and 4 players
// (2 players on the keyboard, 3 and 4 on pads). Each round fights with seeded
// random input for up to 20 s, sometimes fills the arena with explosive boxes
// (Ctrl+Shift+C), now and then visits the pause menu, the options and the
// main-menu confirmation, and ends by a forfeit through the pause menu or by
// debug eliminations (Ctrl+Shift+1..4).
//
// Every 30 s it prints resident memory, heap in use, heap reserved (what the
// C library holds from the system), live entities and archetypes, tracked
// sound channels and live particles. At each round start it notes live
// entities and channels, which must come back to the first value seen for
// that level and player count. At the end it prints the growth per minute
// from the end of the first match on and the slopes it is judged by, each
// under 1 MB per minute: heap in use from minute 2 on, and resident memory
// after the warm-up.
//
// The warm-up: freed heap memory is kept for reuse (see heap_retention.h),
// so resident memory holds the heap's high-water mark and rises in steps
// whenever a frame needs more heap than any frame before it. The busiest
// frames are the screens full of text: the software GL driver keeps some
// 35 KB of heap per draw that follows a state change until the frame is
// drawn, text is drawn a glyph at a time, and an end screen takes 30-50 MB
// that way (more with more players), the pause menu about 15 MB. The
// warm-up therefore lasts until three matches have ended (the end screens of
// 2, 3 and 4 players from the default start), and at most until 3 minutes
// before the end; the resident-memory slope is the least-squares slope of
// the samples from then to the end. A leak shows as a steady rise of heap in
// use, or of resident memory after the warm-up. It exits with 1 when a
// figure fails, 3 when the game stops reacting.
//
// Run from the repository root, in a Release build configured with
// -DTB_BENCH=ON (the game goes full screen, so the screen's size is the
// window's; the figures it is judged by are taken at 1920x1080 on two cores):
//   taskset -c 6,7 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_soak --minutes 10
// Options: --minutes M (default 10), --seed S, --first-match N (the
// place in the cycle of levels and player counts to begin at).
#include <GLFW/glfw3.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/engine.h"
#include "app/window.h"
#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/save_folder.h"
#include "game/scene_manager.h"
#include "game/menu_input.h"
#include "input/gamepad_source.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "platform/heap_retention.h"
#include "render/particle_emitter.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kLevels[] = {"ZeroHourTower", "PinwheelPyramid", "MistyMountains"};
// Moves on the level select from its first highlight ("ZeroHourTower"):
// Down reaches "PinwheelPyramid", Up "MistyMountains".
const int kLevelKeys[] = {0, GLFW_KEY_DOWN, GLFW_KEY_UP};

constexpr double kSamplePeriod = 30.0;
constexpr double kStuckAfter = 60.0;   // seconds a wait may take before the soak gives up
constexpr double kMB = 1024.0 * 1024.0;
constexpr int kWarmUpMatches = 3;         // matches that end before resident memory is judged
constexpr double kJudgedMinutes = 3.0;    // resident memory is judged over at least this long

// ---- what is measured ------------------------------------------------------

long residentKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

size_t heapInUse() { return mallinfo2().uordblks; }

// The heap obtained from the system plus the blocks mapped on their own.
size_t heapReserved() {
    const struct mallinfo2 info = mallinfo2();
    return info.arena + info.hblkhd;
}

long liveParticles() {
    long count = 0;
    for (unsigned id : ecs.getAllEntities()) {
        if (const ParticleEmitter* e = ecs.GetComponent<ParticleEmitter>(id))
            for (const Particle& p : e->particles) count += p.active ? 1 : 0;
        if (const EmoteEmitter* e = ecs.GetComponent<EmoteEmitter>(id))
            for (const EmoteParticle& p : e->particles) count += p.active ? 1 : 0;
    }
    return count;
}

size_t trackedChannels() { return audioManager ? audioManager->channels.size() : 0; }

struct Sample {
    double minute = 0.0;
    double residentMB = 0.0;
    double heapMB = 0.0;
    double reservedMB = 0.0;
};

// Least-squares slope (per minute) of the samples at or after `from` minutes.
double slope(const std::vector<Sample>& samples, double from, double Sample::*value) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        if (s.minute < from) continue;
        n += 1;
        sx += s.minute;
        sy += s.*value;
        sxx += s.minute * s.minute;
        sxy += s.minute * (s.*value);
    }
    const double d = n * sxx - sx * sx;
    return n < 2 || d == 0.0 ? 0.0 : (n * sxy - sx * sy) / d;
}

// ---- the pads ----------------------------------------------------------------

// Up to four pads whose readings the driver sets.
class SoakPads final : public GamepadSource {
public:
    int connected = 0;
    GamepadReading readings[4];

    bool isPresent(int j) override { return j >= 0 && j < connected; }
    bool isGamepad(int j) override { return isPresent(j); }
    bool readGamepad(int j, GamepadReading& out) override {
        if (!isPresent(j)) return false;
        out = readings[j];
        return true;
    }
    void rest() {
        for (GamepadReading& r : readings) {
            r = GamepadReading{};
            r.axes[4] = r.axes[5] = -1.0f;  // triggers at rest
        }
    }
};

SoakPads pads;

// ---- the driver ----------------------------------------------------------------

// A step of a plan: called once before each frame until it returns true.
using Step = std::function<bool()>;

class Driver {
public:
    Driver(uint32_t seed, double minutes, int first)
        : random(seed), limit(minutes * 60.0), firstMatch(first) {
        pads.rest();
    }

    // Plays one frame's worth; false when the time is up or the game is stuck.
    bool beforeFrame();
    int finish();

private:
    // Input.
    void key(int k, bool down) { keyCallback(nullptr, k, 0, down ? GLFW_PRESS : GLFW_RELEASE, 0); }
    void button(int b, bool down) { mouseButtonCallback(nullptr, b, down ? GLFW_PRESS : GLFW_RELEASE, 0); }
    void releaseAll();
    void fightFrame();

    // Plan building.
    void then(Step step) { plan.push_back(std::move(step)); }
    void tap(int k);
    void debugKey(int k);
    void waitFrames(int frames);
    void waitSeconds(double seconds);
    void waitFor(const std::string& what, std::function<bool()> done);
    void waitScene(const std::string& scene) {
        waitFor("scene " + scene, [scene] { return getSceneManager()->currentScene == scene; });
    }

    void plugPads(int count);
    void planNext();
    void planMatchStart();
    void planRound();
    void planPauseVisit();
    void planForfeit();
    void planEliminations();
    void planEndScreen();

    // Round bookkeeping.
    // Live entities are taken right after the level start; tracked channels
    // at "FIGHT!", when the sounds of the last round's final moments have
    // rung out during the intro.
    void noteRoundStart();
    void noteFightStart();
    void sample();
    Sample now() const { return Sample{elapsed() / 60.0, residentKB() / 1024.0, heapInUse() / kMB, heapReserved() / kMB}; }
    std::vector<unsigned> livePlayers();

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

    std::mt19937 random;
    double limit;
    Clock::time_point start = Clock::now();
    std::deque<Step> plan;
    bool stuck = false;

    int match = -1;
    int firstMatch = 0;         // where the cycle of levels and player counts begins
    int level = 0;
    int players = 2;
    int favourite = 0;          // the player the debug eliminations usually spare
    bool fighting = false;
    double fightUntil = 0.0;
    bool roundStartPending = false;
    bool channelsPending = false;
    size_t startEntities = 0;
    bool matchEnded = false;

    double nextSample = 0.0;
    std::vector<Sample> samples;
    bool haveFirstMatchEnd = false;
    double warmUpEnd = -1.0;  // minutes; set when the warm-up's last match ends
    Sample firstMatchEnd;
    struct RoundFigures {
        size_t entities = 0;
        size_t channels = 0;
    };
    std::map<std::pair<int, int>, RoundFigures> firstRound;
    int roundStarts = 0;
    int roundMismatches = 0;
    int matchesFinished = 0;
    int boxFloods = 0, pauseVisits = 0, forfeits = 0;
};

void Driver::releaseAll() {
    for (int k : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT})
        if (keyStates[k].down) key(k, false);
    for (int b : {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT})
        if (mouseButtonStates[b].down) button(b, false);
    pads.rest();
}

// One frame of random fighting: held keys and buttons change now and then.
void Driver::fightFrame() {
    if (pads.connected == 0) {
        if (chance(0.08)) {
            const bool left = chance(0.5);
            key(GLFW_KEY_A, left && chance(0.8));
            key(GLFW_KEY_D, !left && chance(0.8));
        }
        if (chance(0.05)) key(GLFW_KEY_W, !keyStates[GLFW_KEY_W].down);
        if (chance(0.1)) button(GLFW_MOUSE_BUTTON_LEFT, !mouseButtonStates[GLFW_MOUSE_BUTTON_LEFT].down);
        if (chance(0.03)) button(GLFW_MOUSE_BUTTON_RIGHT, !mouseButtonStates[GLFW_MOUSE_BUTTON_RIGHT].down);
        return;
    }
    for (int j = 0; j < pads.connected; ++j) {
        GamepadReading& r = pads.readings[j];
        if (chance(0.08)) r.axes[0] = float(uniform(-1.0, 1.0));
        if (chance(0.08)) {
            r.axes[2] = float(uniform(-1.0, 1.0));
            r.axes[3] = float(uniform(-1.0, 1.0));
        }
        if (chance(0.06)) r.buttons[0] = !r.buttons[0];                 // A: jump
        if (chance(0.12)) r.buttons[5] = !r.buttons[5];                 // RB: punch
        if (chance(0.03)) r.axes[5] = r.axes[5] > 0.0f ? -1.0f : 1.0f;  // RT: charge
    }
}

void Driver::tap(int k) {
    then([this, k] { key(k, true); return true; });
    waitFrames(2);
    then([this, k] { key(k, false); return true; });
    waitFrames(2);
}

// Ctrl+Shift held across frames around the key, as a player's fingers are.
void Driver::debugKey(int k) {
    then([this] {
        key(GLFW_KEY_LEFT_CONTROL, true);
        key(GLFW_KEY_LEFT_SHIFT, true);
        return true;
    });
    waitFrames(1);
    tap(k);
    then([this] {
        key(GLFW_KEY_LEFT_SHIFT, false);
        key(GLFW_KEY_LEFT_CONTROL, false);
        return true;
    });
    waitFrames(1);
}

void Driver::waitFrames(int frames) {
    auto left = std::make_shared<int>(frames);
    then([left] { return (*left)-- <= 0; });
}

void Driver::waitSeconds(double seconds) {
    auto until = std::make_shared<double>(-1.0);
    then([this, until, seconds] {
        if (*until < 0.0) *until = elapsed() + seconds;
        return elapsed() >= *until;
    });
}

void Driver::waitFor(const std::string& what, std::function<bool()> done) {
    auto deadline = std::make_shared<double>(-1.0);
    then([this, what, done, deadline] {
        if (*deadline < 0.0) *deadline = elapsed() + kStuckAfter;
        if (done()) return true;
        if (elapsed() > *deadline) {
            std::printf("SOAK STUCK: waited %.0f s for %s; the scene is \"%s\"\n", kStuckAfter, what.c_str(),
                        getSceneManager()->currentScene.c_str());
            stuck = true;
        }
        return false;
    });
}

std::vector<unsigned> Driver::livePlayers() {
    std::vector<unsigned> alive;
    for (unsigned id : ecs.GetEntitiesWith<PlayerController>())
        if (ecs.GetComponent<PlayerController>(id)->playerState != PlayerController::Dead) alive.push_back(id);
    return alive;
}

// Pads come and go through the engine's joystick callback, as GLFW reports
// them. A pad plugged in while every slot is taken waits for the next level
// start; that round is played without it.
void Driver::plugPads(int count) {
    pads.rest();
    while (pads.connected > count) {
        --pads.connected;
        joystickCallback(pads.connected, GLFW_DISCONNECTED);
    }
    while (pads.connected < count) joystickCallback(pads.connected++, GLFW_CONNECTED);
}

void Driver::planMatchStart() {
    ++match;
    if (match == 0) match = firstMatch;
    level = match % 3;
    players = 2 + (match + match / 3) % 3;
    favourite = int(random() % unsigned(players));
    matchEnded = false;
    then([this] {
        plugPads(players == 2 ? 0 : players);
        std::printf("match %d: %s, %d players\n", match + 1, kLevels[level], players);
        return true;
    });
    tap(GLFW_KEY_SPACE);
    waitScene("LevelSelect");
    waitSeconds(0.5);
    if (kLevelKeys[level] != 0) tap(kLevelKeys[level]);
    tap(GLFW_KEY_SPACE);
    waitScene("Game");
    then([this] {
        roundStartPending = true;
        return true;
    });
}

// Pause menu grid: column = selected / 3, row = selected % 3; Resume,
// Options, Menu down the first column, Controls, Forfeit, Quit the second.
void Driver::planPauseVisit() {
    then([this] {
        ++pauseVisits;
        return true;
    });
    const bool byPad = pads.connected > 0 && chance(0.5);
    if (byPad) {
        then([] { pads.readings[0].buttons[7] = 1; return true; });  // Start
        waitFrames(2);
        then([] { pads.readings[0].buttons[7] = 0; return true; });
    } else {
        tap(GLFW_KEY_ESCAPE);
    }
    waitScene("Pause");
    waitSeconds(0.3);
    if (chance(0.5)) {
        tap(GLFW_KEY_DOWN);
        tap(GLFW_KEY_SPACE);
        waitScene("Options");
        waitSeconds(0.5);
        tap(GLFW_KEY_ESCAPE);
    } else {
        tap(GLFW_KEY_DOWN);
        tap(GLFW_KEY_DOWN);
        tap(GLFW_KEY_SPACE);
        waitScene("MenuConfirm");
        waitSeconds(0.5);
        tap(GLFW_KEY_SPACE);  // "NO" is highlighted
    }
    waitScene("Pause");
    waitSeconds(0.3);
    tap(GLFW_KEY_ESCAPE);
    waitScene("Game");
}

void Driver::planForfeit() {
    then([this] {
        ++forfeits;
        return true;
    });
    tap(GLFW_KEY_ESCAPE);
    waitScene("Pause");
    tap(GLFW_KEY_RIGHT);
    tap(GLFW_KEY_DOWN);
    tap(GLFW_KEY_SPACE);
    waitScene("ForfeitConfirm");
    tap(GLFW_KEY_DOWN);
    tap(GLFW_KEY_SPACE);
    waitScene("Game");
    waitFrames(2);
}

// Ctrl+Shift+digit on every standing player but one (the favourite while it
// stands), one at a time, until the round manager counts the end.
void Driver::planEliminations() {
    then([this] {
        RoundManager* rounds = findRoundManager();
        if (!rounds || rounds->endTimer > 0.0f || rounds->roundTimer == 0.0f) return true;
        const std::vector<unsigned> all = ecs.GetEntitiesWith<PlayerController>();
        const std::vector<unsigned> alive = livePlayers();
        if (alive.size() < 2) return true;  // the end is counted in a moment
        size_t spare = alive.size() - 1;
        for (size_t i = 0; i < alive.size(); ++i)
            if (ecs.GetComponent<BaseInfo>(alive[i])->name == "Player" + std::to_string(favourite + 1)) spare = i;
        if (!chance(0.7)) spare = size_t(random() % alive.size());
        const size_t victim = spare == 0 ? 1 : 0;
        size_t index = 0;
        while (index < all.size() && all[index] != alive[victim]) ++index;
        std::deque<Step> keys;
        std::swap(plan, keys);
        debugKey(GLFW_KEY_1 + int(index));
        waitFrames(3);
        planEliminations();
        for (Step& s : keys) plan.push_back(std::move(s));
        return true;
    });
}

void Driver::planRound() {
    waitFor("FIGHT!", [] { return getWindow().fightStarted; });
    then([this] {
        fighting = true;
        fightUntil = elapsed() + uniform(2.0, 20.0);
        return true;
    });
    if (chance(0.25)) {
        waitSeconds(uniform(0.5, 3.0));
        then([this] {
            ++boxFloods;
            return true;
        });
        debugKey(GLFW_KEY_C);
    }
    then([this] {
        RoundManager* rounds = findRoundManager();
        return elapsed() >= fightUntil || (rounds && rounds->endTimer > 0.0f);
    });
    then([this] {
        fighting = false;
        releaseAll();
        return true;
    });
    if (chance(0.2)) planPauseVisit();
    then([this] {
        RoundManager* rounds = findRoundManager();
        if (rounds && rounds->endTimer > 0.0f) return true;
        std::deque<Step> rest;
        std::swap(plan, rest);
        if (chance(0.4)) planForfeit();
        planEliminations();
        for (Step& s : rest) plan.push_back(std::move(s));
        return true;
    });
    waitFor("the round's end", [] {
        RoundManager* rounds = findRoundManager();
        return getSceneManager()->currentScene == "Endgame" || (rounds && rounds->roundTimer == 0.0f);
    });
    then([this] {
        if (getSceneManager()->currentScene == "Game") roundStartPending = true;
        return true;
    });
}

void Driver::planEndScreen() {
    waitSeconds(1.0);
    tap(GLFW_KEY_ENTER);
    waitSeconds(0.6);
    tap(GLFW_KEY_ENTER);
    waitScene("Menu");
    then([this] {
        ++matchesFinished;
        if (!haveFirstMatchEnd) {
            haveFirstMatchEnd = true;
            firstMatchEnd = now();
        }
        if (matchesFinished == kWarmUpMatches) warmUpEnd = elapsed() / 60.0;
        return true;
    });
}

void Driver::planNext() {
    const std::string& scene = getSceneManager()->currentScene;
    if (scene == SceneManager::startSceneName) {
        waitSeconds(1.0);
        tap(GLFW_KEY_SPACE);
        waitScene("Menu");
    } else if (scene == "Menu") {
        waitSeconds(0.5);
        planMatchStart();
    } else if (scene == "Game") {
        planRound();
    } else if (scene == "Endgame") {
        planEndScreen();
    } else {
        waitFrames(1);
    }
}

void Driver::noteRoundStart() {
    roundStartPending = false;
    startEntities = ecs.getAllEntities().size();
    channelsPending = true;
}

void Driver::noteFightStart() {
    channelsPending = false;
    ++roundStarts;
    const RoundFigures now{startEntities, trackedChannels()};
    const int spawned = int(ecs.GetEntitiesWith<PlayerController>().size());
    const auto first = firstRound.emplace(std::make_pair(level, spawned), now).first;
    const bool same = first->second.entities == now.entities && first->second.channels == now.channels;
    if (!same) ++roundMismatches;
    std::printf("round start: %s, %d players (%d in play): %zu entities, %zu channels, heap %.1f MB%s\n",
                kLevels[level], players, spawned,
                now.entities, now.channels, heapInUse() / kMB,
                same ? "" : (" (first was " + std::to_string(first->second.entities) + " entities, " +
                             std::to_string(first->second.channels) + " channels)")
                                .c_str());
}

void Driver::sample() {
    const Sample s = now();
    samples.push_back(s);
    std::printf("[%5.1f min] VmRSS %.1f MB, heap in use %.1f MB, heap reserved %.1f MB, entities %zu, "
                "archetypes %zu, channels %zu, particles %ld (%s)\n",
                s.minute, s.residentMB, s.heapMB, s.reservedMB, ecs.getAllEntities().size(), ecs.archetypes.size(),
                trackedChannels(), liveParticles(), getSceneManager()->currentScene.c_str());
    std::fflush(stdout);
}

bool Driver::beforeFrame() {
    if (elapsed() >= nextSample) {
        sample();
        nextSample += kSamplePeriod;
    }
    if (stuck) return false;
    if (elapsed() >= limit) return false;
    if (roundStartPending && getSceneManager()->currentScene == "Game") noteRoundStart();
    if (channelsPending && getSceneManager()->currentScene == "Game" && getWindow().fightStarted) noteFightStart();
    if (fighting) fightFrame();
    if (plan.empty()) planNext();
    while (!plan.empty()) {
        Step step = std::move(plan.front());
        plan.pop_front();
        if (!step()) {
            plan.push_front(std::move(step));
            break;
        }
    }
    return true;
}

int Driver::finish() {
    releaseAll();
    sample();
    const double minutes = elapsed() / 60.0;
    std::printf("\nsoak: %.1f minutes, %d matches finished, %d round starts, %d box floods, %d pause visits, "
                "%d forfeits\n",
                minutes, matchesFinished, roundStarts, boxFloods, pauseVisits, forfeits);
    const Sample& last = samples.back();
    if (haveFirstMatchEnd && minutes > firstMatchEnd.minute) {
        const double span = minutes - firstMatchEnd.minute;
        std::printf("growth per minute from the end of the first match (%.1f min): VmRSS %+.2f MB/min, "
                    "heap in use %+.2f MB/min\n",
                    firstMatchEnd.minute, (last.residentMB - firstMatchEnd.residentMB) / span,
                    (last.heapMB - firstMatchEnd.heapMB) / span);
    } else {
        std::printf("growth per minute: no match finished\n");
    }
    const double heapSlope = slope(samples, 2.0, &Sample::heapMB);
    const double latest = std::max(0.0, minutes - kJudgedMinutes);
    const double judgedFrom = warmUpEnd >= 0.0 ? std::min(warmUpEnd, latest) : latest;
    const double rssSlope = slope(samples, judgedFrom, &Sample::residentMB);
    const bool heapOk = heapSlope < 1.0;
    const bool rssOk = rssSlope < 1.0;
    const bool roundsOk = roundMismatches == 0;
    std::printf("heap in use slope from minute 2: %+.3f MB/min (%s)\n", heapSlope, heapOk ? "pass" : "FAIL");
    if (warmUpEnd >= 0.0)
        std::printf("warm-up: %d matches ended at %.1f min\n", kWarmUpMatches, warmUpEnd);
    else
        std::printf("warm-up: fewer than %d matches ended\n", kWarmUpMatches);
    std::printf("heap reserved slope from minute %.1f: %+.3f MB/min\n", judgedFrom,
                slope(samples, judgedFrom, &Sample::reservedMB));
    std::printf("VmRSS slope from minute %.1f: %+.3f MB/min (%s)\n", judgedFrom, rssSlope, rssOk ? "pass" : "FAIL");
    std::printf("round starts off their level's and player count's first figures: %d (%s)\n", roundMismatches,
                roundsOk ? "pass" : "FAIL");
    if (stuck) return 3;
    return heapOk && rssOk && roundsOk ? 0 : 1;
}

double numberArgument(int argc, char** argv, const char* name, double fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atof(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = numberArgument(argc, argv, "--minutes", 10.0);
    const uint32_t seed = uint32_t(numberArgument(argc, argv, "--seed", 29.0));
    // The options screen may write its file: keep the player's own untouched.
    const std::string saves = (std::filesystem::temp_directory_path() / "tb_soak_saves/").string();
    std::filesystem::create_directories(saves);
    setSaveFolderOverride(saves);

    retainFreedHeapMemory();
    Window& window = getWindow();
    if (!createWindow(window)) return 1;
    setGamepadSource(&pads);
    Engine& engine = getEngine();
    GLFWwindow* glfwWindow = window.getGlfwWindow();
    Driver driver(seed, minutes, int(numberArgument(argc, argv, "--first-match", 0.0)));
    std::printf("soak: %.1f minutes, seed %u\n", minutes, seed);
    while (!glfwWindowShouldClose(glfwWindow) && driver.beforeFrame()) engine.runFrame();
    const int code = driver.finish();
    std::fflush(stdout);
    engine.shutdown();
    destroyWindow(window, code);
}

// The menu tests' helpers on the test world.
#include "menu_world.h"

#include <GLFW/glfw3.h>

#include "game/scene_manager.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "platform/window_record.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"

void MenuWorld::SetUp() {
    TestWorld::SetUp();
    setRequiredInputDevices(kPlayerSlots);
    // Of the scene manager's hooks only the scene loading stays (recorded),
    // so a screen test hears and applies only what its own screen does, not
    // the menu music or the options the start-up's hooks add.
    SceneHooks& hooks = getSceneManager()->hooks;
    auto read = hooks.readScene;
    hooks = SceneHooks{};
    hooks.readScene = [this, read](const std::string& file, std::shared_ptr<EditorRecord> owner) {
        loads.push_back(file);
        return read(file, owner);
    };
    // The clock starts half a step in, so frames of whole steps never end on
    // a rounding edge of the step accumulator.
    now = getWindow().fixedTimeStep * 0.5;
    clock.beginFrame(getWindow(), now);
}

void MenuWorld::frame(int steps) {
    runFrame(steps / 60.0);
    for (int j : padsToRelease) {
        for (unsigned char& b : pads.pads[j].reading.buttons) b = 0;
    }
    padsToRelease.clear();
}

void MenuWorld::click(int button) {
    mouseButtonEvent(button, GLFW_PRESS);
    mouseButtonEvent(button, GLFW_RELEASE);
}

void MenuWorld::plugPad(int j) {
    pads.plugIn(j);
    joystickCallback(j, GLFW_CONNECTED);
}

void MenuWorld::unplugPad(int j) {
    pads.pullOut(j);
    joystickCallback(j, GLFW_DISCONNECTED);
}

void MenuWorld::tapPad(int j, int button) {
    pads.pads[j].reading.buttons[button] = 1;
    padsToRelease.push_back(j);
}

void MenuWorld::stick(int j, float x, float y) {
    pads.pads[j].reading.axes[0] = x;
    pads.pads[j].reading.axes[1] = -y;   // the device reports y downwards
}

void MenuWorld::load(const std::string& file, const std::string& scene) {
    ASSERT_TRUE(loadSceneFile(file)) << file;
    getSceneManager()->currentScene = scene;
}

unsigned MenuWorld::named(const std::string& name) {
    const int id = ecs.findEntityByName(name);
    EXPECT_NE(id, -1) << name;
    return static_cast<unsigned>(id);
}

std::vector<std::string> MenuWorld::soundNames() const {
    std::vector<std::string> names;
    for (const PlayRecord& p : plays) names.push_back(p.name);
    return names;
}

int MenuWorld::count(const std::string& sound) const {
    int n = 0;
    for (const PlayRecord& p : plays) n += p.name == sound ? 1 : 0;
    return n;
}

unsigned MenuWorld::texture(const std::string& name) const { return getRenderer().getTextureID(name); }

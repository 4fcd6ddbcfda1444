// The developer shortcuts: the modifier rule (quick chords included), the editor switch, the match
// shortcuts on the player list, and the exploding-box grid with its cap.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/app_state.h"
#include "app/debug_keys.h"
#include "game/scene_manager.h"
#include "ecs/ecs.h"
#include "editor/editor.h"
#include "game/player_controller.h"
#include "game/player_health_text_script.h"
#include "game/register_scripts.h"
#include "input/key_presses.h"

namespace {

// Raw key codes that serve both as indexes into keyStates and as the key argument passed to
// keyCallback, so they must match what the window reports.
constexpr int kLeftCtrl = 341, kLeftShift = 340, kRightShift = 344, kKeyJ = 74, kKeyQ = 81;

// Each test starts from a reset process state with four components and the game scripts
// registered, since makePlayer and health depend on them; TearDown resets again so no entity or
// key leaks into the next test.
class DebugKeys : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        ecs.RegisterComponent<Transform>("Transform");
        ecs.RegisterComponent<BaseInfo>("BaseInfo");
        ecs.RegisterComponent<PlayerController>("PlayerController");
        ecs.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
        registerGameScripts();
    }
    void TearDown() override { resetProcessState(); }
    // Assigning a default KeyState clears both the down and the pressed flag of every key.
    static void releaseAll() {
        for (KeyState& k : keyStates) k = KeyState{};
    }
    // hold sets only down, like a modifier kept pressed; press also sets pressed, the new press
    // that handleDebugKeys reacts to.
    static void hold(int key) { keyStates[key].down = true; }
    static void press(int key) { keyStates[key].down = keyStates[key].pressed = true; }

    // A player gets a Transform for its position, a PlayerController and the health-text script
    // that health() reads back.
    static unsigned makePlayer(float x, float y) {
        unsigned id = ecs.createEntity("Player");
        ecs.AddComponent<Transform>(id)->position = Vector2D{x, y};
        ecs.AddComponent<PlayerController>(id);
        ecs.addScript(id, "PlayerHealthTextScript");
        return id;
    }
    // The script is looked up by name and downcast, which yields null if the stored script has
    // another type.
    static PlayerHealthTextScript* health(unsigned id) {
        return dynamic_cast<PlayerHealthTextScript*>(
            ecs.GetComponent<NativeScriptComponent>(id)->getScript("PlayerHealthTextScript"));
    }
};

TEST_F(DebugKeys, EditorSwitchNeedsBothCtrlAndShift) {
    struct Case {
        bool ctrl, shift;
        bool toggles;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, false}}) {
        // Every case starts with no key down and the editor hidden, so a toggle shows as
        // editorVisible becoming true.
        releaseAll();
        editorVisible = false;
        if (c.ctrl) hold(kLeftCtrl);
        // Right Shift is used here and Left Shift in the other tests, so both sides count as
        // Shift.
        if (c.shift) hold(kRightShift);
        press(kKeyJ);
        handleDebugKeys();
        EXPECT_EQ(editorVisible, c.toggles) << c.ctrl << c.shift;
    }
    // It works in every scene, a match included, and toggles back.
    getSceneManager()->currentScene = "Game";
    handleDebugKeys();
    EXPECT_FALSE(editorVisible);
}

// Key events as the window delivers them; a chord typed quickly (xdotool key
// ctrl+shift+j) is pressed and released within one event poll, so by the
// frame no modifier is down any more.
TEST_F(DebugKeys, AChordTappedWithinOnePollStillCounts) {
    struct Event {
        int key, action, mods;
    };
    // The mods bits the window reports while Ctrl and Shift are both down.
    constexpr int kCS = GLFW_MOD_CONTROL | GLFW_MOD_SHIFT;
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool toggles;
    };
    // The first three cases must toggle even though no modifier is down by the frame; Ctrl alone
    // and modifiers pressed after J must not.
    const Case cases[] = {
        {"quick chord, modifier bits reported",
         {{kLeftCtrl, GLFW_PRESS, 0}, {kLeftShift, GLFW_PRESS, GLFW_MOD_CONTROL}, {kKeyJ, GLFW_PRESS, kCS},
          {kKeyJ, GLFW_RELEASE, kCS}, {kLeftShift, GLFW_RELEASE, kCS}, {kLeftCtrl, GLFW_RELEASE, GLFW_MOD_CONTROL}},
         true},
        {"quick chord, modifier keys only",
         {{kLeftCtrl, GLFW_PRESS, 0}, {kRightShift, GLFW_PRESS, 0}, {kKeyJ, GLFW_PRESS, 0},
          {kKeyJ, GLFW_RELEASE, 0}, {kRightShift, GLFW_RELEASE, 0}, {kLeftCtrl, GLFW_RELEASE, 0}},
         true},
        {"modifiers held on into the frame", {{kLeftCtrl, GLFW_PRESS, 0}, {kLeftShift, GLFW_PRESS, 0},
                                              {kKeyJ, GLFW_PRESS, 0}, {kKeyJ, GLFW_RELEASE, 0}},
         true},
        {"Ctrl alone", {{kLeftCtrl, GLFW_PRESS, 0}, {kKeyJ, GLFW_PRESS, GLFW_MOD_CONTROL},
                        {kKeyJ, GLFW_RELEASE, GLFW_MOD_CONTROL}, {kLeftCtrl, GLFW_RELEASE, GLFW_MOD_CONTROL}},
         false},
        {"modifiers after the key", {{kKeyJ, GLFW_PRESS, 0}, {kLeftCtrl, GLFW_PRESS, 0}, {kLeftShift, GLFW_PRESS, 0},
                                     {kKeyJ, GLFW_RELEASE, kCS}, {kLeftShift, GLFW_RELEASE, kCS},
                                     {kLeftCtrl, GLFW_RELEASE, GLFW_MOD_CONTROL}},
         false},
    };
    for (const Case& c : cases) {
        releaseAll();
        editorVisible = false;
        // Each event goes through keyCallback as the window would deliver it, with no window and
        // scancode 0.
        for (const Event& e : c.events) keyCallback(nullptr, e.key, 0, e.action, e.mods);
        // These two calls come before handleDebugKeys, so it reads the key state built from the
        // events above.
        advanceKeyStep(true);
        mergeKeySteps();
        handleDebugKeys();
        EXPECT_EQ(editorVisible, c.toggles) << c.name;
        // The next frame holds no press: nothing toggles again.
        clearInputPresses();
        advanceKeyStep(true);
        handleDebugKeys();
        EXPECT_EQ(editorVisible, c.toggles) << c.name << ", next frame";
    }
}

// The Q press stays set across calls: in the menu nothing happens, and in a match each call flips
// invincibility, on then off.
TEST_F(DebugKeys, InvincibilityTogglesOnlyInAMatch) {
    unsigned first = makePlayer(0.0f, 0.0f);
    makePlayer(50.0f, 0.0f);
    hold(kLeftCtrl);
    hold(kLeftShift);
    press(kKeyQ);
    getSceneManager()->currentScene = "Menu";
    handleDebugKeys();
    EXPECT_FALSE(health(first)->invincible);
    getSceneManager()->currentScene = "Game";
    handleDebugKeys();
    EXPECT_TRUE(health(first)->invincible);
    handleDebugKeys();
    EXPECT_FALSE(health(first)->invincible);
}

// The prefab is an inactive entity named "Explody BoxPREFAB" listed in both the editor's and the
// ecs's prefab lists; boxes() counts only entities named exactly "Explody Box", so the prefab
// itself never counts.
class ExplodyBoxes : public DebugKeys {
protected:
    // Built with two null pointers; the tests fill only its prefabEntities.
    Editor editor{nullptr, nullptr};
    void addPrefab() {
        unsigned prefab = ecs.createEntity("Explody BoxPREFAB");
        ecs.GetComponent<BaseInfo>(prefab)->active = false;
        ecs.AddComponent<Transform>(prefab);
        ecs.addScript(prefab, "DestroyOnTimerScript");  // the fuse each box is armed with
        editor.prefabEntities.push_back(prefab);  // as the prefab loader lists its templates
        ecs.prefabEntities.push_back(prefab);
    }
    size_t boxes() {
        size_t n = 0;
        for (unsigned id : ecs.getAllEntities()) {
            BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            n += info && info->name == "Explody Box" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ExplodyBoxes, GridCoversThePlayersBoxStoppingShortOfItsMaxima) {
    addPrefab();
    makePlayer(-500.0f, -300.0f);
    makePlayer(-100.0f, -100.0f);  // 400 by 200 apart: 3 by 2 boxes
    spawnExplodyBoxes(editor);
    EXPECT_EQ(boxes(), 6u);
}

TEST_F(ExplodyBoxes, NoWidthOrNoPrefabSpawnsNothing) {
    makePlayer(0.0f, 0.0f);
    // Zero height spread must spawn nothing even though a prefab is present.
    makePlayer(600.0f, 0.0f);  // all at one height
    addPrefab();
    spawnExplodyBoxes(editor);
    EXPECT_EQ(boxes(), 0u);

    // A second editor with an empty prefab list spawns nothing, even after a third player gives
    // the spread some height.
    Editor empty{nullptr, nullptr};
    makePlayer(0.0f, 900.0f);
    spawnExplodyBoxes(empty);
    EXPECT_EQ(boxes(), 0u);
}

// Player spreads that once kept the column loop running for good: no box is
// made at one height, and an unbounded x gives an unbounded column count.
TEST_F(ExplodyBoxes, DegenerateSpreadsReturnAtOnce) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        size_t boxes;
    };
    const Case cases[] = {
        {"one height, wide apart", -3.0e38f, 0.0f, 3.0e38f, 0.0f, 0},
        {"one height, one x infinite", 0.0f, 5.0f, inf, 5.0f, 0},
        {"x infinite", -inf, 0.0f, 0.0f, 300.0f, 0},
        {"y infinite", 0.0f, 0.0f, 300.0f, inf, 0},
        {"x huge, y small", -3.0e38f, 0.0f, 3.0e38f, 150.0f, (size_t)maxExplodyBoxes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addPrefab();
        makePlayer(c.x1, c.y1);
        makePlayer(c.x2, c.y2);
        spawnExplodyBoxes(editor);
        EXPECT_EQ(boxes(), c.boxes);
        // TearDown and SetUp reset the ecs between cases, but the editor is a fixture member they
        // do not touch, so its prefab list is cleared here or the next case would see the old
        // prefab's id.
        TearDown();
        SetUp();
        editor.prefabEntities.clear();
    }
}

// A spread of 2e7 by 2e7 asks for far more boxes than the cap, so exactly maxExplodyBoxes must
// appear.
TEST_F(ExplodyBoxes, AHugeSpreadSpawnsAtMostTheCap) {
    addPrefab();
    makePlayer(-1.0e7f, -1.0e7f);
    makePlayer(1.0e7f, 1.0e7f);
    spawnExplodyBoxes(editor);
    EXPECT_EQ(boxes(), (size_t)maxExplodyBoxes);
}

}  // namespace

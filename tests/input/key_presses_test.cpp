// Key, mouse-button and gamepad-button states: the callbacks, the gamepad poll,
// the per-step roll-over, the merge for per-frame readers and the frame clear.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstring>
#include <functional>

#include "input_fixture.h"

namespace {
using StepSeen = std::vector<std::pair<bool, bool>>;

// Pairs a way to reach one device's state with functions that press and release it, so each
// scenario runs over a key, a mouse button and a gamepad button alike.
struct Device {
    const char* name;
    std::function<KeyState&()> state;
    std::function<void()> press;    // delivered before the frame
    std::function<void()> release;
};

// Calls the GLFW key callback directly, with no window, scancode 0 and no modifiers.
void keyEvent(int key, int action) { keyCallback(nullptr, key, 0, action, 0); }
void mouseEvent(int button, int action) { mouseButtonCallback(nullptr, button, action, 0); }
}  // namespace

class KeyStateTest : public InputTest {
protected:
    // Key 87 and mouse button 1 change their state at once through the callbacks; pad 3's Start is
    // only written to the fake reading and reaches gamepadStates at the next pollGamepads, which
    // runFrame calls first.
    std::vector<Device> devices() {
        return {
            {"key W", []() -> KeyState& { return keyStates[87]; }, [] { keyEvent(87, GLFW_PRESS); },
             [] { keyEvent(87, GLFW_RELEASE); }},
            {"mouse right", []() -> KeyState& { return mouseButtonStates[1]; },
             [] { mouseEvent(1, GLFW_PRESS); }, [] { mouseEvent(1, GLFW_RELEASE); }},
            {"pad 3 Start", []() -> KeyState& { return gamepadStates[3][7]; },
             [this] { pads.pads[3].reading.buttons[7] = 1; },
             [this] { pads.pads[3].reading.buttons[7] = 0; }},
        };
    }
};

TEST_F(KeyStateTest, APressReachesOneFixedStepAndThePerFrameReadersWhateverTheStepCount) {
    struct Case {
        int steps;
        StepSeen seen;
        bool afterLoop;
    };
    // Whatever the step count, the first step sees pressed and the second sees it only as
    // pressedLastStep; the merge keeps pressed set for per-frame readers after the loop, and the
    // frame clear removes it.
    const Case cases[] = {
        {1, {{true, false}}, true},
        {2, {{true, false}, {false, true}}, true},
        {3, {{true, false}, {false, true}, {false, false}}, true},
        {6, {{true, false}, {false, true}, {false, false}, {false, false}, {false, false}, {false, false}}, true},
    };
    // Pad 3 must be plugged in as a gamepad, or the poll would not update its row.
    pads.plugIn(3);
    for (const Device& d : devices()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ", steps " + std::to_string(c.steps));
            d.press();
            FrameView view = runFrame(d.state(), c.steps);
            EXPECT_EQ(view.steps, c.seen);
            EXPECT_EQ(view.pressedAfterLoop, c.afterLoop);
            EXPECT_FALSE(view.pressedAfterFrame);
            EXPECT_TRUE(d.state().down);
            // Held on: the next frame sees no new press.
            FrameView next = runFrame(d.state(), 2);
            EXPECT_EQ(next.steps, (StepSeen{{false, false}, {false, false}}));
            EXPECT_FALSE(next.pressedAfterLoop);
            d.release();
            // One more frame lets the pad's release reach its row through the poll and leaves
            // every device up before the next case.
            runFrame(d.state(), 1);
            EXPECT_FALSE(d.state().down);
        }
    }
}

TEST_F(KeyStateTest, APressInAFrameWithoutAStepWaitsForTheNextFrameWithOne) {
    pads.plugIn(3);
    for (const Device& d : devices()) {
        SCOPED_TRACE(d.name);
        d.press();
        // With no step, runFrame skips the merge and the clear; the press waits in pressLatch
        // instead of being lost.
        FrameView idle = runFrame(d.state(), 0);
        EXPECT_TRUE(idle.steps.empty());
        EXPECT_FALSE(idle.pressedAfterLoop);
        EXPECT_TRUE(d.state().pressLatch);
        // The next frame's first step takes the latched press, as it would a fresh one.
        FrameView next = runFrame(d.state(), 2);
        EXPECT_EQ(next.steps, (StepSeen{{true, false}, {false, true}}));
        EXPECT_TRUE(next.pressedAfterLoop);
        d.release();
        runFrame(d.state(), 1);
    }
}

TEST_F(KeyStateTest, PressAndReleaseInOnePollStillGiveOnePress) {
    keyEvent(32, GLFW_PRESS);
    keyEvent(32, GLFW_RELEASE);
    mouseEvent(0, GLFW_PRESS);
    mouseEvent(0, GLFW_RELEASE);
    // The release clears down at once, yet the latched press still reaches the first step below.
    EXPECT_FALSE(keyStates[32].down);
    EXPECT_FALSE(mouseButtonStates[0].down);
    advanceInputStep(true);
    EXPECT_TRUE(keyStates[32].pressed);
    EXPECT_TRUE(mouseButtonStates[0].pressed);
}

TEST_F(KeyStateTest, RepeatsChangeNothing) {
    keyEvent(65, GLFW_PRESS);
    runFrame(keyStates[65], 1);
    // Repeats arrive while the key is held; they set no new press for the next frame's step and
    // leave down set.
    keyEvent(65, GLFW_REPEAT);
    keyEvent(65, GLFW_REPEAT);
    FrameView view = runFrame(keyStates[65], 1);
    EXPECT_EQ(view.steps, (StepSeen{{false, false}}));
    EXPECT_TRUE(keyStates[65].down);
}

TEST_F(KeyStateTest, OutOfRangeCodesLeaveEveryTableUnchanged) {
    keyEvent(100, GLFW_PRESS);  // something in the tables to compare
    // Byte snapshots of the key and mouse tables after one real press, compared with memcmp once
    // the out-of-range calls are done.
    KeyState keys[keyCount], mouse[mouseButtonCount];
    std::memcpy(keys, keyStates, sizeof(keys));
    std::memcpy(mouse, mouseButtonStates, sizeof(mouse));
    // Key codes -1, 348 and 100000 and mouse buttons 7 and -1 all lie outside the tables; neither
    // a press nor a release may write anywhere.
    for (int action : {GLFW_PRESS, GLFW_RELEASE}) {
        keyEvent(-1, action);
        keyEvent(348, action);
        keyEvent(100000, action);
        mouseEvent(7, action);
        mouseEvent(-1, action);
    }
    EXPECT_EQ(std::memcmp(keys, keyStates, sizeof(keys)), 0);
    EXPECT_EQ(std::memcmp(mouse, mouseButtonStates, sizeof(mouse)), 0);
}

// The GUI takes key presses only while the editor is visible; mouse presses
// are always recorded, since the GUI's capture flags describe the cursor
// where its last frame saw it (the editor's frame judges each click).
TEST_F(KeyStateTest, TheGuiTakesKeyPressesOnlyWhileTheEditorIsVisibleAndMousePressesAlwaysCount) {
    struct Case {
        bool context, visible, wantsKeyboard, wantsMouse;
        bool keyPressTaken;
    };
    // A key press is dropped only when a GUI context exists, the editor is visible and the GUI
    // wants the keyboard; the mouse capture flag never affects key presses, and the mouse press is
    // kept in every case.
    const Case cases[] = {
        {true, true, true, true, false},
        {true, true, true, false, false},
        {true, true, false, true, true},
        {true, false, true, true, true},    // hidden editor swallows nothing
        {false, true, true, true, true},    // no GUI context yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "context " << c.context << " visible " << c.visible << " keyboard "
                                        << c.wantsKeyboard << " mouse " << c.wantsMouse);
        resetInputTables();
        // A context is made only for cases that have one and is destroyed at the end of the case,
        // so a later case without a context finds none current.
        ImGuiContext* context = c.context ? ImGui::CreateContext() : nullptr;
        if (context) {
            ImGui::GetIO().WantCaptureKeyboard = c.wantsKeyboard;
            ImGui::GetIO().WantCaptureMouse = c.wantsMouse;
        }
        editorVisible = c.visible;
        keyEvent(87, GLFW_PRESS);
        mouseEvent(0, GLFW_PRESS);
        EXPECT_EQ(keyStates[87].down, c.keyPressTaken);
        EXPECT_EQ(keyStates[87].pressLatch, c.keyPressTaken);
        EXPECT_TRUE(mouseButtonStates[0].down);
        EXPECT_TRUE(mouseButtonStates[0].pressLatch);
        if (context) ImGui::DestroyContext(context);
    }
}

// A release is never swallowed, so a key or button pressed before the GUI took focus cannot stay
// down.
TEST_F(KeyStateTest, AReleaseWhileTheGuiCapturesStillClearsDown) {
    keyEvent(68, GLFW_PRESS);
    mouseEvent(1, GLFW_PRESS);
    ASSERT_TRUE(keyStates[68].down);
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().WantCaptureKeyboard = true;
    ImGui::GetIO().WantCaptureMouse = true;
    editorVisible = true;
    keyEvent(68, GLFW_RELEASE);
    mouseEvent(1, GLFW_RELEASE);
    EXPECT_FALSE(keyStates[68].down);
    EXPECT_FALSE(mouseButtonStates[1].down);
    ImGui::DestroyContext(context);
}

// The row follows only a readable gamepad: pulled out, or present without a mapping, the button
// stays down, and only when pad 5 is plugged in again as a gamepad does its button read up.
TEST_F(KeyStateTest, AnUnreadablePadKeepsItsRow) {
    pads.plugIn(5);
    pads.pads[5].reading.buttons[0] = 1;
    runFrame(gamepadStates[5][0], 1);
    ASSERT_TRUE(gamepadStates[5][0].down);
    pads.pullOut(5);
    runFrame(gamepadStates[5][0], 1);
    EXPECT_TRUE(gamepadStates[5][0].down);
    pads.plugIn(5, /*gamepad=*/false);  // present without a gamepad mapping
    runFrame(gamepadStates[5][0], 1);
    EXPECT_TRUE(gamepadStates[5][0].down);
    pads.plugIn(5);
    runFrame(gamepadStates[5][0], 1);
    EXPECT_FALSE(gamepadStates[5][0].down);
}

// Alt+F4 asks the window to close on the press that completes the chord, so
// a chord that goes down and up before the frame looks is still seen.
TEST_F(InputTest, AltF4RequestsTheCloseOnThePressThatCompletesTheChord) {
    struct Event {
        int key, action, mods;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool closes;
    };
    const int alt = GLFW_KEY_LEFT_ALT, ralt = GLFW_KEY_RIGHT_ALT, f4 = GLFW_KEY_F4;
    const int P = GLFW_PRESS, R = GLFW_RELEASE, M = GLFW_MOD_ALT;
    // Alt counts when either Alt key is held or the event's modifiers carry the Alt bit; a press
    // that completes the chord closes, while releases and repeats do not, and an Alt released
    // before F4 no longer counts.
    const Case cases[] = {
        {"Alt, F4 down and up in one poll", {{alt, P, 0}, {f4, P, M}, {f4, R, M}, {alt, R, 0}}, true},
        {"F4 alone", {{f4, P, 0}, {f4, R, 0}}, false},
        {"Alt alone", {{alt, P, 0}, {alt, R, 0}}, false},
        {"F4 held, then Alt", {{f4, P, 0}, {alt, P, M}}, true},
        {"right Alt held, then F4", {{ralt, P, 0}, {f4, P, 0}}, true},
        {"F4 with the Alt bit only", {{f4, P, M}}, true},
        {"Alt released before F4", {{alt, P, 0}, {alt, R, 0}, {f4, P, 0}}, false},
        {"F4 repeat with Alt", {{alt, P, 0}, {f4, GLFW_REPEAT, M}}, false},
    };
    for (const Case& c : cases) {
        // Tables are reset so a key still held from the previous case cannot complete this case's
        // chord.
        resetInputTables();
        getWindow().closeRequested = false;
        for (const Event& e : c.events) keyCallback(nullptr, e.key, 0, e.action, e.mods);
        EXPECT_EQ(getWindow().closeRequested, c.closes) << c.name;
    }
    // The close flag is cleared so no later test starts with a close request.
    getWindow().closeRequested = false;
}

// Actions and axes per player slot: keyboard-and-mouse players against gamepad
// players, edge and held bindings, stick and trigger thresholds, and the game
// and menu axis tables.
#include <GLFW/glfw3.h>

#include <cmath>
#include <stdexcept>

#include "input/bindings.h"
#include "input/mouse_world.h"
#include "input_fixture.h"

namespace {
// Marks a state as held (down) without a press edge, for bindings that read the held flag.
void hold(KeyState& s) { s.down = true; }
// Sets only the press edge and leaves down false, so a case can tell edge-bound actions from held
// ones.
void press(KeyState& s) { s.pressed = true; }
}  // namespace

// Slot 0 is bound to pad 2 and slots 1 and 2 have no joystick, so each test can set a gamepad
// player against a keyboard-and-mouse player in the same frame.
class BindingsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        pads.plugIn(2);
        setRequiredInputDevices(3);  // slot 0: pad 2; slots 1 and 2: keyboard and mouse
        // Drops whatever rumble commands set-up recorded, so each test starts from an empty
        // record.
        motors.commands.clear();
        scene = "Game";
        mouseX = 640.0f;  // cursor at the centre of the view
        // View y is the window y negated, so the centre of a 1280 by 720 view sits at (640, -360);
        // with no camera hook set, this cursor is at the world origin.
        mouseY = -360.0f;
    }
    GamepadReading& pad() { return pads.pads[2].reading; }
    static constexpr int padSlot = 0;
    static constexpr int keyboardSlot = 1;
};

TEST_F(BindingsTest, KeyboardMoveAddsOppositeKeysAndIsNotNormalised) {
    struct Case {
        std::vector<int> keys;
        Vector2D move;
    };
    const Case cases[] = {
        {{}, {0, 0}},          {{87, 68}, {1, 1}},     {{87, 83}, {0, 0}},
        {{65}, {-1, 0}},       {{83, 68, 65}, {0, -1}}, {{87, 65, 83, 68}, {0, 0}},
    };
    // The raw stick points right and down; the pad player's Move below comes out as (1, -1)
    // because the stick's y is negated.
    pad().axes[0] = 1.0f;  // a gamepad never moves a keyboard player
    pad().axes[1] = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys held");
        // Every key is released between cases so keys from the previous case never leak in.
        for (KeyState& s : keyStates) s = KeyState{};
        for (int k : c.keys) hold(keyStates[k]);
        for (const char* where : {"Game", "Menu"}) {
            scene = where;
            EXPECT_EQ(getAxis(keyboardSlot, {0, 0}, Move), c.move) << where;
        }
        EXPECT_EQ(getAxis(padSlot, {0, 0}, Move), Vector2D(1, -1)) << "keys never move a gamepad player";
    }
}

TEST_F(BindingsTest, GamepadMoveTakesTheStickAndInMenusTheDpadClamped) {
    struct Case {
        const char* scene;
        float stickX, stickY;
        std::vector<int> dpadHeld;
        Vector2D move;
    };
    // The menu table adds the d-pad to the stick and clamps each component to [-1, 1]. In the
    // first Pause case the stick gives 1 up and button 11 adds another 1, clamped to 1. In the
    // second the stick's -0.5 plus button 12's 1 gives 0.5. Buttons 13 and 14 push the other way
    // on each axis.
    const Case cases[] = {
        {"Game", 0.5f, -0.25f, {}, {0.5f, 0.25f}},
        {"Game", 0.0f, 0.0f, {11, 12}, {0, 0}},  // no d-pad in the game table
        {"Menu", 0.0f, 0.0f, {11, 12}, {1, 1}},
        {"Pause", 0.0f, -1.0f, {11}, {0, 1}},     // overlay over the game: menu table, clamped
        {"Pause", -0.5f, 0.0f, {12}, {0.5f, 0}},
        {"Menu", 0.0f, 0.0f, {13, 14}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " stick " << c.stickX << "," << c.stickY);
        scene = c.scene;
        // Clears pad 2's button row so only this case's d-pad buttons are held.
        for (KeyState& s : gamepadStates[2]) s = KeyState{};
        for (int b : c.dpadHeld) hold(gamepadStates[2][b]);
        pad().axes[0] = c.stickX;
        pad().axes[1] = c.stickY;
        EXPECT_EQ(getAxis(padSlot, {0, 0}, Move), c.move);
    }
}

TEST_F(BindingsTest, AGamepadThatCannotBeReadGivesNothing) {
    scene = "Menu";
    // The held d-pad, the stick and the full right trigger would each count for a readable pad in
    // the menu; here every result must stay empty.
    hold(gamepadStates[2][11]);
    hold(gamepadStates[2][5]);
    pad().axes[0] = 1.0f;
    pad().axes[5] = 1.0f;
    pads.pads[2].gamepad = false;  // present without a gamepad mapping
    EXPECT_EQ(getAxis(padSlot, {0, 0}, Move), Vector2D(0, 0));
    EXPECT_FALSE(isActionActive(padSlot, Charge));
    EXPECT_FALSE(isActionActive(padSlot, Jump));
}

TEST_F(BindingsTest, AimIsTheRightStickOrTheUnitVectorTowardsTheMouse) {
    pad().axes[2] = 0.3f;
    pad().axes[3] = 0.4f;
    // The right stick, axes 2 and 3, is read with its y negated, as the left stick is.
    EXPECT_EQ(getAxis(padSlot, {500, 500}, Aim), Vector2D(0.3f, -0.4f)) << "a pad player ignores the mouse";

    // Player and mouse both sit at the world origin, and the zero vector is returned for a
    // direction of zero length.
    EXPECT_EQ(getAxis(keyboardSlot, {0, 0}, Aim), Vector2D(0, 0)) << "mouse exactly at the origin";
    Vector2D aim = getAxis(keyboardSlot, {-30, 40}, Aim);  // mouse at (0, 0) in the world
    // From (-30, 40) to (0, 0) is (30, -40), length 50, so the unit vector is (0.6, -0.8).
    EXPECT_FLOAT_EQ(aim.x, 0.6f);
    EXPECT_FLOAT_EQ(aim.y, -0.8f);
    // Three view units right of centre puts the mouse at world (3, 0); from the origin that
    // normalises to (1, 0).
    mouseX = 640.0f + 3.0f;
    aim = getAxis(keyboardSlot, {0, 0}, Aim);
    EXPECT_EQ(aim, Vector2D(1, 0));
}

TEST_F(BindingsTest, JumpByTheLeftStickNeedsLengthAbove08AndUpAbove07) {
    struct Case {
        float x, up;
        bool active;
    };
    // (0, 0.75) fails on length 0.75; (0.6, 0.6) has length about 0.85 but up only 0.6; (0.3,
    // 0.75) has length about 0.81 and up 0.75, so both thresholds pass; pointing down or sideways
    // never jumps.
    const Case cases[] = {
        {0.0f, 0.75f, false}, {0.0f, 0.85f, true}, {0.6f, 0.6f, false}, {0.3f, 0.75f, true},
        {0.0f, -0.9f, false}, {0.9f, 0.0f, false}, {0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << ", up " << c.up);
        pad().axes[0] = c.x;
        // GLFW reports up on the stick as a negative y, so the wanted up value is negated.
        pad().axes[1] = -c.up;
        EXPECT_EQ(isActionActive(padSlot, Jump), c.active);
    }
}

TEST_F(BindingsTest, ChargeIsActiveForTheSmallestTriggerPull) {
    struct Case {
        float trigger;
        bool active;
    };
    // The right trigger rests at -1, so any reading above -1, even -0.999, counts as a pull.
    for (const Case& c : {Case{-1.0f, false}, Case{-0.999f, true}, Case{0.0f, true}, Case{1.0f, true}}) {
        pad().axes[5] = c.trigger;
        EXPECT_EQ(isActionActive(padSlot, Charge), c.active) << c.trigger;
    }
    pad().axes[4] = 1.0f;  // the left trigger is bound to nothing
    pad().axes[5] = -1.0f;
    EXPECT_FALSE(isActionActive(padSlot, Charge));
}

TEST_F(BindingsTest, PunchAndPauseAreEdgesJumpAndChargeAreHeld) {
    struct Case {
        const char* name;
        int player;
        int action;
        KeyState* state;
        void (*set)(KeyState&);
        bool active;
    };
    // In GLFW, key 87 is W and 256 is Escape; gamepad buttons 4, 5 and 7 are the left bumper,
    // right bumper and Start; mouse button 0 is left and 1 right. Gamepad row 3 belongs to
    // joystick 3, which no slot holds, so its Start never pauses the pad player.
    const Case cases[] = {
        {"Punch by left mouse held", keyboardSlot, Punch, &mouseButtonStates[0], hold, false},
        {"Punch by left mouse pressed", keyboardSlot, Punch, &mouseButtonStates[0], press, true},
        {"Punch by right bumper held", padSlot, Punch, &gamepadStates[2][5], hold, false},
        {"Punch by right bumper pressed", padSlot, Punch, &gamepadStates[2][5], press, true},
        {"Pause by Escape held", keyboardSlot, Pause, &keyStates[256], hold, false},
        {"Pause by Escape pressed", keyboardSlot, Pause, &keyStates[256], press, true},
        {"Pause by Start pressed", padSlot, Pause, &gamepadStates[2][7], press, true},
        {"Pause by another pad's Start", padSlot, Pause, &gamepadStates[3][7], press, false},
        {"Jump by W held", keyboardSlot, Jump, &keyStates[87], hold, true},
        {"Jump by W pressed only", keyboardSlot, Jump, &keyStates[87], press, false},
        {"Jump by left bumper held", padSlot, Jump, &gamepadStates[2][4], hold, true},
        {"Charge by right mouse held", keyboardSlot, Charge, &mouseButtonStates[1], hold, true},
        {"Keyboard never counts for a pad player", padSlot, Jump, &keyStates[87], hold, false},
        {"Mouse never counts for a pad player", padSlot, Punch, &mouseButtonStates[0], press, false},
        {"A pad never counts for a keyboard player", keyboardSlot, Punch, &gamepadStates[2][5], press, false},
    };
    // Both triggers are put at rest so neither reads as pulled while the button cases run.
    pad().axes[4] = pad().axes[5] = -1.0f;  // triggers at rest
    for (const Case& c : cases) {
        *c.state = KeyState{};
        // The watched state is cleared before and after each case so one case's input never shows
        // in the next.
        c.set(*c.state);
        EXPECT_EQ(isActionActive(c.player, c.action), c.active) << c.name;
        *c.state = KeyState{};
    }
}

TEST_F(BindingsTest, SlotsWithoutAGamepadAndUnknownSlotsAreKeyboardPlayers) {
    hold(keyStates[87]);
    pad().axes[1] = -1.0f;
    // Slot 2 has no joystick, and -1, 16 and 99 fall outside the 16 slots; all of them read W for
    // Jump and Move, while pad 2's full-up stick counts for none of them.
    for (int player : {-1, 2, 16, 99}) {
        EXPECT_TRUE(isActionActive(player, Jump)) << player;
        EXPECT_EQ(getAxis(player, {0, 0}, Move), Vector2D(0, 1)) << player;
    }
}

TEST_F(BindingsTest, UnknownActionsAndAxesThrowOutOfRange) {
    // Action ids 4 and -1 and axis id 2 lie outside the ids the bindings know.
    EXPECT_THROW(isActionActive(keyboardSlot, 4), std::out_of_range);
    EXPECT_THROW(isActionActive(padSlot, -1), std::out_of_range);
    EXPECT_THROW(getAxis(keyboardSlot, {0, 0}, 2), std::out_of_range);
}

// The player system and the player step: the movement states, slots, input
// before the fight, contacts, the face and the blink, squash and stretch,
// powerups and rumble.
#include <cmath>

#include "game/player_fixture.h"
#include "platform/window_record.h"
#include "render/opengl_renderer.h"

namespace {

using State = PlayerController::State;

// Fixture whose helper drives updatePlayerController directly with index 0, so a test can preset
// controller fields and body velocity, run exactly one step and read the result back.
class PlayerControllerTest : public PlayerTest {
protected:
    // One player step with explicit input, grounded as given.
    void stepPlayer(const PlayerIds& p, bool jump = false, float moveX = 0.0f) {
        // Only moveX and jump vary between calls. Every other input argument is held at false, 0
        // or the zero vector, and the last one is the same dt that the expected values below are
        // built from.
        updatePlayerController(0, p.player, p.fist, moveX, jump, false, false, 0, 0, Vector2D{0.0f, 0.0f}, dt);
    }
};

TEST_F(PlayerControllerTest, MovementStatesChooseTheNextStateAndVerticalSpeed) {
    // Each row presets state, grounded, jump, vertical speed and airTime, then names the state and
    // vertical speed expected after one step.
    struct Case {
        State state;
        bool grounded;
        bool jump;
        float vy;
        float airTime;
        State next;
        float nextVy;
    };
    // A per-second rate times dt gives one step's change; for example, Falling loses 10 * dt of
    // vertical speed in a step.
    const float g = dt;  // gravity rates are per second
    // A held jump keeps a rising Jumping player at 5, and it turns to Falling only once vy is
    // negative. Releasing jump cuts vy to 0.6 of itself (5 to 3, -1 to -0.6) and enters Fastfall,
    // and Jumping rows take no gravity. Falling, Fastfall and Boosting lose 10, 25 and 20 per
    // second, and they still do so in the step that lands them in Grounded. With airTime 1 a held
    // jump while Falling does nothing, and Dead ignores every input.
    const Case cases[] = {
        {State::Grounded, true, false, 0.0f, 0.0f, State::Grounded, 0.0f},
        {State::Grounded, true, true, 0.0f, 0.0f, State::Jumping, 23.0f},
        {State::Grounded, false, false, -1.0f, 0.0f, State::Falling, -1.0f},
        {State::Jumping, false, true, 5.0f, 0.0f, State::Jumping, 5.0f},
        {State::Jumping, false, true, -0.5f, 0.0f, State::Falling, -0.5f},
        {State::Jumping, false, false, 5.0f, 0.0f, State::Fastfall, 3.0f},
        {State::Jumping, false, false, -1.0f, 0.0f, State::Fastfall, -0.6f},
        {State::Falling, false, false, -2.0f, 1.0f, State::Falling, -2.0f - 10.0f * g},
        {State::Falling, false, true, -2.0f, 1.0f, State::Falling, -2.0f - 10.0f * g},
        {State::Falling, true, false, -2.0f, 1.0f, State::Grounded, -2.0f - 10.0f * g},
        {State::Fastfall, false, true, -2.0f, 0.0f, State::Fastfall, -2.0f - 25.0f * g},
        {State::Fastfall, true, false, -2.0f, 0.0f, State::Grounded, -2.0f - 25.0f * g},
        {State::Boosting, false, false, 3.0f, 0.0f, State::Boosting, 3.0f - 20.0f * g},
        {State::Boosting, true, false, 3.0f, 0.0f, State::Grounded, 3.0f - 20.0f * g},
        {State::Dead, true, true, 4.0f, 0.0f, State::Dead, 4.0f},
    };
    // Each row gets a fresh player, so nothing set for an earlier row carries into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " grounded " << c.grounded << " jump "
                                        << c.jump << " vy " << c.vy);
        const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
        PlayerController& pc = controller(p.player);
        pc.playerState = c.state;
        // grounded is preset here rather than derived from contacts; the system step derives it in
        // the contacts test below.
        pc.grounded = c.grounded;
        pc.airTime = c.airTime;
        body(p.player).velocity = Vector2D{0.0f, c.vy};
        stepPlayer(p, c.jump);
        EXPECT_EQ(controller(p.player).playerState, c.next);
        EXPECT_NEAR(body(p.player).velocity.y, c.nextVy, 1e-5f);
    }
}

TEST_F(PlayerControllerTest, HoldingJumpHopsAgainInTheStepAfterALanding) {
    const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
    controller(p.player).playerState = State::Falling;
    controller(p.player).airTime = 1.0f;
    controller(p.player).grounded = true;
    body(p.player).velocity = Vector2D{0.0f, -6.0f};
    // The landing step only switches to Grounded. Even with jump held, the jump is not taken in
    // the same step.
    stepPlayer(p, true);
    ASSERT_EQ(controller(p.player).playerState, State::Grounded);
    // Jump is still held rather than pressed again, and that is enough to start a full jump of 23
    // from the ground.
    stepPlayer(p, true);
    EXPECT_EQ(controller(p.player).playerState, State::Jumping);
    EXPECT_FLOAT_EQ(body(p.player).velocity.y, 23.0f);
}

TEST_F(PlayerControllerTest, LedgeAllowanceOnlyAfterWalkingOffALedge) {
    struct Case {
        const char* what;
        bool fromJump;
        // Counts only the plain steps taken after the player has already entered Falling.
        int fallingSteps;  // steps of falling before Jump is pressed
        bool jumps;
    };
    const Case cases[] = {
        {"walked off, early", false, 3, true},
        {"walked off, too late", false, 5, false},
        {"after a jump", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
        PlayerController& pc = controller(p.player);
        pc.grounded = false;
        if (c.fromJump) {
            pc.playerState = State::Jumping;
            // A Jumping player with vy just below 0 and jump held becomes Falling in one step, the
            // same transition as the -0.5 row of the first table.
            body(p.player).velocity = Vector2D{0.0f, -0.1f};
            stepPlayer(p, true);  // the rise ends with Jump still held
        } else {
            // grounded is already false, so a Grounded player enters Falling in this step without
            // any jump.
            pc.playerState = State::Grounded;
            stepPlayer(p, false);  // walks off
        }
        // Both paths start from Falling, so the rows differ only in how Falling was reached and
        // how long it lasted.
        ASSERT_EQ(controller(p.player).playerState, State::Falling);
        // Three idle steps before the press still allow the jump and five do not. A fall that
        // began with a jump gets no allowance at all.
        for (int i = 0; i < c.fallingSteps; ++i) stepPlayer(p, false);
        // Resetting vy to -3 means a positive vy after the next step can only come from a jump,
        // whatever gravity added meanwhile.
        body(p.player).velocity = Vector2D{0.0f, -3.0f};
        stepPlayer(p, true);
        EXPECT_EQ(controller(p.player).playerState == State::Jumping, c.jumps);
        EXPECT_EQ(body(p.player).velocity.y > 0.0f, c.jumps);
    }
}

TEST_F(PlayerControllerTest, ALandingNegatesTheSquash) {
    const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
    PlayerController& pc = controller(p.player);
    pc.playerState = State::Fastfall;
    pc.grounded = true;
    pc.squash = 50.0f;
    body(p.player).velocity = Vector2D{0.0f, -3.0f};
    stepPlayer(p);
    // The step decays the old value, 50 * 0.9 = 45, and adds the fall speed of 3, giving 48. The
    // landing then flips the sign to -48.
    const float squash = 50.0f * 0.9f + 3.0f;  // the fall stretches the player
    EXPECT_FLOAT_EQ(controller(p.player).squash, -squash);
    // The size of the landing step still shows the stretch; the next step
    // shows the squash the landing turned it into.
    EXPECT_FLOAT_EQ(transform(p.player).size.x, (1.0f - squash / 760.0f) * 140.0f);
    EXPECT_FLOAT_EQ(transform(p.player).size.y, (1.0f + squash / 760.0f) * 140.0f);
    // Zero velocity, so the next step adds no new stretch and only decays the stored -48.
    body(p.player).velocity = Vector2D{0.0f, 0.0f};
    stepPlayer(p);
    // -48 * 0.9 / 760 is about -0.057, so the width grows to about 148 and the height shrinks to
    // about 132.
    const float s = -squash * 0.9f / 760.0f;
    EXPECT_FLOAT_EQ(transform(p.player).size.x, (1.0f - s) * 140.0f);
    EXPECT_FLOAT_EQ(transform(p.player).size.y, (1.0f + s) * 140.0f);
    // A width above the base 140 is what marks squash rather than stretch.
    EXPECT_GT(transform(p.player).size.x, 140.0f);
}

TEST_F(PlayerControllerTest, HitstunEndsOnTouchingOrWhenItsTimerRunsOut) {
    struct Case {
        bool touching;
        float timer;
        int hitstunSteps;  // steps still in Hitstun before the step that ends it
    };
    // The counts fit a timer that is tested before it is lowered by dt. With 2.5dt, the values
    // 2.5dt, 1.5dt and 0.5dt are all above zero and keep Hitstun, and the fourth step sees -0.5dt
    // and ends it. A timer of exactly 0 ends Hitstun at once, as touching anything does.
    const Case cases[] = {{true, 10.0f, 0}, {false, 0.0f, 0}, {false, 2.5f * dt, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touching " << c.touching << " timer " << c.timer);
        const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
        PlayerController& pc = controller(p.player);
        pc.playerState = State::Hitstun;
        pc.hitstunTimer = c.timer;
        pc.touching = c.touching;
        // The moveX of 1 in every step below would steer a free player. An unchanged (7, 9)
        // therefore shows that input and gravity are both ignored, including in the step that
        // exits to Falling.
        body(p.player).velocity = Vector2D{7.0f, 9.0f};
        for (int i = 0; i < c.hitstunSteps; ++i) {
            stepPlayer(p, false, 1.0f);
            ASSERT_EQ(controller(p.player).playerState, State::Hitstun) << "step " << i;
            EXPECT_FALSE(controller(p.player).canMove);
        }
        stepPlayer(p, false, 1.0f);
        EXPECT_EQ(controller(p.player).playerState, State::Falling);
        // The exit step also sets the body's restitution to 1.5.
        EXPECT_FLOAT_EQ(body(p.player).restitution, 1.5f);
        // A player in Hitstun keeps the velocity it was given.
        EXPECT_EQ(body(p.player).velocity, (Vector2D{7.0f, 9.0f}));
    }
}

TEST_F(PlayerControllerTest, ContactsBelowGroundAndAnyContactTouches) {
    struct Case {
        Vector2D offset;
        bool grounded;
    };
    // Offsets are taken from the player at (100, 50). A contact 70 straight below counts as
    // ground, while one 60 to the side and 20 down, or one 70 above, counts only as touching.
    const Case cases[] = {{{0.0f, -70.0f}, true}, {{60.0f, -20.0f}, false}, {{0.0f, 70.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        const PlayerIds p = makePlayer(Vector2D{100.0f, 50.0f});
        // Clearing first leaves the single contact from touch as the only one this step sees.
        clearContacts();
        touch(p.player, c.offset);
        systemStep();
        EXPECT_TRUE(controller(p.player).touching);
        EXPECT_EQ(controller(p.player).grounded, c.grounded);
        // Destroying both entities leaves a single player for the next row's system step.
        ecs.destroyQueue.push_back(p.player);
        ecs.destroyQueue.push_back(p.fist);
        ecs.flushDestroyQueue();
    }
    // With no contacts at all, both flags come out false.
    const PlayerIds alone = makePlayer(Vector2D{0.0f, 0.0f});
    clearContacts();
    systemStep();
    EXPECT_FALSE(controller(alone.player).touching);
    EXPECT_FALSE(controller(alone.player).grounded);
}

TEST_F(PlayerControllerTest, AtMostRequiredDevicesPlusOneRowsAreVisited) {
    // With 2 required devices at most 3 rows are visited. The inactive first row uses up one of
    // them, so only rows 1 and 2 are updated and row 3 is never reached.
    setRequiredInputDevices(2);
    PlayerIds players[4];
    for (int i = 0; i < 4; ++i) players[i] = makePlayer(Vector2D{300.0f * i, 0.0f});
    ecs.GetComponent<BaseInfo>(players[0].player)->active = false;  // a template row counts toward the bound
    systemStep();
    // Every processed player's step counts the invincibility timer down, so an untouched default
    // value marks a row that was not processed.
    const float fresh = defaultPlayerController.invincibilityTimer;
    EXPECT_FLOAT_EQ(controller(players[0].player).invincibilityTimer, fresh);
    EXPECT_LT(controller(players[1].player).invincibilityTimer, fresh);
    EXPECT_LT(controller(players[2].player).invincibilityTimer, fresh);
    EXPECT_FLOAT_EQ(controller(players[3].player).invincibilityTimer, fresh);
}

TEST_F(PlayerControllerTest, SlotsFollowTheProcessedPlayersNotTheRows) {
    pads.plugIn(0);
    pads.plugIn(1);
    // Three required devices allow four rows, so all four are visited. The inactive row and the
    // row whose fist lost PlayerFist are skipped, and slot numbers go only to a and b, as 0 and 1.
    setRequiredInputDevices(3);
    const PlayerIds inactive = makePlayer(Vector2D{0.0f, 0.0f});
    const PlayerIds noFist = makePlayer(Vector2D{300.0f, 0.0f});
    const PlayerIds a = makePlayer(Vector2D{600.0f, 0.0f});
    const PlayerIds b = makePlayer(Vector2D{900.0f, 0.0f});
    ecs.GetComponent<BaseInfo>(inactive.player)->active = false;
    ecs.RemoveComponent<PlayerFist>(noFist.fist);
    // A pending rumble on all four players means any processed player would produce a command.
    for (const PlayerIds* p : {&inactive, &noFist, &a, &b}) {
        controller(p->player).rumbleStrength = 0.5f;
        controller(p->player).rumbleTime = 0.1f;
    }
    systemStep();
    // Exactly two commands, one per processed player, addressed to pads 0 and 1 in processing
    // order.
    ASSERT_EQ(motors.commands.size(), 2u);
    EXPECT_EQ(motors.commands[0], (RumbleCommand{0, motorSpeed(0.5f), motorSpeed(0.5f)}));
    EXPECT_EQ(motors.commands[1], (RumbleCommand{1, motorSpeed(0.5f), motorSpeed(0.5f)}));
    // Sending the request clears strength and time, which is why the second step below sends
    // nothing new.
    EXPECT_FLOAT_EQ(controller(a.player).rumbleStrength, 0.0f);
    EXPECT_FLOAT_EQ(controller(a.player).rumbleTime, 0.0f);
    // The skipped players are not updated at all.
    EXPECT_FLOAT_EQ(controller(noFist.player).rumbleStrength, 0.5f);
    EXPECT_FLOAT_EQ(controller(inactive.player).rumbleStrength, 0.5f);
    systemStep();  // a request is sent once
    EXPECT_EQ(motors.commands.size(), 2u);
}

TEST_F(PlayerControllerTest, BeforeTheFightPlayersOnlyAimAndEmote) {
    getWindow().fightStarted = false;
    const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
    touch(p.player, Vector2D{0.0f, -70.0f});
    controller(p.player).playerState = State::Grounded;
    body(p.player).velocity = Vector2D{5.0f, 0.0f};
    keyStates[68].down = true;             // D: move right
    keyStates[87].down = true;             // W: jump
    mouseButtonStates[0].pressed = true;   // punch
    mouseButtonStates[1].down = true;      // charge
    keyStates[90].pressed = true;          // Z: both emotes
    systemStep();
    // Before the fight the movement keys, jump and both fist buttons have no effect: the state
    // stays Grounded and the fist stays Ready, while the emotes still show.
    EXPECT_EQ(controller(p.player).playerState, State::Grounded);
    EXPECT_EQ(fistOf(p).fistState, PlayerFist::Ready);
    // With move input ignored, the ground easing pulls vx toward 0 at 10 per second, giving 5 - 5
    // * 10 * dt. This is the same formula as the dead-zone row of the horizontal speed table.
    EXPECT_NEAR(body(p.player).velocity.x, 5.0f - 5.0f * 10.0f * dt, 1e-5f);
    // Face frame 6 is five above emote 1, matching frame 7 for emote 2 in the gamepad test.
    EXPECT_EQ(texture(p.player).index, 6u);
    EXPECT_EQ(texture(p.fist).textureID, getRenderer().getTextureID("FistEmoji"));

    getWindow().fightStarted = true;  // the same input now moves
    systemStep();
    EXPECT_EQ(controller(p.player).playerState, State::Jumping);
    // The keys set above are still set for this second step. Punch pressed together with charge
    // held ends in Charging, as in the fist tests.
    EXPECT_EQ(fistOf(p).fistState, PlayerFist::Charging);
}

TEST_F(PlayerControllerTest, GamepadEmotesComeFromTheDpadAndTheFaceButtons) {
    pads.plugIn(0);
    // One required device with pad 0 plugged in gives this player the pad, which is why the
    // keyboard's Z has no effect here.
    setRequiredInputDevices(1);
    const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
    gamepadStates[0][11].pressed = true;  // d-pad up: face emote 2
    gamepadStates[0][3].pressed = true;   // Y: fist emote 4
    keyStates[90].pressed = true;         // the keyboard is not this player's
    systemStep();
    EXPECT_EQ(texture(p.player).index, 7u);
    EXPECT_EQ(texture(p.fist).textureID, getRenderer().getTextureID("PointEmoji"));
}

TEST_F(PlayerControllerTest, FaceAndFistEmotesWearOff) {
    const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
    controller(p.player).health = 3;
    // Here the eighth argument is the fist emote and the ninth the face emote. Fist emote 2 shows
    // TwoFingerEmoji, and face emote 3 shows frame 8, five above the emote as in the other emote
    // tests.
    updatePlayerController(0, p.player, p.fist, 0.0f, false, false, false, 2, 3, Vector2D{}, dt);
    EXPECT_EQ(texture(p.player).index, 8u);
    EXPECT_EQ(texture(p.fist).textureID, getRenderer().getTextureID("TwoFingerEmoji"));
    // Truncating 2.5 / dt can drop part of a step, so the two extra steps make sure the emote time
    // has fully passed before checking.
    const int steps = static_cast<int>(2.5f / dt) + 2;
    for (int i = 0; i < steps; ++i) stepPlayer(p);
    EXPECT_EQ(texture(p.player).index, 2u);  // the frame of 3 health
    EXPECT_EQ(texture(p.fist).textureID, getRenderer().getTextureID("fist"));
}

TEST_F(PlayerControllerTest, BlinkFollowsTheInvincibilityTimer) {
    struct Case {
        float timerAfterStep;
        float length;
    };
    const Case cases[] = {{1.9f, 2.0f}, {1.5f, 2.0f}, {1.0f, 2.0f}, {0.7f, 2.0f}, {0.3f, 2.0f}, {0.05f, 2.0f},
                          {0.5f, 1.0f}, {-0.01f, 2.0f}};
    int dimmed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timerAfterStep << " length " << c.length);
        const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
        // Adding dt makes the timer read timerAfterStep once the step has lowered it by dt.
        controller(p.player).invincibilityTimer = c.timerAfterStep + dt;
        controller(p.player).invincibilityLength = c.length;
        stepPlayer(p);
        const float t = controller(p.player).invincibilityTimer;
        // x runs from 1 when invincibility starts to 2 when it ends, and the player is dimmed to
        // 0.5 whenever sin(5x³) is negative. For 1.9 of 2.0, x = 1.05, 5x³ ≈ 5.79 and the sine is
        // about -0.47, so alpha is 0.5.
        const float x = 1.0f + (c.length - t) / c.length;
        const float expected = std::floor(std::sin(5.0f * x * x * x) + 1.0f) == 0.0f ? 0.5f : 1.0f;
        EXPECT_EQ(texture(p.player).alpha, expected);
        dimmed += expected == 0.5f;
    }
    EXPECT_GT(dimmed, 0);  // the table covers both phases
    const PlayerIds done = makePlayer(Vector2D{0.0f, 0.0f});
    // A finished timer must put a dimmed sprite back to full alpha.
    controller(done.player).invincibilityTimer = 0.0f;
    texture(done.player).alpha = 0.5f;
    stepPlayer(done);
    EXPECT_EQ(texture(done.player).alpha, 1.0f);
}

TEST_F(PlayerControllerTest, HorizontalSpeedEasesTowardTheInputBeyondTheDeadZone) {
    struct Case {
        State state;
        float moveX;
        float vx;
        float nextVx;
    };
    // up is one step of the ground rate of 10 per second. Each row moves vx by up times the gap to
    // a target of 14 * moveX, so a full push from rest gives 14 * up.
    const float up = 10.0f * dt;
    const Case cases[] = {
        {State::Grounded, 1.0f, 0.0f, 14.0f * up},
        {State::Grounded, 0.3f, 4.0f, 4.0f - 4.0f * up},  // inside the dead zone: slows down
        {State::Grounded, -0.5f, 2.0f, 2.0f + (-7.0f - 2.0f) * up},
        {State::Falling, 0.0f, 6.0f, 6.0f - 6.0f * up * 0.2f},
        {State::Boosting, 1.0f, 20.0f, 20.0f},  // the slowing rate is 0 while Boosting
        {State::Boosting, 1.0f, 10.0f, 10.0f + (28.0f - 10.0f) * up * 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " move " << c.moveX << " vx " << c.vx);
        const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
        controller(p.player).playerState = c.state;
        // grounded matches each row's state, so no row changes state through a landing or a
        // walk-off.
        controller(p.player).grounded = c.state == State::Grounded;
        controller(p.player).airTime = 1.0f;
        body(p.player).velocity = Vector2D{c.vx, 0.0f};
        stepPlayer(p, false, c.moveX);
        EXPECT_NEAR(body(p.player).velocity.x, c.nextVx, 1e-5f);
    }
}

TEST_F(PlayerControllerTest, APlayerWithOnlyThreeSoundsJumpsLandsAndPunches) {
    makeWall(Vector2D{0.0f, -200.0f}, Vector2D{3000.0f, 100.0f});  // floor top at -150
    // The 3 gives this player an Audio list of only three sounds.
    const PlayerIds p = makePlayer(Vector2D{0.0f, -70.0f}, 3);
    // runUntil takes full steps until the wanted state appears, and it returns false if the limit
    // runs out first.
    auto runUntil = [&](State wanted, int limit) {
        for (int i = 0; i < limit; ++i) {
            fullStep();
            if (controller(p.player).playerState == wanted) return true;
        }
        return false;
    };
    // The centre starts at -70 with a half height of 70, so the feet start 10 above the floor top
    // and must land within the limit.
    ASSERT_TRUE(runUntil(State::Grounded, 120));
    keyStates[87].down = true;  // W: jump
    ASSERT_TRUE(runUntil(State::Jumping, 5));
    keyStates[87].down = false;
    // Slot 0 holds the jump sound and slot 1 the landing sound, as the sound table below also
    // checks.
    EXPECT_NE(lastPlay(p.player, 0), 0);
    ASSERT_TRUE(runUntil(State::Grounded, 240));
    EXPECT_NE(lastPlay(p.player, 1), 0);
    mouseButtonStates[0].pressed = true;  // punch
    fullStep();
    mouseButtonStates[0].pressed = false;
    EXPECT_EQ(fistOf(p).fistState, PlayerFist::Extending);
    mouseButtonStates[1].down = true;  // a full charge plays slots past the list's end
    for (int i = 0; i < 90; ++i) fullStep();
    EXPECT_TRUE(fistOf(p).sparked);
    mouseButtonStates[1].down = false;
    for (int i = 0; i < 90; ++i) fullStep();
    // Playing slots past the end left the list at three sounds rather than growing it.
    EXPECT_EQ(ecs.GetComponent<Audio>(p.player)->Sounds.size(), 3u);
}

TEST_F(PlayerControllerTest, StepsJumpsAndLandingsSoundAndRaiseDust) {
    struct Case {
        const char* what;
        State state;
        bool grounded;
        bool jump;
        float moveX;
        int steps;
        int slot;
        float pitchLow;
        float pitchHigh;
        int particles;
    };
    // Footsteps use slot 3 with pitch 0.6 to 1.4 and volume 0.2 to 0.5, and they raise 3 particles
    // over 10 walking steps. Jumps use slot 0 and landings slot 1. Dust scales with the landing:
    // 10 particles after Falling or Fastfall and 100 after Boosting. A jump from Falling sounds
    // but raises no dust.
    const Case cases[] = {
        {"footstep", State::Grounded, true, false, 1.0f, 10, 3, 0.6f, 1.4f, 3},
        {"jump", State::Grounded, true, true, 0.0f, 1, 0, 0.9f, 1.1f, 10},
        {"ledge jump", State::Falling, false, true, 0.0f, 1, 0, 0.9f, 1.1f, 0},
        {"landing", State::Falling, true, false, 0.0f, 1, 1, 1.0f, 1.2f, 10},
        {"fast landing", State::Fastfall, true, false, 0.0f, 1, 1, 0.8f, 1.0f, 10},
        {"launched landing", State::Boosting, true, false, 0.0f, 1, 1, 0.8f, 1.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerIds p = makePlayer(Vector2D{0.0f, 0.0f});
        controller(p.player).playerState = c.state;
        controller(p.player).grounded = c.grounded;
        for (int i = 0; i < c.steps; ++i) {
            // vx is reset before each step, so every step sees the same walking speed whatever the
            // easing did before.
            body(p.player).velocity = Vector2D{5.0f, 0.0f};
            stepPlayer(p, c.jump, c.moveX);
        }
        EXPECT_NE(lastPlay(p.player, c.slot), 0);
        const Sound& played = sound(p.player, c.slot);
        EXPECT_GE(played.pitch, c.pitchLow);
        EXPECT_LE(played.pitch, c.pitchHigh);
        if (c.slot == 3) {
            EXPECT_GE(played.volumeMultiplier, 0.2f);
            EXPECT_LE(played.volumeMultiplier, 0.5f);
        }
        EXPECT_EQ(liveParticles(emitter(p.player)), c.particles);
        // The dust rises from around the feet.
        if (c.particles > 0) {
            EXPECT_NEAR(emitter(p.player).position.y, -transform(p.player).size.y / 2.0f, 10.0f);
        }
        // Both entities go before the next row, so its particle count starts from a fresh emitter.
        ecs.destroyQueue.push_back(p.player);
        ecs.destroyQueue.push_back(p.fist);
        ecs.flushDestroyQueue();
    }
}

}  // namespace

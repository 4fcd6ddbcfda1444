// The fist's step: punching and charging, reach, hits on crates, walls and
// players, the push off a wall and its sweep, retraction, the leash and the
// sprite flip.
#include <cmath>
#include <vector>

#include "game/player_fixture.h"
#include "game/player_sounds.h"
#include "physics/collider.h"
#include "platform/window_record.h"

namespace {

using FistState = PlayerFist::State;

// Records every fist hit it hears of.
struct FistHitRecorder : ScriptableEntity {
    // Static, so every crate or player carrying the script writes to one list, which SetUp and the
    // loops clear between cases.
    static std::vector<std::pair<unsigned, unsigned>> hits;  // (hit entity, fist)
    // entity is the one the script is attached to, so each pair records who was hit and by which
    // fist.
    void onFistHit(unsigned fist) override { hits.push_back({entity, fist}); }
};
std::vector<std::pair<unsigned, unsigned>> FistHitRecorder::hits;

// Fixture around one player p whose fist is stepped on its own through updatePlayerFist. Its
// helpers preset the fist state, swap in a fresh player and build crates that record hits.
class PlayerFistTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The script is registered under this name before makeRecordingCrate and the tests attach
        // it by name.
        ecs.RegisterScript<FistHitRecorder>("FistHitRecorder");
        FistHitRecorder::hits.clear();
        p = makePlayer(Vector2D{0.0f, 0.0f});  // its fist rests at (75, 0)
    }

    // The aim defaults to the zero vector, and with it a punch goes along +x, the side where the
    // fist rests.
    void fistStep(bool punch = false, bool charge = false, Vector2D aim = Vector2D{0.0f, 0.0f}) {
        updatePlayerFist(p.player, p.fist, punch, charge, aim, dt);
    }
    // The fist already on its way out along +x.
    void startExtending(float chargeTime = 0.0f, float progress = 0.0f) {
        // The fields are written directly, so no punch sound, latch or owner speed change comes
        // with them.
        PlayerFist& f = fistOf(p);
        f.fistState = FistState::Extending;
        f.chargeTime = chargeTime;
        f.progress = progress;
        f.fistDirection = Vector2D{1.0f, 0.0f};
    }
    // A fresh player in place of the current one.
    void replacePlayer() {
        ecs.destroyQueue.push_back(p.player);
        ecs.destroyQueue.push_back(p.fist);
        ecs.flushDestroyQueue();
        p = makePlayer(Vector2D{0.0f, 0.0f});
    }
    unsigned makeRecordingCrate(Vector2D at) {
        const unsigned crate = makeCrate(at, Vector2D{60.0f, 60.0f});
        // computeInertia gives the crate a moment of inertia from its collider, so an off-centre
        // hit can spin it.
        ecs.GetComponent<PolygonCollider>(crate)->computeInertia(body(crate));
        ecs.addScript(crate, "FistHitRecorder");
        return crate;
    }

    // Reassigned by replacePlayer, so tests read p again after each replacement.
    PlayerIds p;
};

TEST_F(PlayerFistTest, PunchAndChargeInOneStepEndInChargingAfterThePunch) {
    body(p.player).velocity = Vector2D{10.0f, 4.0f};
    fistStep(true, true);
    const PlayerFist& f = fistOf(p);
    // The punch fires first (sound, latch, owner speed), then the held charge puts the fist in
    // Charging with nothing charged yet.
    EXPECT_EQ(f.fistState, FistState::Charging);
    EXPECT_TRUE(f.punchLatch);
    EXPECT_FALSE(f.sparked);
    EXPECT_EQ(f.chargeTime, 0.0f);
    // The punch keeps 0.6 of the owner's velocity and adds 5 along the punch, so (10, 4) becomes
    // (11, 2.4).
    EXPECT_FLOAT_EQ(body(p.player).velocity.x, 10.0f * 0.6f + 5.0f);
    EXPECT_FLOAT_EQ(body(p.player).velocity.y, 4.0f * 0.6f);
    EXPECT_NE(lastPlay(p.player, playerSound::Punch), 0);
    EXPECT_GE(sound(p.player, playerSound::Punch).pitch, 0.8f);
    EXPECT_LE(sound(p.player, playerSound::Punch).pitch, 1.4f);
    EXPECT_NE(lastPlay(p.player, playerSound::ChargeLoop), 0);
    EXPECT_FALSE(sound(p.player, playerSound::ChargeLoop).stopped);
}

TEST_F(PlayerFistTest, AnEarlyReleaseDrainsBackToReadyAtTwiceTheChargeRate) {
    // The first step only enters Charging, and each of the next 10 adds dt.
    for (int i = 0; i < 11; ++i) fistStep(false, true);  // into Charging, then 10 steps of charge
    ASSERT_EQ(fistOf(p).fistState, FistState::Charging);
    ASSERT_NEAR(fistOf(p).chargeTime, 10.0f * dt, 1e-5f);
    int drainSteps = 0;
    // The cap of 20 ends the loop even if the fist never leaves Charging.
    while (fistOf(p).fistState == FistState::Charging && drainSteps < 20) {
        const float before = fistOf(p).chargeTime;
        fistStep(false, false);
        ++drainSteps;
        // Releasing drains the charge at twice the rate it built up, 2dt per step.
        EXPECT_NEAR(fistOf(p).chargeTime, before - 2.0f * dt, 1e-5f);
    }
    EXPECT_EQ(fistOf(p).fistState, FistState::Ready);
    // Draining 10dt at 2dt per step takes 5 steps, or 6 if float rounding leaves a sliver.
    EXPECT_GE(drainSteps, 5);
    EXPECT_LE(drainSteps, 6);
    EXPECT_EQ(lastPlay(p.player, playerSound::Punch), 0);  // no punch came of it
    fistStep(false, false);  // a ready fist without Charge stops the charge loop
    EXPECT_TRUE(sound(p.player, playerSound::ChargeLoop).stopped);
}

TEST_F(PlayerFistTest, AFullChargeSparksAndSoundsOnce) {
    fistStep(false, true);
    int fullChargeId = 0;
    for (int i = 0; i < 60; ++i) {
        fistStep(false, true);
        if (fistOf(p).sparked && fullChargeId == 0) {
            fullChargeId = lastPlay(p.player, playerSound::FullCharge);
            // The spark comes in the first step whose chargeTime has reached maxCharge.
            EXPECT_GE(fistOf(p).chargeTime, fistOf(p).maxCharge);
        }
    }
    ASSERT_NE(fullChargeId, 0);
    // The id is still the one from the first spark, so FullCharge was not played again while the
    // charge stayed held.
    EXPECT_EQ(lastPlay(p.player, playerSound::FullCharge), fullChargeId);
    EXPECT_EQ(liveParticles(emitter(p.player)), 1);  // one "spark"
    EXPECT_TRUE(sound(p.player, playerSound::ChargeLoop).stopped);
    // A full charge also asks for a rumble of 0.4 for 0.1 and stops the charge loop, while the
    // fist stays Charging.
    EXPECT_FLOAT_EQ(controller(p.player).rumbleStrength, 0.4f);
    EXPECT_FLOAT_EQ(controller(p.player).rumbleTime, 0.1f);
    EXPECT_EQ(fistOf(p).fistState, FistState::Charging);
}

TEST_F(PlayerFistTest, APunchTurnsBackBeyondItsReach) {
    struct Case {
        bool charged;
        float reach;
    };
    // The reach is 225 plain and 315 charged, which is 225 * 1.4.
    for (const Case& c : {Case{false, 225.0f}, Case{true, 315.0f}}) {
        SCOPED_TRACE(c.charged ? "charged" : "plain");
        replacePlayer();
        if (c.charged) {
            for (int i = 0; i < 40; ++i) fistStep(false, true);
            fistStep(true, true);  // Punch releases the full charge
            EXPECT_EQ(lastPlay(p.player, playerSound::ChargedRelease) != 0, true);
            // A charged release also launches the owner into Boosting.
            EXPECT_EQ(controller(p.player).playerState, PlayerController::Boosting);
        } else {
            fistStep(true, false);
        }
        ASSERT_EQ(fistOf(p).fistState, FistState::Extending);
        float farthest = 0.0f;
        int steps = 0;
        // progress is read before each step, so farthest ends as the last value seen while still
        // Extending.
        while (fistOf(p).fistState == FistState::Extending && steps++ < 100) {
            farthest = fistOf(p).progress;
            fistStep(false, c.charged);
        }
        EXPECT_EQ(fistOf(p).fistState, FistState::Retracting);
        EXPECT_GT(farthest, c.reach);
        // One step moves progress by 1700 * dt, 30% more when charged, so the last Extending value
        // passes the reach by at most one step.
        const float stepOut = (1.0f + 0.3f * (c.charged ? 1.0f : 0.0f)) * 1700.0f * dt;
        EXPECT_LE(farthest, c.reach + stepOut);
        // The fist got there, accelerating out along the punch from the rest point.
        EXPECT_NEAR(transform(p.fist).position.x, 75.0f + farthest * farthest / c.reach, 1e-2f);
    }
}

TEST_F(PlayerFistTest, ADynamicCrateIsKnockedAlongThePunchAndSpun) {
    struct Case {
        float chargeTime;
        float speed;
    };
    // The knockback speed is 30 plus 120 per second of charge, so 0.25 gives 60 and 0.5 gives 90.
    for (const Case& c : {Case{0.0f, 30.0f}, Case{0.5f, 90.0f}, Case{0.25f, 60.0f}}) {
        SCOPED_TRACE(c.chargeTime);
        FistHitRecorder::hits.clear();
        const unsigned crate = makeRecordingCrate(Vector2D{130.0f, 25.0f});  // above the fist's line
        startExtending(c.chargeTime);
        fistStep();
        EXPECT_NEAR(body(crate).velocity.x, c.speed, 1e-4f);
        EXPECT_NEAR(body(crate).velocity.y, 0.0f, 1e-4f);
        // Off centre, the hit spins the crate, while the push itself stays purely along +x.
        EXPECT_NE(body(crate).angularVelocity, 0.0f);
        EXPECT_EQ(fistOf(p).fistState, FistState::Pushing);
        EXPECT_EQ(controller(p.player).playerState, PlayerController::Falling);  // a movable hit launches nobody
        ASSERT_EQ(FistHitRecorder::hits.size(), 1u);
        EXPECT_EQ(FistHitRecorder::hits[0], (std::pair<unsigned, unsigned>{crate, p.fist}));
        EXPECT_NE(lastPlay(p.player, playerSound::FistHit), 0);
        // Only the crate is replaced, so the player and its emitter carry over to the next case.
        ecs.destroyQueue.push_back(crate);
        ecs.flushDestroyQueue();
    }
    // Particles pile up across the three cases because the player is never replaced: three hits of
    // ten puffs each.
    EXPECT_EQ(liveParticles(emitter(p.player)), 30);  // ten puffs per hit
}

TEST_F(PlayerFistTest, AWallLaunchesTheOwnerAfterCancellingItsVelocity) {
    struct Case {
        float launchCancel;
        Vector2D after;
    };
    // The wall's near face at x = 100 lies within the fist's first step out from its rest at 75.
    makeWall(Vector2D{130.0f, 0.0f}, Vector2D{60.0f, 300.0f});
    // launchVelocityCancel scales the owner's velocity at the hit: 0 stops it, and 0.5 halves (3,
    // -2) to (1.5, -1).
    for (const Case& c : {Case{0.0f, {0.0f, 0.0f}}, Case{0.5f, {1.5f, -1.0f}}}) {
        SCOPED_TRACE(c.launchCancel);
        controller(p.player).launchVelocityCancel = c.launchCancel;
        controller(p.player).playerState = PlayerController::Falling;
        body(p.player).velocity = Vector2D{3.0f, -2.0f};
        // The second case reuses the player whose fist is now Pushing, and this resets the fist to
        // Extending.
        startExtending();
        fistStep();
        EXPECT_EQ(controller(p.player).playerState, PlayerController::Boosting);
        EXPECT_EQ(fistOf(p).fistState, FistState::Pushing);
        EXPECT_NEAR(body(p.player).velocity.x, c.after.x, 1e-5f);
        EXPECT_NEAR(body(p.player).velocity.y, c.after.y, 1e-5f);
    }
}

TEST_F(PlayerFistTest, OnlyAVulnerablePlayerRumblesAndSoundsItsHealth) {
    struct Case {
        float invincibility;
        int health;
        int healthSlot;  // -1: none
        float volume;
    };
    // The health sound slot is 16 minus health, with a volume of 0.2 plus 0.05 per point below 5:
    // health 4 plays slot 12 at 0.25 and health 1 plays slot 15 at 0.4. A positive invincibility
    // timer blocks the sound and both rumbles, while a negative one does not.
    const Case cases[] = {{2.0f, 5, -1, 0.0f}, {0.0f, 4, 12, 0.25f}, {0.0f, 1, 15, 0.4f}, {-0.5f, 5, 11, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "invincible " << c.invincibility << " health " << c.health);
        replacePlayer();
        FistHitRecorder::hits.clear();
        // The victim gets 16 sounds, so slots 11 to 15 all exist.
        const PlayerIds victim = makePlayer(Vector2D{150.0f, 0.0f}, 16, "Player2");
        ecs.addScript(victim.player, "FistHitRecorder");
        controller(victim.player).invincibilityTimer = c.invincibility;
        controller(victim.player).health = c.health;
        startExtending();
        fistStep();
        EXPECT_NEAR(body(victim.player).velocity.x, 30.0f, 1e-4f);  // knocked back either way
        ASSERT_EQ(FistHitRecorder::hits.size(), 1u);
        EXPECT_EQ(FistHitRecorder::hits[0].second, p.fist);
        EXPECT_NE(lastPlay(p.player, playerSound::FistHit), 0);
        for (int slot = 11; slot <= 15; ++slot)
            EXPECT_EQ(lastPlay(p.player, slot) != 0, slot == c.healthSlot) << "slot " << slot;
        const bool vulnerable = c.healthSlot >= 0;
        if (vulnerable) {
            EXPECT_FLOAT_EQ(sound(p.player, c.healthSlot).volumeMultiplier, c.volume);
        }
        // A hit on a vulnerable player rumbles the attacker at 0.5 and the victim at 1.0 for 0.2.
        EXPECT_FLOAT_EQ(controller(p.player).rumbleStrength, vulnerable ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(controller(victim.player).rumbleStrength, vulnerable ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(controller(victim.player).rumbleTime, vulnerable ? 0.2f : 0.0f);
        // The victim and its fist are removed so each case has exactly one target.
        for (unsigned e : {victim.player, victim.fist}) ecs.destroyQueue.push_back(e);
        ecs.flushDestroyQueue();
    }
}

TEST_F(PlayerFistTest, AHitInTheLastExtensionStepEndsInRetracting) {
    // Beyond the reach the fist is at 75 + 225 * (226 / 225)^2, about 302.
    makeWall(Vector2D{320.0f, 0.0f}, Vector2D{60.0f, 300.0f});
    // Progress 226 is one past the plain reach of 225, so this is the last Extending step. The
    // fist's edge at about 302 + 30 passes the wall's face at 290.
    startExtending(0.0f, 226.0f);
    fistStep();
    // A hit in this step goes straight to Retracting instead of Pushing, yet it still launches the
    // owner and stops the charge loop.
    EXPECT_EQ(fistOf(p).fistState, FistState::Retracting);
    EXPECT_NE(lastPlay(p.player, playerSound::FistHit), 0);
    EXPECT_EQ(controller(p.player).playerState, PlayerController::Boosting);
    EXPECT_TRUE(sound(p.player, playerSound::ChargeLoop).stopped);
}

TEST_F(PlayerFistTest, APushDrivesTheOwnerBackThenSweepsToTheSurfaceAndRetracts) {
    makeWall(Vector2D{230.0f, 0.0f}, Vector2D{60.0f, 300.0f});  // its face at x = 200
    fistStep(true);
    int steps = 0;
    while (fistOf(p).fistState != FistState::Pushing && steps++ < 20) fistStep();
    ASSERT_EQ(fistOf(p).fistState, FistState::Pushing);
    // Zeroed, so the push's whole effect on the owner can be measured from nothing.
    body(p.player).velocity = Vector2D{0.0f, 0.0f};
    int pushSteps = 0;
    while (fistOf(p).fistState == FistState::Pushing && pushSteps++ < 50) {
        EXPECT_EQ(controller(p.player).playerState, PlayerController::Boosting);
        fistStep();
    }
    ASSERT_EQ(fistOf(p).fistState, FistState::Retracting);
    // Constant force 210 per second for each step of the push, then the burst of 5.
    EXPECT_NEAR(body(p.player).velocity.x, -(210.0f * dt * pushSteps + 5.0f), 1e-3f);
    // The sweep leaves the fist at the first of its steps that meets the wall's face.
    const float reachOfFist = transform(p.fist).position.x + 30.0f;
    // The fist's leading edge is 30 ahead of its centre. It sits at or past the face, while one
    // step of 1700 * dt back it was short of it.
    EXPECT_GE(reachOfFist, 200.0f);
    EXPECT_LT(reachOfFist - 1700.0f * dt, 200.0f);
    // progress stays one step of 1700 * dt ahead of the drawn position's distance from the rest
    // point at 75.
    EXPECT_NEAR(fistOf(p).progress, transform(p.fist).position.x - 75.0f + 1700.0f * dt, 1e-3f);
}

TEST_F(PlayerFistTest, RetractionSnapsHomeWithAKick) {
    PlayerFist& f = fistOf(p);
    f.fistState = FistState::Retracting;
    f.progress = 20.0f;
    f.chargeTime = 0.3f;
    // fistDirection points up while the input direction points along +x, so the position and the
    // final kick can be told apart.
    f.fistDirection = Vector2D{0.0f, 1.0f};
    f.fistInputDirection = Vector2D{1.0f, 0.0f};
    fistStep();
    EXPECT_EQ(fistOf(p).fistState, FistState::Retracting);
    // (75, 20) is the rest point plus 20 along fistDirection, and chargeTime also drains by dt in
    // the same step.
    EXPECT_EQ(transform(p.fist).position, (Vector2D{75.0f, 20.0f}));
    EXPECT_NEAR(fistOf(p).chargeTime, 0.3f - dt, 1e-6f);
    fistStep();
    EXPECT_EQ(fistOf(p).fistState, FistState::Retracting);
    body(p.player).velocity = Vector2D{1.0f, 1.0f};
    // The velocity is set just before the snap, so the kick shows: with the input along +x, x
    // becomes -1 and y is left unchanged.
    fistStep();
    EXPECT_EQ(fistOf(p).fistState, FistState::Ready);
    EXPECT_EQ(fistOf(p).progress, 0.0f);
    EXPECT_EQ(body(p.player).velocity, (Vector2D{-1.0f, 1.0f}));
}

TEST_F(PlayerFistTest, ALooseFistTrailsWithinItsLeash) {
    struct Case {
        PlayerController::State state;
        FistState fistAfter;
    };
    // A dead player's fist goes Dead, while a player in Hitstun gets its fist back to Ready.
    for (const Case& c : {Case{PlayerController::Dead, FistState::Dead},
                          Case{PlayerController::Hitstun, FistState::Ready}}) {
        SCOPED_TRACE(c.state);
        replacePlayer();
        controller(p.player).playerState = c.state;
        // canMove is off, as Hitstun sets it in the controller tests.
        controller(p.player).canMove = false;
        transform(p.fist).position = Vector2D{300.0f, 0.0f};
        for (int i = 0; i < 300; ++i) {
            // Punch is pressed with aim -x on every step, which a player who cannot move must not
            // act on. The body drifts 0.5 per step, 150 over the run.
            fistStep(true, false, Vector2D{-1.0f, 0.0f});
            transform(p.player).position.x += 0.5f;  // the body drifts on
        }
        EXPECT_EQ(fistOf(p).fistState, c.fistAfter);
        // The player has passed its fist, which trails behind pointing away.
        const Vector2D gap = transform(p.fist).position - transform(p.player).position;
        const float d = std::sqrt(gap.x * gap.x + gap.y * gap.y);
        // The leash holds the fist within 50 of the player's position.
        EXPECT_LE(d, 50.0f + 1e-3f);
        EXPECT_LT(gap.x, 0.0f);
        const float r = transform(p.fist).rotation;
        // cos r and sin r dotted with the unit gap equal 1 only when the rotation points straight
        // along the gap, away from the player.
        EXPECT_NEAR(std::cos(r) * gap.x / d + std::sin(r) * gap.y / d, 1.0f, 1e-3f);
        EXPECT_EQ(fistOf(p).fistInputDirection, (Vector2D{1.0f, 0.0f}));  // no aiming without moving
    }
}

TEST_F(PlayerFistTest, TheSpriteFlipsWhenAimingLeftAndGrowsWithTheCharge) {
    struct Case {
        Vector2D aim;
        float chargeTime;
        Vector2D size;
    };
    // The base size is 75 and grows with chargeTime, so 75 * 1.5 = 112.5 at 0.5. Aiming left past
    // the dead zone (-1 here, but not -0.3) mirrors the sprite by giving it a negative height.
    const Case cases[] = {
        {{1.0f, 0.0f}, 0.0f, {75.0f, 75.0f}},
        {{-1.0f, 0.0f}, 0.0f, {75.0f, -75.0f}},
        {{-0.3f, 0.0f}, 0.0f, {75.0f, 75.0f}},  // inside the aim dead zone
        {{0.0f, 1.0f}, 0.0f, {75.0f, 75.0f}},   // straight up still counts as right
        {{-1.0f, 0.2f}, 0.5f, {112.5f, -112.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aim.x << ", " << c.aim.y);
        replacePlayer();
        PlayerFist& f = fistOf(p);
        f.fistState = FistState::Retracting;  // a state that leaves the size alone
        f.progress = 100.0f;
        f.chargeTime = c.chargeTime;
        fistStep(false, false, c.aim);
        EXPECT_NEAR(transform(p.fist).size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(transform(p.fist).size.y, c.size.y, 1e-4f);
    }
}

// A player or fist that lost a component the fist's step needs (an edited
// prefab, "Delete Component" in the inspector) leaves the fist as it was, on
// its own and inside the player's step; the fist itself never needs a body.
TEST_F(PlayerFistTest, AFistWithoutItsPartsStaysAsItWas) {
    // Each row names the part removed, a function that removes it from the fresh player, and
    // whether a punch still works afterwards.
    struct Case {
        const char* missing;
        void (*remove)(const PlayerIds&);
        bool stillPunches;
    };
    // The last row removes nothing and serves as the control: its punch starts and advances.
    const Case cases[] = {
        {"fist Transform", [](const PlayerIds& q) { ecs.RemoveComponent<Transform>(q.fist); }, false},
        {"player PolygonCollider", [](const PlayerIds& q) { ecs.RemoveComponent<PolygonCollider>(q.player); }, false},
        {"player RigidBody", [](const PlayerIds& q) { ecs.RemoveComponent<RigidBody>(q.player); }, false},
        {"player Audio", [](const PlayerIds& q) { ecs.RemoveComponent<Audio>(q.player); }, false},
        {"player ParticleEmitter", [](const PlayerIds& q) { ecs.RemoveComponent<ParticleEmitter>(q.player); }, false},
        {"player Transform", [](const PlayerIds& q) { ecs.RemoveComponent<Transform>(q.player); }, false},
        {"player PlayerController", [](const PlayerIds& q) { ecs.RemoveComponent<PlayerController>(q.player); }, false},
        {"fist RigidBody (the shipped fist has none)", [](const PlayerIds&) {}, true},
    };
    // With the fight on, the player step passes the punch through, unlike before the fight.
    getWindow().fightStarted = true;
    for (const Case& c : cases) {
        for (bool throughPlayerStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.missing << (throughPlayerStep ? ", player step" : ", fist step"));
            replacePlayer();
            c.remove(p);
            if (throughPlayerStep)
                updatePlayerController(0, p.player, p.fist, 0.0f, false, true, false, 0, 0, Vector2D{1.0f, 0.0f}, dt);
            else
                fistStep(true);
            // A punch either starts, giving Extending with the latch set, or is refused entirely,
            // leaving Ready with no latch.
            EXPECT_EQ(fistOf(p).fistState, c.stillPunches ? FistState::Extending : FistState::Ready);
            EXPECT_EQ(fistOf(p).punchLatch, c.stillPunches);

            // Caught mid-punch, the fist neither moves on nor turns back.
            fistOf(p).fistState = FistState::Extending;
            fistOf(p).progress = 50.0f;
            fistStep();
            // With a part missing, the step leaves both the state and progress at 50, while the
            // intact control moves the fist on.
            if (!c.stillPunches) {
                EXPECT_EQ(fistOf(p).fistState, FistState::Extending);
                EXPECT_EQ(fistOf(p).progress, 50.0f);
            } else {
                EXPECT_GT(fistOf(p).progress, 50.0f);
            }
        }
    }
}

}  // namespace

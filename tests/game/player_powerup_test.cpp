// Timed powerups on a player: boosted tuning from the defaults, expiry, the
// one-shot heal and their particles.
#include <cmath>

#include "game/player_fixture.h"
#include "game/player_health_text_script.h"

namespace {

// Drives updatePlayerController directly, with no physics step.
class PlayerPowerupTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        freshPlayer();
    }
    // Ids of zero, the PlayerIds defaults on the first call, are skipped. Destruction is flushed
    // before the new player is built, so each case starts from the default tuning.
    void freshPlayer() {
        for (unsigned e : {p.player, p.fist})
            if (e) ecs.destroyQueue.push_back(e);
        ecs.flushDestroyQueue();
        p = makePlayer(Vector2D{0.0f, 0.0f});
        controller(p.player).airTime = 1.0f;  // falling in the air: no dust
    }
    // Appends a record rather than replacing one, so earlier powerups stay at their indices in the
    // list.
    void give(Effect effect, float seconds, const std::string& onUpdate = "", const std::string& onEnd = "") {
        controller(p.player).powerups.push_back(ActivePowerup{effect, onUpdate, onEnd, seconds});
    }
    // All inputs are zero, false or empty, and the step is the fixed dt.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            updatePlayerController(0, p.player, p.fist, 0.0f, false, false, false, 0, 0, Vector2D{}, dt);
    }
    PlayerIds p;
};

TEST_F(PlayerPowerupTest, EffectsScaleFromTheDefaultsAndEndWithTheirTime) {
    struct Case {
        Effect effect;
        float boosted;
        float plain;
    };
    // The boosted values are 2x speed (28 / 14), 1.5x jump height (34.5 / 23) and 2.5x fist range
    // (562.5 / 225).
    const Case cases[] = {{Effect::SpeedUp, 28.0f, 14.0f}, {Effect::JumpBoost, 34.5f, 23.0f},
                          {Effect::RangeBoost, 562.5f, 225.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        freshPlayer();
        auto value = [&] {
            switch (c.effect) {
                case Effect::SpeedUp: return controller(p.player).speed;
                case Effect::JumpBoost: return controller(p.player).jumpHeight;
                default: return fistOf(p).fistRange;
            }
        };
        give(c.effect, 8.0f);
        give(c.effect, 8.0f);  // a second record does not compound the first
        steps(1);
        EXPECT_FLOAT_EQ(value(), c.boosted);
        // 8 s at a dt of 1/60 is 480 steps. After 1 + 478 = 479 steps the boost still holds, and
        // after 482 it is over. Checking on either side of 480 avoids depending on float rounding
        // at exactly 480.
        steps(478);
        EXPECT_FLOAT_EQ(value(), c.boosted);
        steps(3);  // 8 s have run out
        EXPECT_FLOAT_EQ(value(), c.plain);
        EXPECT_LE(controller(p.player).powerups[0].time, 0.0f);
        steps(5);
        EXPECT_FLOAT_EQ(value(), c.plain);
    }
}

TEST_F(PlayerPowerupTest, HealActsOnceAndNotAtFullHealth) {
    give(Effect::HPHeal, 5.0f);
    // At full health, 5, the heal leaves health unchanged but still uses up its time.
    steps(3);
    EXPECT_EQ(controller(p.player).health, 5);
    EXPECT_EQ(controller(p.player).powerups[0].time, 0.0f);

    controller(p.player).health = 3;
    give(Effect::HPHeal, 5.0f);
    steps(3);
    // From health 3, one heal gives 4. The second record is at index 1 because the first one stays
    // in the list.
    EXPECT_EQ(controller(p.player).health, 4);
    EXPECT_EQ(controller(p.player).powerups[1].time, 0.0f);
}

// The face shows 5 - health after a heal as after a hit.
TEST_F(PlayerPowerupTest, AHealTurnsTheFaceBackWithTheHealth) {
    struct Case {
        int hits;
        int heals;
        int health;
    };
    // For example, {3, 2, 4} means three hits take health from 5 to 2 and two heals bring it to 4,
    // so the face index is 1.
    const Case cases[] = {{1, 1, 5}, {2, 1, 4}, {3, 2, 4}, {4, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits, " << c.heals << " heals");
        freshPlayer();
        for (int i = 0; i < c.hits; ++i) {
            // Each hit first resets the invincibility timer so that it lands.
            controller(p.player).invincibilityTimer = 0.0f;
            damagePlayer(p.player, p.fist, p.player);
        }
        ASSERT_EQ(texture(p.player).index, unsigned(c.hits));
        for (int i = 0; i < c.heals; ++i) {
            give(Effect::HPHeal, 5.0f);
            steps(1);
        }
        EXPECT_EQ(controller(p.player).health, c.health);
        EXPECT_EQ(texture(p.player).index, unsigned(5 - c.health));
    }
}

TEST_F(PlayerPowerupTest, ParticlesFollowThePowerupAndBurstOnExpiry) {
    // A time of 2.5 dt leaves 1.5 dt, then 0.5 dt, so the third step takes it below zero. That
    // expiry adds 20 particles to the 2 already live.
    give(Effect::SpeedUp, 2.5f * dt, "sparkle", "poof");
    steps(2);
    EXPECT_EQ(liveParticles(emitter(p.player)), 2);  // one a step while it lasts
    const Vector2D at = emitter(p.player).position;
    // 70 is half of the player's 140-unit sprite.
    EXPECT_LE(std::fabs(at.x), 70.0f);  // within the player's base rectangle
    EXPECT_LE(std::fabs(at.y), 70.0f);
    steps(1);
    EXPECT_EQ(liveParticles(emitter(p.player)), 22);  // 20 on expiry
    steps(3);
    EXPECT_EQ(liveParticles(emitter(p.player)), 22);
}

TEST_F(PlayerPowerupTest, TimeRunningOutExactlyOnZeroStillEndsTheEffect) {
    // 2 dt minus dt minus dt is exactly 0.0f, which tests the boundary where time lands on zero.
    give(Effect::SpeedUp, 2.0f * dt, "", "poof");
    steps(1);
    EXPECT_FLOAT_EQ(controller(p.player).speed, 28.0f);
    steps(1);
    ASSERT_EQ(controller(p.player).powerups[0].time, 0.0f);
    EXPECT_FLOAT_EQ(controller(p.player).speed, 14.0f);
    EXPECT_EQ(liveParticles(emitter(p.player)), 20);
}

}  // namespace

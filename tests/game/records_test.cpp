// The game's component records: defaults that gameplay depends on, and moves
// that hand owned memory over while copying the rest.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"

namespace {

// Only type traits are checked here: the three plain records must copy as raw bytes, and the three
// records holding a list or strings must move without throwing.
TEST(GameRecords, PlainRecordsAreTriviallyCopyable) {
    EXPECT_TRUE(std::is_trivially_copyable_v<PlayerFist>);
    EXPECT_TRUE(std::is_trivially_copyable_v<MenuButton>);
    EXPECT_TRUE(std::is_trivially_copyable_v<MovementZoneComponent>);
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<PlayerController>);
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<RandomSpawner>);
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<PowerupComponent>);
}

TEST(GameRecords, FreshPlayerStartsFallingInvincibleAndAtFullHealth) {
    PlayerController p;
    EXPECT_EQ(p.playerState, PlayerController::Falling);
    // Pins the enumerator's number as well as the default state, so reordering the state enum
    // fails here too.
    EXPECT_EQ(static_cast<int>(PlayerController::Falling), 2);
    EXPECT_EQ(p.health, 5);
    EXPECT_EQ(p.maxHealth, 5);
    EXPECT_FLOAT_EQ(p.invincibilityTimer, 2.0f);
    EXPECT_TRUE(p.canMove);
    EXPECT_FALSE(p.pausePressed);
    EXPECT_TRUE(p.powerups.empty());
    // The named default instances are checked next to the fresh record, since gameplay reads
    // speed, jumpHeight and fistRange from them.
    EXPECT_FLOAT_EQ(defaultPlayerController.speed, 14.0f);
    EXPECT_FLOAT_EQ(defaultPlayerController.jumpHeight, 23.0f);
    EXPECT_FLOAT_EQ(defaultPlayerFist.fistRange, 225.0f);
}

TEST(GameRecords, MovingAPlayerTakesThePowerupListAndCopiesTheRest) {
    PlayerController a;
    a.powerups.push_back({Effect::JumpBoost, "sparkle", "poof", 3.0f});
    a.health = 2;
    // After the move, b holds a's one powerup and its health of 2; a's list is left empty, but a's
    // health stays 2 because scalars are copied.
    PlayerController b(std::move(a));
    ASSERT_EQ(b.powerups.size(), 1u);
    EXPECT_EQ(b.powerups[0].effect, Effect::JumpBoost);
    EXPECT_EQ(b.powerups[0].onendParticle, "poof");
    EXPECT_EQ(b.health, 2);
    EXPECT_TRUE(a.powerups.empty());
    EXPECT_EQ(a.health, 2);
}

TEST(GameRecords, FistChargeRatioIsClampedToOne) {
    struct Case { float chargeTime, maxCharge, ratio; };
    // Each case is chargeTime, maxCharge and the expected ratio: 0.25/0.5 gives 0.5, 2.0/0.5 is
    // clamped to 1, a negative time gives 0, and a zero maxCharge gives 0 instead of a division by
    // zero.
    const Case cases[] = {
        {0.0f, 0.5f, 0.0f}, {0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f},
        {2.0f, 0.5f, 1.0f}, {-0.1f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        PlayerFist f;
        f.chargeTime = c.chargeTime;
        f.maxCharge = c.maxCharge;
        // Streaming the two inputs names the failing case in the report.
        EXPECT_FLOAT_EQ(f.chargeRatio(), c.ratio) << c.chargeTime << "/" << c.maxCharge;
    }
    PlayerFist fresh;
    EXPECT_EQ(fresh.fistState, PlayerFist::Ready);
    EXPECT_EQ(static_cast<int>(PlayerFist::Charging), 4);
}

TEST(GameRecords, MenuButtonStartsWithNoCapturedColour) {
    MenuButton b;
    // EXPECT_EQ rather than a float tolerance, because the exact value -9 in x is the sentinel for
    // a colour not yet captured.
    EXPECT_EQ(b.savedColor.x, -9.0f);
    EXPECT_FLOAT_EQ(b.unselectedScale, 0.6f);
    EXPECT_FLOAT_EQ(b.selectedScale, 1.0f);
}

TEST(GameRecords, SpawnerAndPowerupMovesTakeTheirStrings) {
    RandomSpawner s;
    EXPECT_FLOAT_EQ(s.respawnTime, 5.0f);
    s.prefabPool = {"Box", "Barrel"};
    RandomSpawner t(std::move(s));
    EXPECT_EQ(t.prefabPool.size(), 2u);
    // The pool's storage went to t, so s is left with an empty list.
    EXPECT_TRUE(s.prefabPool.empty());

    PowerupComponent p;
    EXPECT_EQ(p.powerup, Effect::SpeedUp);
    EXPECT_EQ(p.hits, 2);
    EXPECT_FLOAT_EQ(p.time, 8.0f);
    p.ongrabParticle = "grab";
    PowerupComponent q(std::move(p));
    EXPECT_EQ(q.ongrabParticle, "grab");
    EXPECT_TRUE(p.ongrabParticle.empty());
}

}  // namespace

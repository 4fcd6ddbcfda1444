// Damage, death and the health display: the hit table, Hitstun, running
// invincibility, the debug switch, kill credit and the lethal sequence.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/scene_manager.h"
#include "app/window.h"
#include "audio/audio_component.h"
#include "reflection/editor_record.h"
#include "game/camera_controller.h"
#include "game/pickup_scripts.h"
#include "game/player_health_text_script.h"
#include "game/round_manager.h"
#include "game/script_world.h"
#include "input/player_slots.h"
#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {

// Fixture around one victim player at (100, 200) with its own fist and health script, a round
// manager and a hit source named "Player2 fist". SetUp zeroes the victim's invincibility so the
// first hit lands. It swaps the scene manager's editor record for a fresh one, which TearDown puts
// back, so prefab lists a test sets never reach other tests.
class Damage : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        victim = player("Player1", {100.0f, 200.0f});
        fist = fistOf(victim, "Player1 fist");
        health = attach<PlayerHealthTextScript>(victim, "PlayerHealthTextScript");
        rounds = entityAt("RoundManager", {0.0f, 0.0f});
        // Tagged persistent like the game's round manager, so the forfeit case below leaves it out
        // of what it stashes.
        ecs.GetComponent<BaseInfo>(rounds)->tag = PERSISTONSCENECHANGE;
        roundManager = attach<RoundManager>(rounds, "RoundManager");
        controller(victim).invincibilityTimer = 0.0f;
        // The name is what earns the kill credit: a source called "Player2 fist" credits record 1.
        attackerFist = entityAt("Player2 fist", {0.0f, 0.0f});
        editor = std::make_shared<EditorRecord>();
        savedEditor = getSceneManager()->editor;
        getSceneManager()->editor = editor;
    }
    void TearDown() override {
        getSceneManager()->editor = savedEditor;
        ScriptWorld::TearDown();
    }
    // A hit from Player2's fist once the last hit's invincibility ran out.
    void hit() {
        // Each landed hit sets the timer to 0.5, so without this reset every hit after the first
        // would be blocked.
        controller(victim).invincibilityTimer = 0.0f;
        health->onFistHit(attacker());
    }
    unsigned attacker() const { return attackerFist; }
    // Counts the particles emitted since `before` from the emitter's ring index; adding poolSize
    // keeps the difference non-negative after a wrap. For a pool of 200, before 190 and next 58
    // give (58 - 190 + 200) % 200 = 68. Fewer than poolSize particles must have been emitted.
    int particlesEmitted(int before) const {
        const ParticleEmitter& e = *ecs.GetComponent<ParticleEmitter>(victim);
        return (e.nextParticle - before + e.poolSize) % e.poolSize;
    }
    int nextParticle() const { return ecs.GetComponent<ParticleEmitter>(victim)->nextParticle; }
    RigidBody& body() { return *ecs.GetComponent<RigidBody>(victim); }

    unsigned victim = 0, fist = 0, rounds = 0, attackerFist = 0;
    PlayerHealthTextScript* health = nullptr;
    RoundManager* roundManager = nullptr;
    std::shared_ptr<EditorRecord> editor, savedEditor;
};

// Health falls by one per hit, and the texture index tracks damage as 5 - health. Stars grow by 28
// per hit and the jolt factor u by 0.7. On the second hit, u = 2.4 gives shake 0.96, blur 0.12 and
// 0.12 s of slow motion at scale 0.05.
TEST_F(Damage, FiveHitsTakeFullHealthWithGrowingStarsAndJolts) {
    struct Row { int healthAfter; int stars; float u; };
    const Row rows[] = {{4, 68, 1.7f}, {3, 96, 2.4f}, {2, 124, 3.1f}, {1, 152, 3.8f}};
    for (const Row& row : rows) {
        const int before = nextParticle();
        // Cleared so each row reads this hit's own slow-motion time rather than one left over from
        // the last hit.
        getWindow().slowMotionTime = 0.0f;
        hit();
        SCOPED_TRACE(row.healthAfter);
        EXPECT_EQ(controller(victim).health, row.healthAfter);
        EXPECT_EQ(ecs.GetComponent<Texture>(victim)->index, unsigned(5 - row.healthAfter));
        EXPECT_EQ(particlesEmitted(before), row.stars);
        EXPECT_FLOAT_EQ(controller(victim).invincibilityTimer, 0.5f);
        EXPECT_FLOAT_EQ(controller(victim).invincibilityLength, 0.5f);
        EXPECT_NEAR(post->shakeStrength, 0.4f * row.u, 1e-5f);
        EXPECT_FLOAT_EQ(post->shakeTime, 0.1f);
        EXPECT_NEAR(post->blurTime, 0.05f * row.u, 1e-5f);
        EXPECT_NEAR(getWindow().slowMotionTime, 0.05f * row.u, 1e-5f);
        EXPECT_FLOAT_EQ(getWindow().slowMotionScale, 0.05f);
        EXPECT_NE(controller(victim).playerState, PlayerController::Dead);
    }
    // The fifth hit is lethal: health 0, Dead, and the last texture.
    hit();
    EXPECT_EQ(controller(victim).health, 0);
    EXPECT_EQ(controller(victim).playerState, PlayerController::Dead);
    EXPECT_EQ(ecs.GetComponent<Texture>(victim)->index, 5u);
    // Dead stays dead: a sixth hit changes nothing.
    hit();
    EXPECT_EQ(controller(victim).health, 0);
}

// Knock-back is taken from the victim's own fist direction and charge, not from the attacker. With
// direction (0, 1) and strength 7, velocity y goes 2 -> -5 while x is kept.
TEST_F(Damage, KnockBackRunsAgainstTheVictimsOwnLastPunch) {
    PlayerFist& own = *ecs.GetComponent<PlayerFist>(fist);
    own.fistDirection = {0.0f, 1.0f};
    own.chargeTime = 0.25f;  // half charged: 5 + 1 + 2 * 0.5
    body().velocity = {1.0f, 2.0f};
    hit();
    EXPECT_NEAR(body().velocity.x, 1.0f, 1e-5f);
    EXPECT_NEAR(body().velocity.y, 2.0f - 7.0f, 1e-5f);
    // The stars burst 20 * 5 units along the punch.
    const ParticleEmitter& emitter = *ecs.GetComponent<ParticleEmitter>(victim);
    // The victim sits at (100, 200), so the burst lands at y 300.
    EXPECT_FLOAT_EQ(emitter.position.x, 100.0f);
    EXPECT_FLOAT_EQ(emitter.position.y, 300.0f);
}

// In Hitstun a hit still costs health, but it starts no invincibility window, pushes nothing and
// emits no stars.
TEST_F(Damage, HitInHitstunCostsAPointButNoInvincibilityOrKnockBack) {
    controller(victim).playerState = PlayerController::Hitstun;
    const int before = nextParticle();
    hit();
    EXPECT_EQ(controller(victim).health, 4);
    EXPECT_FLOAT_EQ(controller(victim).invincibilityTimer, 0.0f);
    EXPECT_EQ(body().velocity, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(particlesEmitted(before), 0);
}

// With the timer still running, health stays at 5, yet the hit requests a rumble of 0.5 for 0.1 s.
TEST_F(Damage, RunningInvincibilityBlocksDamageButStillRumbles) {
    controller(victim).invincibilityTimer = 0.3f;
    health->onFistHit(attacker());
    EXPECT_EQ(controller(victim).health, 5);
    EXPECT_FLOAT_EQ(controller(victim).rumbleStrength, 0.5f);
    EXPECT_FLOAT_EQ(controller(victim).rumbleTime, 0.1f);
    // A stronger pending request is kept.
    controller(victim).rumbleStrength = 0.9f;
    // An explosion during invincibility asks for a weaker rumble than the pending 0.9, and the
    // stronger request wins.
    health->onExplosion(attacker());
    EXPECT_FLOAT_EQ(controller(victim).rumbleStrength, 0.9f);
}

// The debug flag covers all three damage entry points, and it even suppresses the rumble that
// blocked hits normally give.
TEST_F(Damage, DebugSwitchBlocksEveryKindOfDamage) {
    health->invincible = true;
    health->onFistHit(attacker());
    health->onExplosion(attacker());
    health->onDamage(victim);
    EXPECT_EQ(controller(victim).health, 5);
    EXPECT_FLOAT_EQ(controller(victim).rumbleTime, 0.0f);
}

TEST_F(Damage, WithoutItsOwnFistThePlayerTakesNoDamage) {
    // A group of -1 separates the player from its fist's group, and the hit then costs nothing.
    ecs.GetComponent<BaseInfo>(victim)->group = -1;
    hit();
    EXPECT_EQ(controller(victim).health, 5);
}

TEST_F(Damage, AMissingComponentMakesDamageANoOp) {
    // With the particle emitter gone the hit deals no damage.
    ecs.RemoveComponent<ParticleEmitter>(victim);
    hit();
    EXPECT_EQ(controller(victim).health, 5);
    EXPECT_FLOAT_EQ(controller(victim).rumbleTime, 0.1f);  // the script itself still rumbles
}

// The player number is read from the source's name, and record index = number - 1, so "Player4"
// credits record 3. A name without a "Player" prefix, such as "Explody Box", credits nobody. The
// lowercase "player3 fist" also credits nobody, so the match is case-sensitive.
TEST_F(Damage, KillCreditGoesToThePlayerNamedInTheSource) {
    struct Case { const char* source; int record; };
    const Case cases[] = {
        {"Player2 fist", 1}, {"Player4", 3}, {"Explody Box", -1}, {"", -1}, {"player3 fist", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        roundManager->records = {};
        // The previous case left the victim Dead, so its whole controller is rebuilt.
        controller(victim) = PlayerController{};
        controller(victim).invincibilityTimer = 0.0f;
        // Health 1 makes the single onDamage lethal.
        controller(victim).health = 1;
        const unsigned source = entityAt(c.source, {0.0f, 0.0f});
        health->onDamage(source);
        ASSERT_EQ(controller(victim).playerState, PlayerController::Dead);
        // Exactly the expected record gains a kill, and every other slot stays at 0.
        for (int k = 0; k < kPlayerSlots; ++k) EXPECT_EQ(roundManager->records[k].kills, k == c.record ? 1 : 0) << k;
    }
}

// A death nobody caused (a forfeit, a debug elimination: the player is its
// own source) credits nobody; a knock-out by another player's fist counts.
TEST_F(Damage, OnlyAKnockOutByAnotherPlayerCreditsAKill) {
    struct Case {
        const char* how;
        std::function<void()> kill;
        int credited;   // record index, -1 for nobody
    };
    const Case cases[] = {
        {"debug elimination", [&] { getSceneManager()->eliminatePlayer(int(victim)); }, -1},
        {"confirmed forfeit", [&] {
             // Puts the running game in the stash the next scene change to "Game" restores, as
             // resuming from the confirm screen would.
             SceneManager& scenes = *getSceneManager();
             for (unsigned id : ecs.getAllEntities())  // the game the resume gives back
                 if (ecs.GetComponent<BaseInfo>(id)->tag != PERSISTONSCENECHANGE)
                     scenes.stashOf("Game").push_back({id, true});
             // The forfeit confirm screen is current, with the victim as the forfeiting player,
             // when the change to "Game" is processed.
             scenes.currentScene = "ForfeitConfirm";
             scenes.forfeitingPlayer = int(victim);
             scenes.requestScene("Game");
             scenes.update();
         }, -1},
        {"own source at one health", [&] {
             controller(victim).health = 1;
             // The victim as its own source kills without crediting anyone.
             health->onDamage(victim);
         }, -1},
        {"Player2's fist", [&] {
             controller(victim).health = 1;
             hit();
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        roundManager->records = {};
        controller(victim) = PlayerController{};
        controller(victim).invincibilityTimer = 0.0f;
        c.kill();
        EXPECT_EQ(controller(victim).health, 0);
        EXPECT_EQ(controller(victim).playerState, PlayerController::Dead);
        for (int k = 0; k < kPlayerSlots; ++k) EXPECT_EQ(roundManager->records[k].kills, k == c.credited ? 1 : 0) << k;
    }
}

// A source id with no entity still kills but credits nobody.
TEST_F(Damage, SourceWithoutANameOrNoRoundManagerCreditsNobody) {
    controller(victim).health = 1;
    health->onDamage(987654u);  // no such entity
    EXPECT_EQ(controller(victim).playerState, PlayerController::Dead);
    for (const PlayerRoundRecord& r : roundManager->records) EXPECT_EQ(r.kills, 0);

    // The round manager is destroyed through the queue and flushed at once, so the later death
    // must run with no round manager.
    ecs.destroyQueue.push_back(rounds);
    ecs.flushDestroyQueue();
    // A second player needs its own fist and health script before it can take damage.
    const unsigned other = player("Player3", {0.0f, 0.0f});
    fistOf(other, "Player3 fist");
    auto* otherHealth = attach<PlayerHealthTextScript>(other, "PlayerHealthTextScript");
    controller(other).invincibilityTimer = 0.0f;
    controller(other).health = 1;
    otherHealth->onDamage(attacker());
    EXPECT_EQ(controller(other).playerState, PlayerController::Dead);
}

// Adds a "GameCamera" with its controller so death can focus it, and leaves the victim at one
// health so the next hit is lethal.
class Death : public Damage {
protected:
    void SetUp() override {
        Damage::SetUp();
        cameraEntity = entityAt("GameCamera", {0.0f, 0.0f});
        camera = attach<CameraController>(cameraEntity, "CameraController");
        controller(victim).health = 1;
    }
    unsigned cameraEntity = 0;
    CameraController* camera = nullptr;
};

TEST_F(Death, LethalHitRunsTheWholeSequence) {
    // An inactive template named "deathEffectPREFAB", listed in both the editor's and the ECS's
    // prefab lists. A lethal hit spawns exactly one "deathEffect" at the victim's position.
    const unsigned prefab = entityAt("deathEffectPREFAB", {0.0f, 0.0f});
    attach<DeathEffectScript>(prefab, "DeathEffectScript");  // what plays the burst out
    ecs.GetComponent<BaseInfo>(prefab)->active = false;
    editor->prefabEntities = {prefab};  // as the prefab loader lists its templates
    ecs.prefabEntities = {prefab};
    getWindow().slowMotionTime = 3.0f;  // a longer slow motion is kept
    const size_t entitiesBefore = ecs.getAllEntities().size();
    hit();

    const int effect = ecs.findEntityByName("deathEffect");
    ASSERT_NE(effect, -1);
    EXPECT_EQ(ecs.getAllEntities().size(), entitiesBefore + 1);
    EXPECT_EQ(ecs.GetComponent<Transform>(unsigned(effect))->position, Vector2D(100.0f, 200.0f));

    // Death frees the body to spin at 2, plays sound 5 at a pitch of 0.9 to 1.1, and stops sound
    // 4.
    EXPECT_FALSE(body().fixedRotation);
    EXPECT_FLOAT_EQ(body().angularVelocity, 2.0f);
    const Sound& death = ecs.GetComponent<Audio>(victim)->Sounds[5];
    EXPECT_FALSE(death.stopped);  // played
    EXPECT_GE(death.pitch, 0.9f);
    EXPECT_LE(death.pitch, 1.1f);
    EXPECT_TRUE(ecs.GetComponent<Audio>(victim)->Sounds[4].stopped);

    EXPECT_EQ(controller(victim).playerState, PlayerController::Dead);
    EXPECT_FALSE(controller(victim).canMove);
    EXPECT_EQ(ecs.GetComponent<Texture>(victim)->index, 5u);

    // The camera zooms to 0.8 on the victim over 0.2 s with blend 0.1.
    EXPECT_FLOAT_EQ(camera->focusTime, 0.2f);
    EXPECT_FLOAT_EQ(camera->focusBlend, 0.1f);
    EXPECT_FLOAT_EQ(camera->focusZoom, 0.8f);
    EXPECT_EQ(camera->focusTarget, victim);

    EXPECT_FLOAT_EQ(post->shakeStrength, 0.2f);
    EXPECT_FLOAT_EQ(post->shakeTime, 0.5f);
    EXPECT_FLOAT_EQ(post->blurTime, 0.5f);
    EXPECT_FLOAT_EQ(post->invertTime, 0.15f);
    // The preset 3 s outlasts the knock-out's own slow motion, so it is kept, while the scale
    // still becomes 0.1.
    EXPECT_FLOAT_EQ(getWindow().slowMotionTime, 3.0f);
    EXPECT_FLOAT_EQ(getWindow().slowMotionScale, 0.1f);
}

// Each slow motion runs at its own scale: once a knock-out's tenth-speed
// second is over, a later hit slows time to its own 0.05, not to the 0.1
// left behind; a hit during the knock-out's slow motion runs within it.
TEST_F(Death, AKnockOutsSlowMotionEndsWithItAndALaterHitBringsItsOwnScale) {
    testing::internal::CaptureStdout();  // the missing death effect says so
    hit();
    testing::internal::GetCapturedStdout();
    ASSERT_FLOAT_EQ(getWindow().slowMotionScale, 0.1f);
    const unsigned other = player("Player3", {0.0f, 0.0f});
    fistOf(other, "Player3 fist");
    auto* otherHealth = attach<PlayerHealthTextScript>(other, "PlayerHealthTextScript");
    controller(other).invincibilityTimer = 0.0f;
    // Player3 is fresh at 5 health, so this is its first hit; its 0.085 s is shorter than the
    // knock-out's time, so the 0.1 scale stands.
    otherHealth->onDamage(attacker());  // a first hit: u = 1.7
    EXPECT_FLOAT_EQ(getWindow().slowMotionScale, 0.1f) << "within the knock-out's slow motion";

    int frames = 0;
    // The knock-out's one second of slow motion runs out in about 60 frames of 1/60 s, so the
    // countdown uses unscaled frame time.
    for (; frames < 120 && getWindow().slowMotionTime > 0.0f; ++frames) runFrame(1.0 / 60.0);
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(getWindow().slowMotionScale, 0.0f) << "back to normal";
    runFrame(1.0 / 60.0);
    // With no slow motion, the fixed step is the plain 1/60 s as a float.
    EXPECT_FLOAT_EQ(getWindow().fixedTimeStep, 0.016666668f);

    controller(other).invincibilityTimer = 0.0f;
    otherHealth->onDamage(attacker());  // the second hit: u = 2.4
    EXPECT_FLOAT_EQ(getWindow().slowMotionScale, 0.05f);
    EXPECT_NEAR(getWindow().slowMotionTime, 0.05f * 2.4f, 1e-5f);
    runFrame(1.0 / 60.0);
    // In slow motion the fixed step is the frame time multiplied by the scale.
    EXPECT_FLOAT_EQ(getWindow().fixedTimeStep, 0.05f * 0.016666668f);
}

// Without the prefab only the lookup's error is printed on stderr, and no entity is added. The
// death still happens, with one second of slow motion.
TEST_F(Death, WithoutTheDeathEffectPrefabOnlyTheLookupSpeaks) {
    const size_t entitiesBefore = ecs.getAllEntities().size();
    testing::internal::CaptureStderr();
    hit();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "NO PREFAB OF NAME 'deathEffectPREFAB' FOUND\n");
    EXPECT_EQ(ecs.getAllEntities().size(), entitiesBefore);
    EXPECT_EQ(controller(victim).playerState, PlayerController::Dead);
    EXPECT_FLOAT_EQ(getWindow().slowMotionTime, 1.0f);
}

TEST_F(Death, TheFistDiesWithItsOwnerOnlyWhenItHeadsTheGroup) {
    hit();
    EXPECT_NE(ecs.GetComponent<PlayerFist>(fist)->fistState, PlayerFist::Dead);  // the player heads it

    const unsigned other = player("Player3", {0.0f, 0.0f});
    const unsigned otherFist = fistOf(other, "Player3 fist");
    // Listing the fist first makes it head its group, and only then does the fist die with its
    // owner.
    ecs.groups[ecs.GetComponent<BaseInfo>(other)->group] = {otherFist, other};
    auto* otherHealth = attach<PlayerHealthTextScript>(other, "PlayerHealthTextScript");
    controller(other).invincibilityTimer = 0.0f;
    controller(other).health = 1;
    otherHealth->onDamage(attacker());
    EXPECT_EQ(ecs.GetComponent<PlayerFist>(otherFist)->fistState, PlayerFist::Dead);
}

// Each update writes the health as text and restores full text alpha. It emits 20 stars at the
// player's position only while the debug flag is set.
TEST_F(Damage, HealthTextAndTheInvincibleSparkle) {
    controller(victim).health = 3;
    ecs.GetComponent<TextComponent>(victim)->color.a = 0.2f;
    const int before = nextParticle();
    health->onUpdate(0.016f);
    EXPECT_EQ(ecs.GetComponent<TextComponent>(victim)->text, "3");
    EXPECT_FLOAT_EQ(ecs.GetComponent<TextComponent>(victim)->color.a, 1.0f);
    EXPECT_EQ(particlesEmitted(before), 0);
    health->invincible = true;
    health->onUpdate(0.016f);
    EXPECT_EQ(particlesEmitted(before), 20);
    EXPECT_EQ(ecs.GetComponent<ParticleEmitter>(victim)->position, Vector2D(100.0f, 200.0f));
}

}  // namespace

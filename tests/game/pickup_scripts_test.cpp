// Crates, powerups, fuses, explosions and the death burst, driven through
// their hooks and through frames of the test world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/window.h"
#include "audio/audio_component.h"
#include "game/pickup_scripts.h"
#include "game/player_controller.h"
#include "game/powerup_component.h"
#include "physics/rigid_body.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"
#include "spawn_world.h"

namespace {

// This is a linear scan of `ecs.destroyQueue`. A destroyed entity stays live until the queue is
// flushed, so being queued is what tests can check.
bool queued(unsigned entity) {
    for (unsigned id : ecs.destroyQueue)
        if (id == entity) return true;
    return false;
}

// Counts the explosion calls it receives and who sent them.
struct ExplosionProbe : ScriptableEntity {
    std::vector<unsigned> exploders;
    void onExplosion(unsigned exploder) override { exploders.push_back(exploder); }
};

class PickupTest : public SpawnWorldTest {
protected:
    void SetUp() override {
        SpawnWorldTest::SetUp();
        // The static flag survives across tests, so `RegisterScript` runs only once per process.
        static bool registered = false;
        if (!registered) {
            ecs.RegisterScript<ExplosionProbe>("ExplosionProbe");
            registered = true;
        }
        // The renderer is pointed at `post` so shake and blur times from a blast can be read back.
        getRenderer().postProcessor = &post;
    }

    unsigned cloneOf(const char* name, Vector2D at = {0.0f, 0.0f}) {
        // The prefab is looked up by name through the editor and cloned, then moved to `at`.
        const unsigned id = ecs.cloneEntity(editor->findPrefab(name));
        ecs.GetComponent<Transform>(id)->position = at;
        return id;
    }

    // A player with an emitter and its fist, grouped as a spawner groups them.
    unsigned player(Vector2D at, unsigned* fistOut = nullptr) {
        // The emitter has `emitByDefault` off, so only bursts add particles. The fist is grouped
        // with the player the way a spawner does it, so a punch can reach the player through the
        // group.
        const unsigned p = ecs.createEntity("Player1");
        ecs.AddComponent<Transform>(p)->position = at;
        ecs.AddComponent<PlayerController>(p);
        ecs.AddComponent<ParticleEmitter>(p)->emitByDefault = false;
        const unsigned f = fist();
        ecs.groupEntities(f, p);
        if (fistOut) *fistOut = f;
        return p;
    }

    unsigned fist() {
        const unsigned f = ecs.createEntity("Player1 fist");
        ecs.AddComponent<Transform>(f);
        ecs.AddComponent<ParticleEmitter>(f)->emitByDefault = false;
        return f;
    }

    // The name "crate" is only a label. The `RigidBody` is what lets a blast push this entity.
    unsigned body(Vector2D at) {
        const unsigned id = ecs.createEntity("crate");
        ecs.AddComponent<Transform>(id)->position = at;
        ecs.AddComponent<RigidBody>(id);
        return id;
    }

    template <class T>
    T* script(unsigned entity, const char* name) { return scriptOn<T>(entity, name); }

    PostProcessor post;
};

// ---- crates --------------------------------------------------------------

TEST_F(PickupTest, CrateTakesTwoHitsThenDropsAPowerupWithItsVelocity) {
    // The first hit sends 10 particles from the fist's emitter placed at the crate's x and plays
    // boxHit at a pitch between 0.8 and 1.4. The crate survives that hit.
    usePrefabs(prefab_text::file({prefab_text::box(), prefab_text::powerups()}));
    const unsigned box = cloneOf("Box", {500.0f, 300.0f});
    ecs.GetComponent<RigidBody>(box)->velocity = Vector2D{3.0f, -2.0f};
    const unsigned hand = fist();
    BoxScript* crate = script<BoxScript>(box, "BoxScript");

    crate->onFistHit(hand);
    EXPECT_EQ(activeParticles(hand), 10);
    EXPECT_FLOAT_EQ(ecs.GetComponent<ParticleEmitter>(hand)->position.x, 500.0f);
    EXPECT_EQ(sounds, std::vector<std::string>{"boxHit"});
    const float pitch = ecs.GetComponent<Audio>(box)->Sounds[0].pitch;
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.4f);
    EXPECT_FALSE(queued(box));

    const int before = liveCount();
    crate->onFistHit(hand);
    // The second hit queues the crate and makes exactly one new entity, the drop. Its id is
    // `nextEntityId - 1`, and it takes the crate's position and velocity.
    EXPECT_EQ(activeParticles(hand), 30) << "10 shards again, then 10 splinters";
    EXPECT_TRUE(queued(box));
    ASSERT_EQ(liveCount(), before + 1);
    const unsigned drop = ecs.nextEntityId - 1;
    const std::string name = ecs.GetComponent<BaseInfo>(drop)->name;
    EXPECT_TRUE(name == "Powerup" || name == "PowerupJump" || name == "PowerupFist" || name == "PowerupHealth") << name;
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(drop)->position.x, 500.0f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(drop)->position.y, 300.0f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(drop)->velocity.x, 3.0f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<RigidBody>(drop)->velocity.y, -2.0f);
}

TEST_F(PickupTest, CrateWithoutItsDropPrefabsClonesNothingAndStillBreaks) {
    // Only the Box prefab is loaded here. The drop clone fails with "NO PREFAB OF NAME" on
    // standard error, no id is used, and the crate still breaks.
    usePrefabs(prefab_text::file({prefab_text::box()}));
    const unsigned box = cloneOf("Box");
    const unsigned hand = fist();
    const int before = liveCount();
    const unsigned nextId = ecs.nextEntityId;
    testing::internal::CaptureStderr();
    script<BoxScript>(box, "BoxScript")->onFistHit(hand);
    script<BoxScript>(box, "BoxScript")->onFistHit(hand);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("NO PREFAB OF NAME"), std::string::npos);
    EXPECT_EQ(liveCount(), before);
    EXPECT_EQ(ecs.nextEntityId, nextId);
    EXPECT_TRUE(queued(box));
}

// ---- powerups ------------------------------------------------------------

TEST_F(PickupTest, PowerupNeedsItsHitsThenGrantsWithItsSound) {
    usePrefabs(prefab_text::file({prefab_text::powerups()}));
    const struct {
        int hits;
        std::vector<std::string> soundsBeforeGrant;
    } cases[] = {{2, {"powerupHit"}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        sounds.clear();
        unsigned hand = 0;
        const unsigned p = player({0.0f, 0.0f}, &hand);
        const unsigned pickup = cloneOf("PowerupJump", {40.0f, 10.0f});
        ecs.GetComponent<PowerupComponent>(pickup)->hits = c.hits;
        PowerupScript* powerup = script<PowerupScript>(pickup, "PowerupScript");
        for (size_t k = 0; k < c.soundsBeforeGrant.size(); ++k) powerup->onFistHit(hand);
        EXPECT_EQ(sounds, c.soundsBeforeGrant);
        EXPECT_TRUE(ecs.GetComponent<PlayerController>(p)->powerups.empty());
        EXPECT_FALSE(queued(pickup));

        powerup->onFistHit(hand);
        const auto& list = ecs.GetComponent<PlayerController>(p)->powerups;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].effect, Effect::JumpBoost);
        EXPECT_FLOAT_EQ(list[0].time, 8.0f);
        EXPECT_EQ(list[0].onupdateParticle, "trail");
        EXPECT_EQ(list[0].onendParticle, "powerupEnd");
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), "jumpUp");
        // The player's emitter gets 10 particles per punch plus 50 on the grant. That is 2 × 10 +
        // 50 = 70 for hits 2, and 10 + 50 = 60 for hits 0.
        EXPECT_EQ(activeParticles(p), 10 * (int)(c.soundsBeforeGrant.size() + 1) + 50);
        EXPECT_TRUE(queued(pickup));
        // The queue is flushed so the next case's pickup does not collide with this one.
        ecs.flushDestroyQueue();
    }
}

// Two fists reach a powerup in the same frame, before the destroy queue
// takes it: the first is granted it, the second punch finds nothing.
TEST_F(PickupTest, APowerupPunchedTwiceInOneFrameIsGrantedOnce) {
    usePrefabs(prefab_text::file({prefab_text::powerups()}));
    unsigned firstHand = 0, secondHand = 0;
    const unsigned first = player({0.0f, 0.0f}, &firstHand);
    const unsigned second = player({80.0f, 0.0f}, &secondHand);
    const unsigned pickup = cloneOf("PowerupJump", {40.0f, 10.0f});
    ecs.GetComponent<PowerupComponent>(pickup)->hits = 1;
    PowerupScript* powerup = script<PowerupScript>(pickup, "PowerupScript");
    // After the grant, the second and third punches find nothing to give. They add no sound and no
    // particles, and the pickup is queued just once.
    powerup->onFistHit(firstHand);
    powerup->onFistHit(secondHand);
    powerup->onFistHit(firstHand);
    EXPECT_EQ(ecs.GetComponent<PlayerController>(first)->powerups.size(), 1u);
    EXPECT_TRUE(ecs.GetComponent<PlayerController>(second)->powerups.empty());
    EXPECT_EQ(sounds, std::vector<std::string>{"jumpUp"});
    EXPECT_EQ(std::count(ecs.destroyQueue.begin(), ecs.destroyQueue.end(), pickup), 1);
    EXPECT_EQ(activeParticles(first), 10 + 50);
    EXPECT_EQ(activeParticles(second), 0);
}

TEST_F(PickupTest, EachEffectPlaysItsOwnSound) {
    usePrefabs(prefab_text::file({prefab_text::powerups()}));
    const struct {
        const char* prefab;
        const char* sound;
    } cases[] = {{"Powerup", "speedUp"}, {"PowerupJump", "jumpUp"}, {"PowerupFist", "rangeUp"}, {"PowerupHealth", "hpUp"}};
    unsigned hand = 0;
    player({0.0f, 0.0f}, &hand);
    for (const auto& c : cases) {
        sounds.clear();
        soundGroups.clear();
        const unsigned pickup = cloneOf(c.prefab);
        ecs.GetComponent<PowerupComponent>(pickup)->hits = 1;
        script<PowerupScript>(pickup, "PowerupScript")->onFistHit(hand);
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound}) << c.prefab;
        // Every powerup sound goes to group 0.
        EXPECT_EQ(soundGroups, std::vector<int>{0}) << c.prefab;
    }
}

TEST_F(PickupTest, PunchFromAFistOutsideAPlayerGroupChangesNothing) {
    usePrefabs(prefab_text::file({prefab_text::powerups()}));
    const unsigned loose = fist();
    const unsigned strayFist = fist();
    // The first fist has no group at all. The second is grouped with a body but no player, so
    // neither punch changes the prefab's two hits.
    ecs.groupEntities(strayFist, body({0.0f, 0.0f}));  // grouped, but with no player
    for (unsigned hand : {loose, strayFist}) {
        const unsigned pickup = cloneOf("Powerup");
        script<PowerupScript>(pickup, "PowerupScript")->onFistHit(hand);
        EXPECT_EQ(ecs.GetComponent<PowerupComponent>(pickup)->hits, 2);
        EXPECT_FALSE(queued(pickup));
        EXPECT_EQ(activeParticles(hand), 0);
    }
    EXPECT_TRUE(sounds.empty());
}

TEST(PowerupMerge, SameEffectRefreshesExpiredIsReusedOtherwiseAppended) {
    // `grantPowerup` is tested on plain vectors, with no world involved.
    const ActivePowerup speed{Effect::SpeedUp, "speedTrail", "end", 8.0f};
    const struct {
        const char* what;
        std::vector<ActivePowerup> before;
        ActivePowerup grant;
        std::vector<ActivePowerup> after;
    } cases[] = {
        {"empty list", {}, speed, {speed}},
        {"same effect, running", {{Effect::SpeedUp, "a", "b", 2.0f}}, speed, {{Effect::SpeedUp, "a", "b", 8.0f}}},
        {"same effect, expired", {{Effect::JumpBoost, "j", "e", 0.0f}, {Effect::SpeedUp, "a", "b", -1.0f}}, speed,
         {{Effect::JumpBoost, "j", "e", 0.0f}, {Effect::SpeedUp, "a", "b", 8.0f}}},
        {"last expired entry reused, names kept",
         {{Effect::JumpBoost, "j", "e", 0.0f}, {Effect::HPHeal, "h", "x", 3.0f}, {Effect::RangeBoost, "r", "f", -0.5f}},
         speed,
         {{Effect::JumpBoost, "j", "e", 0.0f}, {Effect::HPHeal, "h", "x", 3.0f}, {Effect::SpeedUp, "r", "f", 8.0f}}},
        {"nothing expired: appended", {{Effect::HPHeal, "h", "x", 3.0f}}, speed,
         {{Effect::HPHeal, "h", "x", 3.0f}, speed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ActivePowerup> list = c.before;
        grantPowerup(list, c.grant);
        ASSERT_EQ(list.size(), c.after.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].effect, c.after[i].effect) << i;
            EXPECT_EQ(list[i].onupdateParticle, c.after[i].onupdateParticle) << i;
            EXPECT_EQ(list[i].onendParticle, c.after[i].onendParticle) << i;
            EXPECT_FLOAT_EQ(list[i].time, c.after[i].time) << i;
        }
    }
}

// ---- fuse ----------------------------------------------------------------

TEST_F(PickupTest, OnlyAnExplodyBoxHissesAndOnlyOnceWhenArmed) {
    usePrefabs(prefab_text::file({prefab_text::explodyBox()}));
    const unsigned hand = fist();
    const struct {
        const char* name;
        std::vector<std::string> sounds;
    } cases[] = {{"Explody Box", {"hiss"}}, {"Explody box", {}}, {"Crate", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        soundGroups.clear();
        const unsigned box = cloneOf("Explody Box");
        ecs.GetComponent<BaseInfo>(box)->name = c.name;
        auto* fuse = script<DestroyOnTimerScript>(box, "DestroyOnTimerScript");
        fuse->onFistHit(hand);
        fuse->onExplosion(hand);
        fuse->onDamage(NO_ENTITY);
        EXPECT_TRUE(fuse->armed);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(soundGroups, std::vector<int>(c.sounds.size(), 2435));
    }
}

TEST_F(PickupTest, ArmedFuseWobblesAndGoesAfterOneSecond) {
    usePrefabs(prefab_text::file({prefab_text::explodyBox()}));
    const unsigned box = cloneOf("Explody Box");
    ecs.GetComponent<Transform>(box)->size = Vector2D{100.0f, 60.0f};
    auto* fuse = script<DestroyOnTimerScript>(box, "DestroyOnTimerScript");
    fuse->onCreate();
    fuse->onUpdate(0.5f);  // unarmed: nothing burns
    // With the fuse unarmed, half a second leaves `fuseTime` at its full 1.0.
    EXPECT_FLOAT_EQ(fuse->fuseTime, 1.0f);
    fuse->onDamage(NO_ENTITY);
    // After 0.25 s and then 0.5 s burnt: w = (e + 1)^3.
    for (float e : {0.25f, 0.5f}) {
        // This passes whatever time is still needed to bring the burnt time to `e`: first 0.25,
        // then another 0.25. At e = 0.25, w = 1.25³ ≈ 1.953.
        fuse->onUpdate(e - (1.0f - fuse->fuseTime));
        const float w = std::pow(e + 1.0f, 3.0f);
        const Vector2D size = ecs.GetComponent<Transform>(box)->size;
        EXPECT_NEAR(size.x, 100.0f * (1.0f + 0.1f * w * std::sin(5.0f * w)), 1e-3f) << e;
        EXPECT_NEAR(size.y, 60.0f * (1.0f + 0.1f * w * std::cos(5.0f * w)), 1e-3f) << e;
        EXPECT_FALSE(queued(box));
    }
    // After these updates, 0.99 s has burnt and the box is still live. The next 0.02 s passes one
    // second, and the box is queued.
    fuse->onUpdate(0.49f);
    EXPECT_FALSE(queued(box));
    fuse->onUpdate(0.02f);
    EXPECT_TRUE(queued(box));
}

// ---- explosion -----------------------------------------------------------

TEST_F(PickupTest, BlastPushesByDistanceAndCallsEveryScriptOfTheBodiesItReaches) {
    usePrefabs(prefab_text::file({prefab_text::explodyBox()}));
    const float radius = 500.0f;
    // Every body sits at its distance along the unit direction (0.6, 0.8), so the push should
    // point the same way.
    const unsigned box = cloneOf("Explody Box", {1000.0f, 1000.0f});
    const struct {
        const char* what;
        float distance;
        float speed;
        bool called;
    } cases[] = {
        {"centre", 0.0f, 0.0f, false},
        {"R/sqrt2", radius / std::sqrt(2.0f), 125.0f, true},
        {"half", radius / 2.0f, 0.5f * radius * std::sqrt(0.75f) * radius * 0.001f, true},
        {"rim", radius, 0.0f, false},
        {"outside", radius + 1.0f, 0.0f, false},
    };
    std::vector<unsigned> bodies;
    for (const auto& c : cases) {
        const unsigned b = body({1000.0f + c.distance * 0.6f, 1000.0f + c.distance * 0.8f});
        // Each body gets two probes, so the checks below can see that every script on a reached
        // body is called.
        ecs.addScript(b, "ExplosionProbe");
        ecs.addScript(b, "ExplosionProbe");
        bodies.push_back(b);
    }
    // Flushing the queued box is what sets off the blast.
    ecs.destroyQueue.push_back(box);
    ecs.flushDestroyQueue();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Vector2D v = ecs.GetComponent<RigidBody>(bodies[i])->velocity;
        // The expected speeds fit d·sqrt(1 − (d/R)²)·R/1000. For d = R/√2 that is 353.55 × 0.7071
        // × 0.5 = 125. At the centre and at or past the rim the speed is 0, and those bodies get
        // no call.
        EXPECT_NEAR(std::hypot(v.x, v.y), cases[i].speed, 0.01f);
        if (cases[i].speed > 0.0f) {
            EXPECT_NEAR(v.y / v.x, 0.8f / 0.6f, 1e-3f) << "pushed away from the centre";
        }
        auto* scripts = ecs.GetComponent<NativeScriptComponent>(bodies[i]);
        for (const ScriptInstance& entry : scripts->Scripts) {
            const auto& got = static_cast<ExplosionProbe*>(entry.instance)->exploders;
            EXPECT_EQ(got, cases[i].called ? std::vector<unsigned>{box} : std::vector<unsigned>{});
        }
    }
    // No player: no sound, shake, blur, slow motion or burst.
    EXPECT_TRUE(sounds.empty());
    EXPECT_FLOAT_EQ(post.shakeTime, 0.0f);
    EXPECT_FLOAT_EQ(post.blurTime, 0.0f);
    EXPECT_FLOAT_EQ(getWindow().slowMotionTime, 0.0f);
}

TEST_F(PickupTest, BlastNearAPlayerRumblesShakesSlowsAndBursts) {
    usePrefabs(prefab_text::file({prefab_text::explodyBox()}));
    // Both players are more than 5000 away from the blast at the origin, far outside its 500
    // radius, yet the player effects below still happen.
    const unsigned first = player({5000.0f, 0.0f});
    const unsigned second = player({5100.0f, 0.0f});
    ecs.GetComponent<PlayerController>(second)->rumbleStrength = 0.9f;
    getWindow().slowMotionTime = 0.1f;  // a running slow motion at a larger scale keeps it
    getWindow().slowMotionScale = 0.5f;
    const unsigned box = cloneOf("Explody Box", {0.0f, 0.0f});
    ecs.destroyQueue.push_back(box);
    ecs.flushDestroyQueue();
    // Player one's rumble is set to 0.5 for 0.1 s. Player two's stronger 0.9 is kept.
    EXPECT_FLOAT_EQ(ecs.GetComponent<PlayerController>(first)->rumbleStrength, 0.5f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<PlayerController>(second)->rumbleStrength, 0.9f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<PlayerController>(first)->rumbleTime, 0.1f);
    EXPECT_EQ(sounds, std::vector<std::string>{"explosion"});
    EXPECT_FLOAT_EQ(post.shakeTime, 0.5f);
    EXPECT_FLOAT_EQ(post.blurTime, 0.5f);
    EXPECT_FLOAT_EQ(post.shakeStrength, 0.1f);
    // The running slow motion grows from 0.1 to 0.2 and keeps its 0.5 scale.
    EXPECT_FLOAT_EQ(getWindow().slowMotionTime, 0.2f);
    EXPECT_FLOAT_EQ(getWindow().slowMotionScale, 0.5f);
    // All 270 burst particles go to player one's emitter, and each active one lies within 500 of
    // the origin.
    EXPECT_EQ(activeParticles(first), 270);
    EXPECT_EQ(activeParticles(second), 0);
    const ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(first);
    for (const Particle& p : emitter->particles) {
        if (p.active) {
            EXPECT_LE(std::hypot(p.position.x, p.position.y), 500.0f + 1e-2f);
        }
    }
}

TEST_F(PickupTest, ABlastArmsAChainedBoxThatGoesOneSecondLater) {
    usePrefabs(prefab_text::file({prefab_text::explodyBox()}));
    const unsigned first = cloneOf("Explody Box", {0.0f, 0.0f});
    // The second box is 300 away, inside the 500 radius. That way the first box's blast reaches it
    // and arms it.
    const unsigned chained = cloneOf("Explody Box", {300.0f, 0.0f});
    frames(1);  // both fuses start
    physics.enabled = false;  // the boxes stay where they are
    script<DestroyOnTimerScript>(first, "DestroyOnTimerScript")->onDamage(NO_ENTITY);
    int frame = 0;
    // The loop is capped at 200 frames, so a fuse that never goes fails the asserts below.
    while (ecs.isLive(first) && frame < 200) {
        frames(1);
        ++frame;
    }
    ASSERT_FALSE(ecs.isLive(first));
    ASSERT_TRUE(ecs.isLive(chained));
    EXPECT_TRUE(script<DestroyOnTimerScript>(chained, "DestroyOnTimerScript")->armed);
    int after = 0;
    while (ecs.isLive(chained) && after < 200) {
        frames(1);
        ++after;
    }
    EXPECT_FALSE(ecs.isLive(chained));
    // At 1/60 s per frame, 60 to 62 frames is about the chained box's one-second fuse.
    EXPECT_GE(after, 60);
    EXPECT_LE(after, 62);
}

// ---- death burst ---------------------------------------------------------

TEST_F(PickupTest, DeathBurstEmitsForASecondAndClearsUpAfterFive) {
    const unsigned effect = ecs.createEntity("deathEffect");
    ecs.AddComponent<Transform>(effect)->position = Vector2D{200.0f, 100.0f};
    ecs.addScript(effect, "DeathEffectScript");
    frames(1);
    auto* burst = script<DeathEffectScript>(effect, "DeathEffectScript");
    // After one frame the script has made 25 emitters. None emits on its own.
    ASSERT_EQ(burst->emitters.size(), 25u);
    for (unsigned id : burst->emitters) {
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(id)->name, "deathEmitter");
        EXPECT_FALSE(ecs.GetComponent<ParticleEmitter>(id)->emitByDefault);
    }
    const std::vector<unsigned> emitters = burst->emitters;
    auto emitted = [&] {
        int total = 0;
        // Each emitter's `nextParticle` is counted as how many particles it has emitted.
        for (unsigned id : emitters) total += ecs.GetComponent<ParticleEmitter>(id)->nextParticle;
        return total;
    };
    frames(58);  // 59 steps, just under 1 s
    const int inFirstSecond = emitted();
    EXPECT_EQ(inFirstSecond, 25 * 59);  // one particle per emitter per step
    frames(30);
    EXPECT_LE(emitted(), 25 * 60) << "emission stops after 1 s";
    frames(215);  // 5.05 s in all
    // By now every emitter and the effect itself are no longer live.
    for (unsigned id : emitters) EXPECT_FALSE(ecs.isLive(id));
    EXPECT_FALSE(ecs.isLive(effect));
}

}  // namespace

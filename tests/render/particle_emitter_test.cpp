// Particle emission, stepping, fading and drawing, without a GL context: the
// renderer's per-frame lists are plain arrays until a frame is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "platform/random.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/particle_systems.h"

namespace {

// Counts active slots over the whole pool, ignoring nextParticle and the live span, so it is the
// reference the span checks below compare against.
int liveParticles(const ParticleEmitter& e) {
    int n = 0;
    for (const Particle& p : e.particles) n += p.active ? 1 : 0;
    return n;
}

// Process state is reset before and after each test so the shared renderer and asset library start
// empty, and srand(7) makes the random velocity and size variation repeat from run to run.
class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        std::srand(7);
    }
    void TearDown() override { resetProcessState(); }
};

// Zero and negative counts leave the write cursor at slot 0 and activate no slot.
TEST_F(ParticleEmitterTest, CountsBelowOneEmitNothing) {
    ParticleEmitter e;
    for (int count : {0, -1, -500}) {
        e.emit(count);
        EXPECT_EQ(e.nextParticle, 0);
        EXPECT_EQ(liveParticles(e), 0);
    }
}

TEST_F(ParticleEmitterTest, BurstFillsThePoolAndWrapsAtItsEnd) {
    ParticleEmitter e;
    e.emit(25);
    EXPECT_EQ(liveParticles(e), 25);
    EXPECT_EQ(e.nextParticle, 25);

    // Emitting 2000 fills the pool, so the next emission wraps the cursor to slot 0 and overwrites
    // it. Slot 0 takes the new position while slot 1 keeps the first burst's origin, and the live
    // count stays at 2000.
    ParticleEmitter full;
    full.emit(2000);
    full.position = Vector2D{123.0f, -4.0f};
    full.emit(1);
    EXPECT_EQ(full.nextParticle, 1);
    EXPECT_EQ(liveParticles(full), 2000);
    EXPECT_EQ(full.particles[0].position, (Vector2D{123.0f, -4.0f}));
    EXPECT_EQ(full.particles[1].position, (Vector2D{0.0f, 0.0f}));
}

// With no variation, a velocity of 100 over 0.5 s moves each particle to x 50, and the facing
// angle is atan2(0, 100), which is 0, with no spin added by the step.
TEST_F(ParticleEmitterTest, InitialVelocityStyleFacesAlongTheVelocityAndDoesNotSpin) {
    ParticleEmitter e;
    e.particleProps.velocity = Vector2D{100.0f, 0.0f};
    e.particleProps.velocityVariation = Vector2D{0.0f, 0.0f};
    e.particleProps.rotateStyle = PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY;
    e.emit(3);
    e.step(0.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.particles[i].rotation, 0.0f);
        EXPECT_FLOAT_EQ(e.particles[i].position.x, 50.0f);
        EXPECT_FLOAT_EQ(e.particles[i].position.y, 0.0f);
    }
}

// ZERO is rewritten to INITIAL_VELOCITY_AND_SPIN at emission. The facing starts at atan2(10, 0), a
// quarter turn, and a 0.25 s step changes it by 0.25 in either direction.
TEST_F(ParticleEmitterTest, ZeroStyleBehavesAsInitialVelocityAndSpin) {
    ParticleEmitter e;
    e.particleProps.velocity = Vector2D{0.0f, 10.0f};
    e.particleProps.velocityVariation = Vector2D{0.0f, 0.0f};
    e.particleProps.rotateStyle = PARTICLE_ROTATE_STYLE::ZERO;
    e.emit(1);
    const Particle& p = e.particles[0];
    EXPECT_FLOAT_EQ(p.rotation, std::atan2(10.0f, 0.0f));
    EXPECT_EQ(p.rotateStyle, PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN);
    float before = p.rotation;
    e.step(0.25f);
    EXPECT_FLOAT_EQ(std::fabs(e.particles[0].rotation - before), 0.25f);
}

// With a 1 s lifetime, half a second in the size is 30 + (5 - 30) x 0.5 = 17.5. It is read as the
// length of the model matrix's first column, and alpha is 0.5.
TEST_F(ParticleEmitterTest, ParticlesShrinkFadeAndDieAtTheEndOfTheirLife) {
    ParticleEmitter e;
    e.particleProps.sizeVariation = 0.0f;  // sizes 30 -> 5 exactly
    e.emit(10);
    OpenGLRenderer& renderer = getRenderer();
    e.step(0.5f);
    drawParticles(e, renderer);
    EXPECT_EQ(renderer.quadCount, 10);
    EXPECT_FLOAT_EQ(e.particles[0].a, 0.5f);  // FADE_OUT: alpha = life left / lifetime
    EXPECT_NEAR(renderer.modelMatrices.back()[0][0] * renderer.modelMatrices.back()[0][0] +
                    renderer.modelMatrices.back()[0][1] * renderer.modelMatrices.back()[0][1],
                17.5f * 17.5f, 1e-2f);  // half way from 30 to 5
    // The particle with exactly zero life left is still active, and only the following step
    // retires it.
    e.step(0.5f);  // life reaches 0: still drawn once, fully faded
    EXPECT_EQ(liveParticles(e), 10);
    e.step(0.1f);
    EXPECT_EQ(liveParticles(e), 0);
}

// Each alpha check follows drawParticles. With a 3 s lifetime, alpha is 0 at birth and 8/27 two
// seconds in.
TEST_F(ParticleEmitterTest, FadeInOutPeaksAtEightTwentySevenths) {
    ParticleEmitter e;
    e.particleProps.lifetime = 3.0f;
    e.particleProps.fadeStyle = PARTICLE_FADE_STYLE::FADE_IN_OUT;
    e.emit(1);
    drawParticles(e, getRenderer());
    EXPECT_FLOAT_EQ(e.particles[0].a, 0.0f);  // at birth
    e.step(2.0f);
    drawParticles(e, getRenderer());
    EXPECT_NEAR(e.particles[0].a, 8.0f / 27.0f, 1e-6f);
}

// An unknown preset ID overwrites the hand-set properties with the default preset (white, sizes 30
// to 5, 1 s, texture 999, FADE_OUT) and still emits all four particles.
TEST_F(ParticleEmitterTest, UnknownPresetEmitsWithTheDefaultPreset) {
    AssetLibrary library;
    setParticleAssetLibrary(&library);
    ParticleEmitter e;
    e.particleProps.r = 0.2f;
    e.particleProps.sizeBegin = 99.0f;
    e.emitFromAsset(4, "no such preset");
    EXPECT_EQ(liveParticles(e), 4);
    EXPECT_EQ(e.particleProps.r, 1.0f);
    EXPECT_EQ(e.particleProps.sizeBegin, 30.0f);
    EXPECT_EQ(e.particleProps.sizeEnd, 5.0f);
    EXPECT_EQ(e.particleProps.lifetime, 1.0f);
    EXPECT_EQ(e.particleProps.textureID, 999);
    EXPECT_EQ(e.particleProps.fadeStyle, PARTICLE_FADE_STYLE::FADE_OUT);
}

// Over 200000 draws every value lies in [0, 1], and values come within 0.001 of both ends.
// Reseeding with 11 replays the same first eight values.
TEST(RandomFraction, SeededDrawsStayWithinZeroToOneAndRepeat) {
    std::srand(11);
    float low = 1.0f, high = 0.0f, first[8];
    for (int i = 0; i < 200000; ++i) {
        const float r = randomFraction();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        low = std::min(low, r);
        high = std::max(high, r);
        if (i < 8) first[i] = r;
    }
    EXPECT_LT(low, 0.001f);  // the whole range is used
    EXPECT_GT(high, 0.999f);
    std::srand(11);
    for (float f : first) EXPECT_EQ(randomFraction(), f);
}

TEST_F(ParticleEmitterTest, PresetParticlesStartWithinTheVelocityAndSizeVariation) {
    // The process ID keeps concurrent runs from sharing the file. The file is deleted right after
    // loadBatch, so the checks rely on the library's loaded copy.
    const std::string path = "/tmp/tb_particle_spread_" + std::to_string(getpid()) + ".json";
    {
        std::ofstream out(path);
        out << R"([{"ID": "spread", "velocity": {"x": 10.0, "y": -20.0},
                    "velocityVariation": {"x": 40.0, "y": 60.0},
                    "sizeBegin": 30.0, "sizeEnd": 5.0, "sizeVariation": 8.0, "lifeTime": 1.0}])";
    }
    AssetLibrary library;
    ASSERT_TRUE(library.loadBatch(ASSET_PARTICLEPROPS, path));
    std::remove(path.c_str());
    setParticleAssetLibrary(&library);
    ParticleEmitter e;
    e.emitFromAsset(2000, "spread");
    // 2000 emissions fill the pool, so every slot is checked. Each variation spreads half its size
    // each way: 40 gives x within 10 ± 20, 60 gives y within -20 ± 30, and 8 gives size within 30
    // ± 4.
    for (const Particle& p : e.particles) {
        ASSERT_TRUE(p.active);
        EXPECT_GE(p.velocity.x, 10.0f - 20.0f);
        EXPECT_LE(p.velocity.x, 10.0f + 20.0f);
        EXPECT_GE(p.velocity.y, -20.0f - 30.0f);
        EXPECT_LE(p.velocity.y, -20.0f + 30.0f);
        EXPECT_GE(p.sizeBegin, 30.0f - 4.0f);
        EXPECT_LE(p.sizeBegin, 30.0f + 4.0f);
    }
}

// Entity IDs 1 and 2 pair with array slots 0 and 1, as the assertions check. One 1/60 s update
// moves both emitters to their transforms, but only the emitter left to emit by default emits and
// draws a particle.
TEST_F(ParticleEmitterTest, SystemFollowsTheEntityAndEmitsByDefault) {
    Transform transforms[2];
    transforms[0].position = Vector2D{10.0f, 20.0f};
    transforms[1].position = Vector2D{-5.0f, 0.0f};
    ParticleEmitter emitters[2];
    emitters[1].emitByDefault = false;
    std::vector<unsigned> entities{1, 2};
    updateParticleEmitters(1.0f / 60.0f, entities, transforms, emitters);
    EXPECT_EQ(emitters[0].position, transforms[0].position);
    EXPECT_EQ(emitters[1].position, transforms[1].position);
    EXPECT_EQ(liveParticles(emitters[0]), 1);
    EXPECT_EQ(liveParticles(emitters[1]), 0);
    EXPECT_EQ(getRenderer().quadCount, 1);
}

// A fresh emote emitter, updated and drawn, adds no quads.
TEST_F(ParticleEmitterTest, FreshEmoteEmitterDrawsNothing) {
    EmoteEmitter emotes;
    emotes.update(0.1f);
    drawEmotes(emotes, getRenderer());
    EXPECT_EQ(getRenderer().quadCount, 0);
}

}  // namespace

// Stepping and drawing walk only the ring span that can hold live particles.
// Bursts of mixed lifetimes that wrap the ring and die out of order: the span
// always holds every live particle, the quads come in slot order, and once
// everything has died the span is empty, so an idle emitter costs nothing.
TEST_F(ParticleEmitterTest, LiveSpanHoldsEveryLiveParticleAndEmptiesWhenAllDie) {
    struct Burst { int count; float lifetime; };
    // The lifetimes mix short, long and zero. The 2500-particle burst is larger than the pool, so
    // it wraps over itself, and particles die out of slot order.
    const Burst bursts[] = {{300, 0.5f}, {1200, 0.05f}, {700, 2.0f}, {1, 0.0f}, {900, 0.3f}, {2500, 1.0f}};
    ParticleEmitter e;
    OpenGLRenderer& renderer = getRenderer();
    float x = 0.0f;
    for (const Burst& burst : bursts) {
        e.particleProps.lifetime = burst.lifetime;
        e.emit(burst.count);
        for (int frame = 0; frame < 4; ++frame) {
            // One extra particle per frame at a new x gives positions that differ, so quad order
            // can be matched by translation.
            e.position = Vector2D{x += 1.0f, 0.0f};
            e.emit(1);
            e.step(0.1f);
            // The frame is cleared before drawing so quadCount counts only this frame's particles.
            renderer.clearFrame();
            drawParticles(e, renderer);
            int inSpan = 0;
            e.forEachInLiveSpan([&inSpan](Particle& p) { inSpan += p.active ? 1 : 0; });
            ASSERT_EQ(inSpan, liveParticles(e));
            ASSERT_EQ(renderer.quadCount, liveParticles(e));
            ASSERT_LE(e.liveSpanSize(), (int32_t)e.particles.size());
            // Quads follow the slots in pool order, as a walk of the whole pool gives them.
            int quad = 0;
            for (const Particle& p : e.particles) {
                if (!p.active) continue;
                // Particle quads are stored after the frame's sprites in modelMatrices, so the
                // index starts at spriteCount.
                const glm::mat4& m = renderer.modelMatrices[renderer.spriteCount + quad++];
                ASSERT_FLOAT_EQ(m[3][0], p.position.x);
                ASSERT_FLOAT_EQ(m[3][1], p.position.y);
            }
        }
    }
    // Up to 30 steps of 0.1 s outlast the longest lifetime, 2 s, so every particle dies before the
    // loop limit.
    for (int frame = 0; frame < 30 && liveParticles(e) > 0; ++frame) e.step(0.1f);
    EXPECT_EQ(liveParticles(e), 0);
    EXPECT_EQ(e.liveSpanSize(), 0);
    // After the span has emptied, a new burst of three makes a span of exactly three slots.
    e.emit(3);
    EXPECT_EQ(e.liveSpanSize(), 3);
    EXPECT_EQ(liveParticles(e), 3);
}

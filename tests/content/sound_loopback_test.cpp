// Every sound of the shipped audio batch decodes through our sound layer and
// plays to its end on the loopback output; "chargeLoop" repeats while its
// loop count is -1. The batch is loaded with the real loader.
#include "content_support.h"

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "audio/audio_manager.h"
#include "platform/sound_decoder.h"
#include "platform/sound_system.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

using namespace content;

namespace {

// One entry of the audio batch; `stream` stays false when the entry has no isStream member.
struct BatchSound {
    std::string id, path;
    bool stream = false;
};

// Reads audiobatch.json from the content folder and keeps its entries in file order; the tests
// below use the path as written in the batch.
std::vector<BatchSound> batchSounds() {
    rapidjson::Document batch;
    batch.Parse(readFile(contentDir() / "audio" / "audiobatch.json").c_str());
    std::vector<BatchSound> sounds;
    for (const auto& entry : batch.GetArray())
        sounds.push_back({entry["ID"].GetString(), entry["path"].GetString(),
                          entry.HasMember("isStream") && entry["isStream"].GetBool()});
    return sounds;
}

class ContentSounds : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        // The manager is built on the loopback output, so the test pulls mixed frames itself
        // through render() instead of playing to a device.
        manager = std::make_unique<AudioManager>(&library, SoundOutput::Loopback);
        ASSERT_TRUE(manager->system->ready());
        // The process-wide audioManager is pointed at this manager before the batch is loaded;
        // resetProcessState() in TearDown runs again afterwards.
        audioManager = manager.get();
        library.setDefaultMaker(ASSET_SOUND, makeDefaultSound);
        // The loader's printing is captured and thrown away so it stays out of the test log.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(library.loadBatch(ASSET_SOUND, "bin/content/audio/audiobatch.json"));
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override {
        resetProcessState();
        for (auto& kind : library.assets) kind.clear();  // clips go before their system
        library.defaults = {};
    }

    // Renders `seconds` of output; returns the peak of what was mixed.
    float render(double seconds) {
        // Frames are truncated to whole frames, and the buffer holds two floats per frame
        // (interleaved stereo).
        const int frames = static_cast<int>(seconds * SoundSystem::MIX_RATE);
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(manager->system->render(out.data(), frames), SOUND_OK);
        // update() runs once after each render, so every playing() check sees the manager as it
        // stands after that slice of mix.
        manager->update();
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return peak;
    }

    // An id the manager no longer holds in `channels` counts as not playing.
    bool playing(int id) {
        auto it = manager->channels.find(id);
        if (it == manager->channels.end()) return false;
        bool on = false;
        it->second.channel.isPlaying(&on);
        return on;
    }

    // Plays with fixed arguments and only the loop flag varying, so every sound is checked under
    // the same settings.
    int play(const std::string& id, bool loop = false) {
        return manager->play(id, 0, loop, 1.0f, 1.0f, false, Vector2D(0.0f, 0.0f), 500.0f);
    }

    AssetLibrary library;
    std::unique_ptr<AudioManager> manager;
};

} // namespace

TEST_F(ContentSounds, EveryEffectDecodesAndPlaysToItsEnd) {
    size_t effects = 0;
    for (const auto& sound : batchSounds()) {
        if (sound.stream) continue;
        ++effects;
        SoundPcm pcm;
        ASSERT_EQ(decodeSoundFile(sound.path, &pcm), SOUND_OK) << sound.id;
        EXPECT_EQ(pcm.sampleRate, 44100) << sound.id;
        const double length = double(pcm.frames()) / pcm.sampleRate;
        ASSERT_GT(length, 0.02) << sound.id;

        const int id = play(sound.id);
        ASSERT_TRUE(playing(id)) << sound.id;
        float loudest = 0.0f;
        double played = 0.0;
        // Renders in 10 ms slices until the channel stops, giving up one second past the decoded
        // length; since a stop is seen only at slice ends, the early-stop check allows 20 ms.
        while (playing(id) && played < length + 1.0) {
            loudest = std::max(loudest, render(0.01));
            played += 0.01;
        }
        EXPECT_FALSE(playing(id)) << sound.id << " still plays after " << played << " s";
        EXPECT_GE(played, length - 0.02) << sound.id << " stopped early";
        EXPECT_GT(loudest, 0.05f) << sound.id << " is silent";
    }
    // Streams are skipped above, so only non-stream entries count towards the names the game's
    // code plays.
    EXPECT_GE(effects, kFightSounds.size() + kScreenSounds.size());
}

TEST_F(ContentSounds, ChargeLoopRepeatsWithLoopCountMinusOne) {
    const int id = play("chargeLoop", true);
    ASSERT_TRUE(playing(id));
    int loops = 0;
    ASSERT_EQ(manager->channels.at(id).channel.getLoopCount(&loops), SOUND_OK);
    EXPECT_EQ(loops, -1);
    float quietest = 1.0f;
    // `quietest` is the smallest per-slice peak, so a single 10 ms slice at or below 0.01 fails
    // the test.
    for (int i = 0; i < 110; ++i) quietest = std::min(quietest, render(0.01));  // 2.2 loops of 0.5 s
    EXPECT_TRUE(playing(id));
    EXPECT_GT(quietest, 0.01f) << "the loop falls silent at its seam";
}

// Each music loop is exactly N bars long (frames at 44100 Hz), streams and
// repeats with loop count -1, and its seam is no larger a step than the
// music's own steps next to it.
TEST_F(ContentSounds, MusicLoopsHaveTheirExactLengthAndRepeat) {
    // Expected frame counts at 44100 Hz, e.g. BrimbleMusic's 705600 frames is 16 s.
    const std::map<std::string, size_t> frames = {
        {"BrimbleMusic", 705600}, {"cityTheme", 661500}, {"desertTheme", 846720}, {"hillsTheme", 1008000}};
    std::map<std::string, BatchSound> batch;
    for (const auto& sound : batchSounds()) batch[sound.id] = sound;
    for (const auto& [id, expected] : frames) {
        ASSERT_TRUE(batch.count(id)) << id;
        EXPECT_TRUE(batch[id].stream) << id << " is a stream";
        SoundPcm pcm;
        ASSERT_EQ(decodeSoundFile(batch[id].path, &pcm), SOUND_OK) << id;
        EXPECT_EQ(pcm.channels, 2) << id;
        EXPECT_EQ(pcm.sampleRate, 44100) << id;
        EXPECT_EQ(pcm.frames(), expected) << id;

        // For each channel, `largest` is the biggest step between neighbouring samples within the
        // first and last 441 frames; the jump from the last sample back to the first must be no
        // bigger. Samples are interleaved, so frame i of channel c sits at i * 2 + c.
        const size_t n = pcm.frames(), edge = 441;  // 10 ms
        for (int c = 0; c < 2; ++c) {
            auto at = [&](size_t i) { return int(pcm.samples[i * 2 + c]); };
            int largest = 0;
            for (size_t i = 1; i < edge; ++i) {
                largest = std::max(largest, std::abs(at(i) - at(i - 1)));
                largest = std::max(largest, std::abs(at(n - i) - at(n - i - 1)));
            }
            EXPECT_LE(std::abs(at(0) - at(n - 1)), largest) << id << " channel " << c << ": the seam clicks";
        }

        const int channel = manager->play(id, 9, true, 1.0f, 1.0f, false, Vector2D(0.0f, 0.0f), 500.0f);
        ASSERT_TRUE(playing(channel)) << id;
        const double length = double(expected) / 44100.0;
        // Renders in one-second slices until past twice the length plus half a second, e.g. 33
        // slices for a 16 s loop.
        for (double t = 0.0; t < 2.0 * length + 0.5; t += 1.0) render(1.0);
        EXPECT_TRUE(playing(channel)) << id << " stopped within twice its length";
        // Each music is stopped and the manager updated before the next one starts.
        manager->channels.at(channel).channel.stop();
        manager->update();
    }
}

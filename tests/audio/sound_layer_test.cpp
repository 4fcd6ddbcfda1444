// What the sound layer makes heard, checked by rendering through the
// loopback device into memory: pan, pitch, repeats, stop, volume, the two
// file formats, streams, handles and voice stealing.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/sound_system.h"
#include "sound_fixtures.h"

namespace {

// Clip lengths are counted in frames at this rate: SharedClipsLiveWhileHeld expects a 0.5 s file
// to hold kLayerRate / 2 frames, and every render window below is converted with it.
const int kLayerRate = SoundSystem::MIX_RATE;

// Each test gets its own 16-voice system on the loopback output, so nothing is mixed until
// render() is called; time in these tests advances only by the frames rendered.
struct Loopback : ::testing::Test {
    SoundSystem system;
    // A failed init aborts the test before its body runs; a system accepts init only once (see
    // OperationsNeedAnInitialisedSystem), so tests here never call init again.
    void SetUp() override { ASSERT_EQ(system.init(16, SoundOutput::Loopback), SOUND_OK); }

    // On failure the mismatch is recorded and an empty pointer is returned, so a caller that goes
    // on to use the clip must check it, as OggAndWavDecodeAsSamplesAndStreams does with
    // ASSERT_TRUE.
    std::shared_ptr<SoundClip> clip(const std::string& path, bool stream = false) {
        std::shared_ptr<SoundClip> c;
        EXPECT_EQ(system.createClip(path, stream, &c), SOUND_OK) << path;
        return c;
    }
    // The buffer is interleaved stereo floats, two per frame, while system.render takes a frame
    // count: render(0.2) asks for layerFrames(0.2) frames into twice as many floats. Each call
    // carries on mixing from where the previous one stopped.
    std::vector<float> render(double seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * kLayerRate) * 2);
        EXPECT_EQ(system.render(out.data(), static_cast<int>(out.size() / 2)), SOUND_OK);
        return out;
    }
    // Starts the clip unpaused; the returned handle is how the test later pans, stops or queries
    // that voice.
    SoundChannel play(const std::shared_ptr<SoundClip>& c) {
        SoundChannel ch;
        EXPECT_EQ(system.playClip(c, false, &ch), SOUND_OK);
        return ch;
    }
};

// Writes a 48 kHz 16-bit sine at amplitude 0.5 (the WavParams defaults) under a name built from
// the arguments, e.g. sineWav(0.5, 2) gives "sine_0.500000_2_440.wav", so equal arguments rewrite
// the same file with the same bytes.
std::string sineWav(double seconds = 0.5, int channels = 1, double freq = 440.0) {
    fixtures::WavParams s;
    s.seconds = seconds;
    s.channels = channels;
    s.freq = freq;
    return fixtures::writeWav("sine_" + std::to_string(seconds) + "_" + std::to_string(channels) + "_" +
                                  std::to_string(int(freq)) + ".wav",
                              s);
}

// Truncates, so a time maps to the frame index at or before it in a rendered buffer.
size_t layerFrames(double seconds) { return static_cast<size_t>(seconds * kLayerRate); }

// For a mono and a stereo clip at each hard pan, the near side must carry RMS above 0.2 and the
// far side under 5 % of that, measured from frame 1000 on. Stopping the channel before the next
// pass keeps only one voice sounding.
TEST_F(Loopback, PanPutsTheSoundOnItsSide) {
    auto mono = clip(sineWav());
    auto stereo = clip(sineWav(0.5, 2));
    for (const auto& c : {mono, stereo}) {
        for (float pan : {-1.0f, 1.0f}) {
            SoundChannel ch = play(c);
            ASSERT_EQ(ch.setPan(pan), SOUND_OK);
            auto out = render(0.2);
            const double left = fixtures::rms(out, 0, 1000), right = fixtures::rms(out, 1, 1000);
            const double near = pan > 0 ? right : left, far = pan > 0 ? left : right;
            EXPECT_GT(near, 0.2) << "channels " << c->channels() << " pan " << pan;
            EXPECT_LT(far, near * 0.05) << "channels " << c->channels() << " pan " << pan;
            ch.stop();
        }
    }
}

// Centred, both sides must match within 1e-4. An out-of-range pan of 1.2 is clamped to 1.0 rather
// than refused, while NaN is refused.
TEST_F(Loopback, CentredSoundIsEvenAndPanIsClamped) {
    SoundChannel ch = play(clip(sineWav()));
    auto out = render(0.1);
    EXPECT_NEAR(fixtures::rms(out, 0, 1000), fixtures::rms(out, 1, 1000), 1e-4);
    EXPECT_GT(fixtures::rms(out, 0, 1000), 0.1);
    ASSERT_EQ(ch.setPan(1.2f), SOUND_OK);
    float pan = 0.0f;
    ASSERT_EQ(ch.getPan(&pan), SOUND_OK);
    EXPECT_EQ(pan, 1.0f);
    EXPECT_EQ(ch.setPan(std::nanf("")), SOUND_ERR_INVALID_PARAM);
}

// Stopping and playing again restarts the clip from its start, so both renders measure the same
// stretch; the frequency comes from rising zero crossings between frame 1000 and the end of the
// 0.3 s buffer. Zero and negative pitches are refused.
TEST_F(Loopback, PitchTwoDoublesTheFrequency) {
    auto c = clip(sineWav(1.0));
    SoundChannel ch = play(c);
    auto normal = render(0.3);
    ch.stop();
    ch = play(c);
    ASSERT_EQ(ch.setPitch(2.0f), SOUND_OK);
    auto fast = render(0.3);
    const double f1 = fixtures::frequency(normal, 0, kLayerRate, 1000, layerFrames(0.3));
    const double f2 = fixtures::frequency(fast, 0, kLayerRate, 1000, layerFrames(0.3));
    EXPECT_NEAR(f1, 440.0, 2.0);
    EXPECT_NEAR(f2, 880.0, 4.0);
    EXPECT_EQ(ch.setPitch(0.0f), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(ch.setPitch(-1.0f), SOUND_ERR_INVALID_PARAM);
}

// With loop count 0 the 0.25 s clip sounds between 0.05 and 0.2 s and is silent from 0.3 s; once
// finished its handle is stale, and isPlaying both returns SOUND_ERR_INVALID_HANDLE and sets the
// flag false. With -1 it still sounds at 0.8 to 1.0 s, past its fourth pass.
TEST_F(Loopback, LoopCountZeroPlaysOnceAndMinusOneRepeats) {
    auto c = clip(sineWav(0.25));
    SoundChannel once = play(c);
    ASSERT_EQ(once.setLoopCount(0), SOUND_OK);
    auto out = render(0.6);
    EXPECT_GT(fixtures::rms(out, 0, layerFrames(0.05), layerFrames(0.2)), 0.1);
    EXPECT_LT(fixtures::peak(out, layerFrames(0.3)), 1e-4);
    bool playing = true;
    EXPECT_EQ(once.isPlaying(&playing), SOUND_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);

    SoundChannel forever = play(c);
    ASSERT_EQ(forever.setLoopCount(-1), SOUND_OK);
    out = render(1.0);
    EXPECT_GT(fixtures::rms(out, 0, layerFrames(0.8), layerFrames(1.0)), 0.1);
    ASSERT_EQ(forever.isPlaying(&playing), SOUND_OK);
    EXPECT_TRUE(playing);
}

// Starting paused lets the loop count be set before any frame is mixed. Count 2 on a 0.1 s clip
// means three passes: sound at 0.21 to 0.29 s (the third) and silence from 0.31 s.
TEST_F(Loopback, PositiveLoopCountPlaysThatManyRepeats) {
    auto c = clip(sineWav(0.1));
    SoundChannel ch;
    ASSERT_EQ(system.playClip(c, true, &ch), SOUND_OK);
    ASSERT_EQ(ch.setLoopCount(2), SOUND_OK);
    ASSERT_EQ(ch.setPaused(false), SOUND_OK);
    auto out = render(0.5);
    EXPECT_GT(fixtures::rms(out, 0, layerFrames(0.21), layerFrames(0.29)), 0.1);
    EXPECT_LT(fixtures::peak(out, layerFrames(0.31)), 1e-4);
}

// Stop frees the voice at once: the next render is silent, a second stop finds a stale handle, and
// no voice stays active.
TEST_F(Loopback, StopSilencesAtOnce) {
    SoundChannel ch = play(clip(sineWav(1.0)));
    ASSERT_EQ(ch.setLoopCount(-1), SOUND_OK);
    auto before = render(0.1);
    EXPECT_GT(fixtures::rms(before, 0, 1000), 0.1);
    ASSERT_EQ(ch.stop(), SOUND_OK);
    auto after = render(0.1);
    EXPECT_LT(fixtures::peak(after), 1e-4);
    EXPECT_EQ(ch.stop(), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(system.activeVoices(), 0);
}

// Half volume must give half the RMS within 0.01. After volume 0 the first 0.05 s is rendered and
// discarded; only the render after it must be silent.
TEST_F(Loopback, VolumeHalfHalvesTheAmplitude) {
    auto c = clip(sineWav());
    SoundChannel ch = play(c);
    auto full = render(0.2);
    ch.stop();
    ch = play(c);
    ASSERT_EQ(ch.setVolume(0.5f), SOUND_OK);
    auto half = render(0.2);
    const double ratio = fixtures::rms(half, 0, 1000) / fixtures::rms(full, 0, 1000);
    EXPECT_NEAR(ratio, 0.5, 0.01);
    ASSERT_EQ(ch.setVolume(0.0f), SOUND_OK);
    render(0.05);
    EXPECT_LT(fixtures::peak(render(0.1)), 1e-4);
}

// A paused voice outlasts its clip's length without advancing: after 0.5 s it still reports
// playing and paused, and unpausing then makes it heard.
TEST_F(Loopback, PausedChannelIsSilentButPlaying) {
    SoundChannel ch;
    ASSERT_EQ(system.playClip(clip(sineWav(0.2)), true, &ch), SOUND_OK);
    auto out = render(0.5);  // longer than the sound: a paused sound waits
    EXPECT_LT(fixtures::peak(out), 1e-4);
    bool playing = false, paused = false;
    ASSERT_EQ(ch.isPlaying(&playing), SOUND_OK);
    ASSERT_EQ(ch.getPaused(&paused), SOUND_OK);
    EXPECT_TRUE(playing);
    EXPECT_TRUE(paused);
    ASSERT_EQ(ch.setPaused(false), SOUND_OK);
    out = render(0.1);
    EXPECT_GT(fixtures::rms(out, 0, 1000), 0.1);
}

// The Ogg fixture holds one second of a 440 Hz sine at amplitude 0.5.
TEST_F(Loopback, OggAndWavDecodeAsSamplesAndStreams) {
    // Both the Ogg fixture and a 1 s WAV sine, whole and streamed, panned hard right: RMS of an
    // amplitude 0.5 sine is 0.5 / √2 ≈ 0.354, checked between 0.1 and 0.9 s, then silence from 1.1
    // s. isPlaying's result is ignored because a finished, stale handle also sets the flag false.
    const std::string ogg = "tests/audio/data/sine440.ogg";
    for (const std::string& path : {ogg, sineWav(1.0)}) {
        for (bool stream : {false, true}) {
            auto c = clip(path, stream);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->channels(), 1);
            SoundChannel ch = play(c);
            ch.setPan(1.0f);
            auto out = render(1.2);
            EXPECT_NEAR(fixtures::rms(out, 1, layerFrames(0.1), layerFrames(0.9)), 0.5 / std::sqrt(2.0), 0.02)
                << path << " stream " << stream;
            EXPECT_NEAR(fixtures::frequency(out, 1, kLayerRate, layerFrames(0.1), layerFrames(0.9)), 440.0, 2.0) << path;
            EXPECT_LT(fixtures::peak(out, layerFrames(1.1)), 1e-3) << path << " stream " << stream;
            bool playing = true;
            ch.isPlaying(&playing);
            EXPECT_FALSE(playing) << path << " stream " << stream;
        }
    }
}

// Repeated streams keep playing across the end of their file: one longer
// than its buffers (many refills) and one far shorter than a buffer.
TEST_F(Loopback, LoopingStreamPlaysOnPastItsEnd) {
    // For the 1.5 s file the probes at 1.6 and 3.2 s fall after its first and second ends; for the
    // 0.1 s file every probe after the first lies many repeats in.
    for (double seconds : {1.5, 0.1}) {
        SoundChannel ch = play(clip(sineWav(seconds), true));
        ASSERT_EQ(ch.setLoopCount(-1), SOUND_OK);
        auto out = render(4.0);
        for (double t : {0.05, 0.5, 1.6, 3.2, 3.9})
            EXPECT_GT(fixtures::rms(out, 0, layerFrames(t), layerFrames(t + 0.05)), 0.1) << seconds << " s file, at " << t;
        bool playing = false;
        ASSERT_EQ(ch.isPlaying(&playing), SOUND_OK);
        EXPECT_TRUE(playing);
        ch.stop();
    }
}

TEST_F(Loopback, HandlesGoStaleWhenTheirVoiceIsReused) {
    auto c = clip(sineWav(0.05));
    SoundChannel first = play(c);
    render(0.1);
    EXPECT_EQ(system.update(), SOUND_OK);
    SoundChannel second = play(c);  // takes the same voice again
    EXPECT_NE(first, second);
    EXPECT_EQ(first.setVolume(0.0f), SOUND_ERR_INVALID_HANDLE);
    float volume = 0.0f;
    ASSERT_EQ(second.getVolume(&volume), SOUND_OK);
    EXPECT_EQ(volume, 1.0f);
    SoundChannel none;
    EXPECT_FALSE(none);
    bool playing = true;
    EXPECT_EQ(none.isPlaying(&playing), SOUND_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
}

// With two voices, the third play takes the paused voice even though playing1 is older; the
// fourth, finding both voices playing, takes the oldest, playing1, and leaves third.
TEST(SoundVoices, BusyPoolTakesPausedVoicesFirstThenTheOldest) {
    SoundSystem system;
    ASSERT_EQ(system.init(2, SoundOutput::Loopback), SOUND_OK);
    std::shared_ptr<SoundClip> c;
    ASSERT_EQ(system.createClip(sineWav(1.0), false, &c), SOUND_OK);
    SoundChannel playing1, paused, third, fourth;
    ASSERT_EQ(system.playClip(c, false, &playing1), SOUND_OK);
    ASSERT_EQ(system.playClip(c, true, &paused), SOUND_OK);
    ASSERT_EQ(system.playClip(c, false, &third), SOUND_OK);
    bool p = false;
    EXPECT_EQ(paused.isPlaying(&p), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(playing1.isPlaying(&p), SOUND_OK);
    EXPECT_TRUE(p);
    ASSERT_EQ(system.playClip(c, false, &fourth), SOUND_OK);
    EXPECT_EQ(playing1.isPlaying(&p), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(third.isPlaying(&p), SOUND_OK);
    EXPECT_EQ(system.activeVoices(), 2);
}

// Voices alternate mono and stereo clips; the 513th play steals channels[0], the oldest, while
// channels[1] keeps playing.
TEST(SoundVoices, FiveHundredTwelveSoundsPlayAtOnce) {
    SoundSystem system;
    ASSERT_EQ(system.init(512, SoundOutput::Loopback), SOUND_OK);
    std::shared_ptr<SoundClip> mono, stereo;
    ASSERT_EQ(system.createClip(sineWav(1.0), false, &mono), SOUND_OK);
    ASSERT_EQ(system.createClip(sineWav(1.0, 2), false, &stereo), SOUND_OK);
    std::vector<SoundChannel> channels(512);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(system.playClip(i % 2 ? stereo : mono, false, &channels[i]), SOUND_OK) << i;
    EXPECT_EQ(system.activeVoices(), 512);
    int playing = 0;
    for (const SoundChannel& ch : channels) {
        bool p = false;
        ch.isPlaying(&p);
        playing += p ? 1 : 0;
    }
    EXPECT_EQ(playing, 512);
    SoundChannel extra;
    ASSERT_EQ(system.playClip(mono, false, &extra), SOUND_OK);  // takes the oldest voice
    bool p = true;
    EXPECT_EQ(channels[0].isPlaying(&p), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(channels[1].isPlaying(&p), SOUND_OK);
}

// A clip let go by every holder while it plays finishes its sound; a clip
// that outlives its system keeps its format and plays nowhere.
TEST(SoundClips, SharedClipsLiveWhileHeld) {
    // Declared outside the block so the clip outlives the system that made it.
    std::shared_ptr<SoundClip> survivor;
    {
        SoundSystem system;
        ASSERT_EQ(system.init(4, SoundOutput::Loopback), SOUND_OK);
        std::shared_ptr<SoundClip> c;
        ASSERT_EQ(system.createClip(sineWav(0.5), false, &c), SOUND_OK);
        std::shared_ptr<SoundClip> copy = c;  // a cloned asset shares the clip
        SoundChannel ch;
        ASSERT_EQ(system.playClip(c, false, &ch), SOUND_OK);
        c.reset();
        copy.reset();
        // kLayerRate / 5 frames is 0.2 s, doubled for interleaved stereo; the sound is still heard
        // after both holders reset their pointers.
        std::vector<float> out(kLayerRate / 5 * 2);
        ASSERT_EQ(system.render(out.data(), kLayerRate / 5), SOUND_OK);
        EXPECT_GT(fixtures::rms(out, 0, 1000), 0.1);
        ASSERT_EQ(system.createClip(sineWav(0.5), false, &survivor), SOUND_OK);
    }
    EXPECT_EQ(survivor->channels(), 1);
    EXPECT_EQ(survivor->frames(), size_t(kLayerRate / 2));
}

// Before init, createClip and update answer SOUND_ERR_NOT_READY; init(0) is refused and leaves the
// system uninitialised, so the next init still succeeds, and a second successful init is refused.
// A missing file leaves the out pointer empty, whether the clip is a sample or a stream.
TEST(SoundSystemSetup, OperationsNeedAnInitialisedSystem) {
    SoundSystem system;
    std::shared_ptr<SoundClip> c;
    EXPECT_EQ(system.createClip(sineWav(), false, &c), SOUND_ERR_NOT_READY);
    EXPECT_EQ(system.update(), SOUND_ERR_NOT_READY);
    EXPECT_EQ(system.init(0), SOUND_ERR_INVALID_PARAM);
    ASSERT_EQ(system.init(8, SoundOutput::Loopback), SOUND_OK);
    EXPECT_EQ(system.init(8, SoundOutput::Loopback), SOUND_ERR_UNSUPPORTED);
    SoundChannel ch;
    EXPECT_EQ(system.playClip(nullptr, false, &ch), SOUND_ERR_INVALID_PARAM);
    EXPECT_EQ(system.createClip("no/such/file.wav", false, &c), SOUND_ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(c);
    EXPECT_EQ(system.createClip("no/such/file.ogg", true, &c), SOUND_ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(c);
}

// Updates the system every 5 ms of wall clock, for at most 2 s, until the
// channel reports it has stopped; `playing` is its last answer.
void updateUntilStopped(SoundSystem& system, SoundChannel& ch, bool& playing) {
    // 400 rounds of 5 ms bound the wait to about 2 s. ASSERT_EQ in this void helper returns only
    // from the helper, so the caller's EXPECT_FALSE then reports too.
    for (int i = 0; i < 400 && playing; ++i) {
        ASSERT_EQ(system.update(), SOUND_OK);
        ch.isPlaying(&playing);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The silent device: sounds advance with the wall clock through update and
// finish on their own, as on a sound card.
TEST(SoundSystemSetup, SilentDevicePlaysSoundsToTheirEnd) {
    // No render is called on the silent output: sounds advance only through update and the wall
    // clock, for a 0.1 s sample and a 0.1 s stream in turn.
    SoundSystem system;
    ASSERT_EQ(system.init(8, SoundOutput::Silent), SOUND_OK);
    EXPECT_EQ(system.output(), SoundOutput::Silent);
    for (bool stream : {false, true}) {
        std::shared_ptr<SoundClip> c;
        ASSERT_EQ(system.createClip(sineWav(0.1), stream, &c), SOUND_OK);
        SoundChannel ch;
        ASSERT_EQ(system.playClip(c, false, &ch), SOUND_OK);
        bool playing = true;
        updateUntilStopped(system, ch, playing);
        EXPECT_FALSE(playing) << "stream " << stream;
    }
}

// Without a setting the system opens the default device or, lacking one,
// the silent device; either way a sound plays to its end.
// Sounds that pile up on a device are held below full scale by the limiter;
// the loopback output, which tests listen to, stays linear.
TEST(SoundSystemSetup, DeviceOutputIsLimitedAndLoopbackIsNot) {
    SoundSystem loopback;
    ASSERT_EQ(loopback.init(8, SoundOutput::Loopback), SOUND_OK);
    EXPECT_FALSE(loopback.outputLimited());
    SoundSystem device;
    // init without an output argument picks the device; the check is skipped when it fell back to
    // another output.
    ASSERT_EQ(device.init(8), SOUND_OK);
    if (device.output() != SoundOutput::Device) GTEST_SKIP() << "no mixing device here";
    EXPECT_TRUE(device.outputLimited());
}

// Whichever output init picks, a 0.05 s clip must end within the helper's 2 s.
TEST(SoundSystemSetup, DefaultOutputAlwaysPlays) {
    SoundSystem system;
    ASSERT_EQ(system.init(512), SOUND_OK);
    EXPECT_TRUE(system.output() == SoundOutput::Device || system.output() == SoundOutput::Silent);
    std::shared_ptr<SoundClip> c;
    ASSERT_EQ(system.createClip(sineWav(0.05), false, &c), SOUND_OK);
    SoundChannel ch;
    ASSERT_EQ(system.playClip(c, false, &ch), SOUND_OK);
    bool playing = true;
    updateUntilStopped(system, ch, playing);
    EXPECT_FALSE(playing);
}

// Every code from SOUND_OK to SOUND_ERR_FILE_DAMAGED must have a distinct text,
// SOUND_ERR_FILE_DAMAGED + 1 texts in all, and codes past the range get the unknown text.
// printSoundError prints nothing for SOUND_OK and prints the code number before the text for
// others.
TEST(SoundResults, EveryCodeHasItsOwnText) {
    std::set<std::string> texts;
    for (int code = SOUND_OK; code <= SOUND_ERR_FILE_DAMAGED; ++code) texts.insert(soundErrorString(code));
    EXPECT_EQ(texts.size(), size_t(SOUND_ERR_FILE_DAMAGED + 1));
    EXPECT_STREQ(soundErrorString(999), "Unknown sound error.");
    testing::internal::CaptureStdout();
    printSoundError(SOUND_ERR_DEVICE);
    printSoundError(SOUND_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Audio error! (6) No sound output device could be opened.\n");
}

}  // namespace

namespace {

// A stream whose frame loop stalls longer than its queued buffers runs dry;
// the next update starts it again where its decoder stands: what is left
// (1.6 of its 3 seconds) is played, not skipped, and then it ends. Only a
// real device (the null driver in CI) keeps mixing while nobody updates.
TEST(SoundStreams, StreamRestartsAfterAnUnderrun) {
    // Only a real device keeps mixing while nobody calls update. The 1800 ms sleep drains the
    // queued buffers, then updates every 10 ms for up to 10 s restart the stream.
    SoundSystem system;
    ASSERT_EQ(system.init(8), SOUND_OK);
    if (system.output() != SoundOutput::Device) GTEST_SKIP() << "no mixing device here";
    std::shared_ptr<SoundClip> c;
    ASSERT_EQ(system.createClip(sineWav(3.0), true, &c), SOUND_OK);
    SoundChannel ch;
    ASSERT_EQ(system.playClip(c, false, &ch), SOUND_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));  // longer than the four buffers
    const auto resumed = std::chrono::steady_clock::now();
    bool playing = true;
    for (int i = 0; i < 1000 && playing; ++i) {
        ASSERT_EQ(system.update(), SOUND_OK);
        ch.isPlaying(&playing);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(playing);
    const auto took = std::chrono::steady_clock::now() - resumed;
    // At least 1000 ms must pass after resuming before the stream ends, so the remaining part was
    // played rather than skipped.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
}

}  // namespace

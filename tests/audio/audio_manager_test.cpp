// The audio manager over the loopback output: channel ids, the default
// sound, group, music, effects and master volumes, music switching, spatial
// pan and fade, finished channels, and the Sound component's play.
#include "audio_test_rig.h"

#include "audio/audio_component.h"

namespace {

// `managerFrames` converts seconds to a frame count at the mix rate, truncated. For example, 0.3 s
// is 0.3 × `MIX_RATE` frames, which sets the end of a frequency window.
const int kManagerRate = SoundSystem::MIX_RATE;
size_t managerFrames(double seconds) { return static_cast<size_t>(seconds * kManagerRate); }

using AudioManagerTest = AudioRig;

// Per the expectations, a `playCounter` of 99998 gives id 100000 and leaves the counter at 99999.
// The next plays wrap around to ids 1 and 2.
TEST_F(AudioManagerTest, ChannelIdsStartAtTwoAndWrapAfterOneHundredThousand) {
    EXPECT_EQ(playEffect("missing"), 2);  // no clip: nothing tracked, the id is used up
    EXPECT_TRUE(manager->channels.empty());
    manager->playCounter = 99998;
    EXPECT_EQ(playEffect("missing"), 100000);
    EXPECT_EQ(manager->playCounter, 99999);
    EXPECT_EQ(playEffect("missing"), 1);
    EXPECT_EQ(playEffect("missing"), 2);
}

// The looping music must never lose its entry to a later play.
TEST_F(AudioManagerTest, NewIdsSkipChannelsStillTracked) {
    const int music = playEffect("long", musicGroup, 1.0f, true);
    // With the counter two below the music's id, the next id would collide with it, so the manager
    // must skip to `music + 1`.
    manager->playCounter = music - 2;  // the next id would be the music's
    const int next = playEffect("beep");
    EXPECT_EQ(next, music + 1);
    EXPECT_NE(info(music).channel, info(next).channel);
    EXPECT_EQ(info(music).group, musicGroup);
}

// The named clip is 440 Hz and the default is 880 Hz, so the frequency tells which one played. The
// first channel is stopped so that only the default sound is heard.
TEST_F(AudioManagerTest, UnknownNamePlaysTheDefaultSound) {
    const int named = playEffect("long");
    auto out = render(0.3);
    EXPECT_NEAR(fixtures::frequency(out, 0, kManagerRate, 1000, managerFrames(0.3)), 440.0, 3.0);
    info(named).channel.stop();
    const int unknown = playEffect("no such sound");
    ASSERT_TRUE(manager->channels.count(unknown));
    out = render(0.3);
    EXPECT_NEAR(fixtures::frequency(out, 0, kManagerRate, 1000, managerFrames(0.3)), 880.0, 3.0);
}

struct VolumeCase {
    int group;
    float volume, music, sfx, master;
    float expected;
};

// The channel volume is the play volume × the music volume (for `musicGroup`) or the effects
// volume (for any other group) × the master volume. For example, 0.3 × 0.5 × 1 = 0.15 and 0.8 × 1
// × 0.3 = 0.24. The product must already be set at play and must survive an update.
TEST_F(AudioManagerTest, GroupMusicEffectsAndMasterVolumes) {
    const VolumeCase cases[] = {
        {0, 0.3f, 1.0f, 0.5f, 1.0f, 0.15f},   // effects volume applies
        {musicGroup, 0.5f, 0.6f, 0.2f, 1.0f, 0.3f},  // music volume, never effects
        {4, 0.5f, 0.6f, 0.5f, 1.0f, 0.25f},   // any other group is an effect
        {0, 0.8f, 1.0f, 1.0f, 0.3f, 0.24f},   // master volume
        {musicGroup, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},  // unfocused window
    };
    for (const VolumeCase& c : cases) {
        manager->musicVolume = c.music;
        manager->sfxVolume = c.sfx;
        manager->masterVolume = c.master;
        const int id = playEffect("long", c.group, c.volume, true);
        EXPECT_NEAR(volumeOf(id), c.expected, 1e-6) << "group " << c.group << " at play";
        manager->update();
        EXPECT_NEAR(volumeOf(id), c.expected, 1e-6) << "group " << c.group << " after update";
        info(id).channel.stop();
        // The update after `stop` drops the finished entry before the next case plays.
        manager->update();
    }
}

TEST_F(AudioManagerTest, MasterVolumeFollowsAtTheNextUpdate) {
    const int id = playEffect("long", 0, 0.5f, true);
    auto loud = render(0.1);
    EXPECT_GT(fixtures::rms(loud, 0, 1000), 0.05);
    manager->masterVolume = 0.0f;
    EXPECT_NEAR(volumeOf(id), 0.5f, 1e-6);
    manager->update();
    EXPECT_EQ(volumeOf(id), 0.0f);
    // This render lets the volume change take effect before the peak is measured.
    render(0.05);
    EXPECT_LT(fixtures::peak(render(0.1)), 1e-4);
}

TEST_F(AudioManagerTest, SetMusicVolumeRescalesTheMusicAtTheNextUpdate) {
    manager->musicVolume = 0.6f;
    manager->sfxVolume = 0.2f;
    const int music = playEffect("long", musicGroup, 0.5f, true);
    const int effect = playEffect("long", 0, 0.5f, true);
    // Only music-group entries are rescaled at once: the music entry goes from 0.5 at play to 0.1,
    // while the effect entry stays at 0.5. The channels follow at the next update, where the
    // effect gets 0.5 × effects 0.2 = 0.1.
    manager->setMusicVolume(0.2f);
    EXPECT_NEAR(info(music).volume, 0.1f, 1e-6);
    EXPECT_NEAR(info(effect).volume, 0.5f, 1e-6);
    EXPECT_EQ(manager->groups[musicGroup].volume, 0.2f);
    manager->update();
    EXPECT_NEAR(volumeOf(music), 0.1f, 1e-6);
    EXPECT_NEAR(volumeOf(effect), 0.1f, 1e-6);
}

TEST_F(AudioManagerTest, NegativeGroupIsTrackedAsGroupZeroInNoSet) {
    // A negative group is stored as group 0, yet the id enters no group's `channelIds`. A positive
    // group such as 3 does enter its set.
    const int id = playEffect("long", -1);
    EXPECT_EQ(info(id).group, 0);
    for (const auto& [number, group] : manager->groups) EXPECT_FALSE(group.channelIds.count(id)) << number;
    const int grouped = playEffect("long", 3);
    EXPECT_TRUE(manager->groups[3].channelIds.count(grouped));
}

TEST_F(AudioManagerTest, FinishedChannelsLeaveAtTheNextUpdate) {
    const int id = playEffect("beep", 2);
    EXPECT_TRUE(manager->groups[2].channelIds.count(id));
    // Rendering 0.2 s finishes the 0.1 s beep, but its entry and group membership stay until
    // `update` clears them.
    render(0.2);
    EXPECT_TRUE(manager->channels.count(id));
    manager->update();
    EXPECT_FALSE(manager->channels.count(id));
    EXPECT_FALSE(manager->groups[2].channelIds.count(id));
}

TEST_F(AudioManagerTest, SwitchMusicKeepsTheSameTrackAndReplacesAnother) {
    int channelId = -1;
    switchMusic("cityTheme", channelId, 0.5f);
    ASSERT_TRUE(manager->channels.count(channelId));
    const int city = channelId;
    const SoundChannel cityChannel = info(city).channel;
    EXPECT_EQ(info(city).name, "cityTheme");
    EXPECT_EQ(info(city).group, musicGroup);
    int loop = 0;
    // A loop count of -1 marks endless looping; the 1.5 s render below confirms that the 1 s track
    // repeats.
    ASSERT_EQ(cityChannel.getLoopCount(&loop), SOUND_OK);
    EXPECT_EQ(loop, -1);

    // Switching to the track already playing must keep both the id and the channel handle, so the
    // music does not restart.
    switchMusic("cityTheme", channelId, 0.5f);
    EXPECT_EQ(channelId, city);
    EXPECT_EQ(info(city).channel, cityChannel);
    auto out = render(1.5);  // longer than the file: the music repeats
    EXPECT_NEAR(fixtures::frequency(out, 0, kManagerRate, managerFrames(1.1), managerFrames(1.5)), 440.0, 3.0);

    // A different track stops the old channel at once and gives a new id. The old entry leaves
    // only at the next update.
    switchMusic("desertTheme", channelId, 0.5f);
    EXPECT_NE(channelId, city);
    bool playing = true;
    cityChannel.isPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(info(channelId).name, "desertTheme");
    out = render(0.3);
    EXPECT_NEAR(fixtures::frequency(out, 0, kManagerRate, 1000, managerFrames(0.3)), 660.0, 3.0);
    manager->update();
    EXPECT_FALSE(manager->channels.count(city));
    EXPECT_FALSE(manager->groups[musicGroup].channelIds.count(city));

    // A channel that play started never matches a track name.
    int played = playEffect("cityTheme", musicGroup, 0.5f, true);
    switchMusic("cityTheme", played, 0.5f);
    EXPECT_EQ(info(played).name, "cityTheme");
}

struct SpatialCase {
    Vector2D position;
    float expectedVolume, expectedPan;
};

// Listener at (0, 0), range 500, volume multiplier 0.5: distance 0 is
// full, range/2 half, beyond the range silent; the pan follows the side.
TEST_F(AudioManagerTest, SpatialSoundsFadeWithDistanceAndPanToTheirSide) {
    // With range 500 and multiplier 0.5, volume = 0.5 × (1 − distance/500) and pan = x/500. For
    // example, (100, 0) gives 0.5 × 0.8 = 0.4 and pan 0.2. Offsets on y change only the volume. At
    // 600 the volume drops to 0 and the pan stops at 1.
    const SpatialCase cases[] = {
        {{0.0f, 0.0f}, 0.5f, 0.0f},     {{250.0f, 0.0f}, 0.25f, 0.5f},
        {{-250.0f, 0.0f}, 0.25f, -0.5f}, {{0.0f, 250.0f}, 0.25f, 0.0f},
        {{100.0f, 0.0f}, 0.4f, 0.2f},    {{600.0f, 0.0f}, 0.0f, 1.0f},
    };
    manager->sfxVolume = 1.0f;
    for (const SpatialCase& c : cases) {
        Sound sound;
        sound.source = "long";
        sound.isSpatial = true;
        sound.soundPos = c.position;
        sound.volumeMultiplier = 0.5f;
        // A spatial play starts paused, so the first update can set volume and pan before any
        // sample is heard.
        sound.play();
        ChannelInfo& ch = info(sound.channelId);
        bool paused = false;
        ASSERT_EQ(ch.channel.getPaused(&paused), SOUND_OK);
        EXPECT_TRUE(paused) << "until the next update";
        manager->update();
        ASSERT_EQ(ch.channel.getPaused(&paused), SOUND_OK);
        EXPECT_FALSE(paused);
        float pan = 0.0f;
        ch.channel.getPan(&pan);
        EXPECT_NEAR(volumeOf(sound.channelId), c.expectedVolume, 1e-5) << c.position.x << "," << c.position.y;
        EXPECT_NEAR(pan, c.expectedPan, 1e-5) << c.position.x << "," << c.position.y;
        ch.channel.stop();
    }
}

TEST_F(AudioManagerTest, SpatialSoundIsHeardOnItsSideAndFollowsTheListener) {
    // The sound is at (500, 0). A listener at 250 puts it on the right, which is channel 1 of the
    // rendered pairs, and one at 750 puts it on the left. At 1500 it lies 1000 away, beyond the
    // range of 500, so it is silent.
    const int id = manager->play("long", 0, true, 1.0f, 1.0f, true, Vector2D(500.0f, 0.0f), 500.0f);
    EXPECT_TRUE(info(id).spatial);  // the play marks it spatial itself
    EXPECT_LT(fixtures::peak(render(0.1)), 1e-4);  // paused until the update
    manager->listenerPosition = Vector2D(250.0f, 0.0f);  // the sound is to the right
    manager->update();
    auto out = render(0.2);
    EXPECT_GT(fixtures::rms(out, 1, 1000), 0.1);
    EXPECT_GT(fixtures::rms(out, 1, 1000), 3.0 * fixtures::rms(out, 0, 1000));
    manager->listenerPosition = Vector2D(750.0f, 0.0f);  // now to the left
    manager->update();
    // This short render lets the new pan settle before it is measured.
    render(0.05);
    out = render(0.2);
    EXPECT_GT(fixtures::rms(out, 0, 1000), 3.0 * fixtures::rms(out, 1, 1000));
    manager->listenerPosition = Vector2D(1500.0f, 0.0f);  // beyond the range, on the other side
    manager->update();
    render(0.05);
    EXPECT_LT(fixtures::peak(render(0.1)), 1e-4);
}

TEST_F(AudioManagerTest, SpatialSoundsObeyMasterAndEffectsVolumes) {
    // At distance 0 the spatial volume is master × effects. For example, 0.3 × 0.5 = 0.15, and
    // either factor at 0 silences the sound.
    const float settings[][2] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.3f, 0.5f}};
    for (const auto& s : settings) {
        manager->masterVolume = s[0];
        manager->sfxVolume = s[1];
        const int id = manager->play("long", 0, true, 1.0f, 1.0f, true, Vector2D(0.0f, 0.0f), 500.0f);
        manager->update();
        EXPECT_NEAR(volumeOf(id), s[0] * s[1], 1e-6) << s[0] << " " << s[1];
        info(id).channel.stop();
    }
}

TEST_F(AudioManagerTest, RangeOfZeroOrLessPlaysWithoutFade) {
    for (float range : {0.0f, -10.0f}) {
        // A range of 0 or less skips the distance fade, so even a sound 3000 away plays at its
        // full 0.7 with pan 0.
        const int id = manager->play("long", 0, true, 1.0f, 0.7f, true, Vector2D(3000.0f, 0.0f), range);
        manager->update();
        float pan = 1.0f;
        info(id).channel.getPan(&pan);
        EXPECT_NEAR(volumeOf(id), 0.7f, 1e-6) << range;
        EXPECT_EQ(pan, 0.0f) << range;
        info(id).channel.stop();
    }
}

TEST_F(AudioManagerTest, SoundPlayRecordsItsChannelAndCopiesItsSettings) {
    Sound sound;
    sound.source = "long";
    sound.isLooping = true;
    sound.pitch = 1.5f;
    sound.volumeMultiplier = 0.4f;
    // Group 9 is not the music group, so the entry volume is the multiplier 0.4 unscaled by the
    // music volume of 0.5.
    sound.group = 9;  // the entry's volume is its own, without the music scale
    manager->musicVolume = 0.5f;
    EXPECT_TRUE(sound.stopped);
    sound.play();
    EXPECT_FALSE(sound.stopped);
    const int first = sound.channelId;
    ASSERT_TRUE(manager->channels.count(first));
    EXPECT_EQ(info(first).volume, 0.4f);
    float pitch = 0.0f;
    int loop = 0;
    info(first).channel.getPitch(&pitch);
    info(first).channel.getLoopCount(&loop);
    EXPECT_EQ(pitch, 1.5f);
    EXPECT_EQ(loop, -1);

    sound.play();  // a second play leaves the first channel looping on
    EXPECT_NE(sound.channelId, first);
    // 3 s outlasts the 2 s clip, so the first channel surviving this update shows it is still
    // looping.
    render(3.0);
    manager->update();
    EXPECT_TRUE(manager->channels.count(first));
    EXPECT_TRUE(manager->channels.count(sound.channelId));
}

TEST_F(AudioManagerTest, SoundPlayWithoutManagerOrClipDoesNothingHarmful) {
    Sound sound;
    sound.source = "missing";
    // A clip that does not load still clears `stopped`, but the returned id is never tracked.
    sound.play();
    EXPECT_FALSE(sound.stopped);
    EXPECT_FALSE(manager->channels.count(sound.channelId));
    audioManager = nullptr;
    Sound other;
    // With no global manager, play leaves `channelId` at 0.
    other.play();
    EXPECT_EQ(other.channelId, 0);
}

// Copies of a one-shot started in one frame would add up sample for sample:
// each new one ends the one before, so they are heard as one. Other sounds,
// loops and music keep a channel each, and the next frame's copy joins the
// one playing.
TEST_F(AudioManagerTest, OneShotsOfASoundInOneFrameAreHeardAsOne) {
    // A single copy's peak, taken after 0.02 s of warm-up, is the level that eight same-frame
    // copies must match to within 1%.
    const int single = playEffect("long");
    render(0.02);
    const double alone = fixtures::peak(render(0.1));
    info(single).channel.stop();
    manager->update();

    std::vector<SoundChannel> copies;
    int last = 0;
    for (int k = 0; k < 8; ++k) {
        last = playEffect("long");
        copies.push_back(info(last).channel);
    }
    // All copies but the last must have stopped, and their entries are gone, so one entry is left.
    for (size_t k = 0; k + 1 < copies.size(); ++k) {
        bool playing = true;
        copies[k].isPlaying(&playing);
        EXPECT_FALSE(playing) << k;
    }
    EXPECT_EQ(manager->channels.size(), 1u);
    render(0.02);
    EXPECT_NEAR(fixtures::peak(render(0.1)), alone, 0.01 * alone);

    const int beep = playEffect("beep");
    const int loop = playEffect("long", 0, 1.0f, true);
    const int loop2 = playEffect("long", 0, 1.0f, true);
    const int music = playEffect("long", musicGroup);
    const int music2 = playEffect("long", musicGroup);
    for (int id : {last, beep, loop, loop2, music, music2}) EXPECT_TRUE(manager->channels.count(id)) << id;

    // After an update a new frame begins, so the next copy joins the one playing instead of ending
    // it.
    manager->update();
    const int next = playEffect("long");
    EXPECT_TRUE(manager->channels.count(last));
    EXPECT_TRUE(manager->channels.count(next));
}

// At most maxSoundInstances one-shots of a sound play at once; a new one
// ends the oldest at once. Other sounds, loops and music are not counted.
TEST_F(AudioManagerTest, ANewOneShotOverTheLimitEndsTheOldestOfItsSound) {
    const int other = playEffect("beep");
    const int loop = playEffect("long", 0, 1.0f, true);
    const int music = playEffect("long", musicGroup, 1.0f, true);
    std::vector<int> ids;
    std::vector<SoundChannel> voices;
    // The update between plays keeps each play out of the same-frame rule, so only the instance
    // limit ends voices. With `maxSoundInstances + 2` plays, the two oldest end and leave both
    // `channels` and group 3's set at once.
    for (int k = 0; k < maxSoundInstances + 2; ++k) {
        ids.push_back(playEffect("long", 3));
        voices.push_back(info(ids.back()).channel);
        manager->update();
    }
    for (size_t k = 0; k < ids.size(); ++k) {
        const bool ended = k < 2;
        bool playing = false;
        voices[k].isPlaying(&playing);
        EXPECT_EQ(playing, !ended) << k;
        EXPECT_EQ(manager->channels.count(ids[k]), ended ? 0u : 1u) << k;
        EXPECT_EQ(manager->groups[3].channelIds.count(ids[k]), ended ? 0u : 1u) << k;
    }
    for (int id : {other, loop, music}) EXPECT_TRUE(manager->channels.count(id)) << id;
}

TEST(AudioManagerCreate, CreateMakesOneGlobalManagerThatAlwaysPlays) {
    // This test runs without the rig, so it saves the global `audioManager` and restores it at the
    // end. Later tests then see the manager they had.
    AudioManager* saved = audioManager;
    audioManager = nullptr;
    AssetLibrary library;
    AudioManager* made = AudioManager::create(&library);
    EXPECT_EQ(made, audioManager);
    // A second `create` returns the existing manager and keeps its first library, even when given
    // null.
    EXPECT_EQ(AudioManager::create(nullptr), made);
    EXPECT_EQ(made->assets, &library);
    EXPECT_EQ(made->masterVolume, 1.0f);
    EXPECT_EQ(made->musicVolume, 1.0f);
    EXPECT_EQ(made->sfxVolume, 1.0f);
    EXPECT_EQ(made->playCounter, 0);
    ASSERT_TRUE(made->system->ready());  // a device, or the silent one
    EXPECT_EQ(made->system->maxChannels(), 512);
    made->update();
    made->assets = nullptr;  // the library goes first; the manager lives on
    delete made;
    audioManager = saved;
}

}  // namespace

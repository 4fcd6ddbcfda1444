// The one sound player: plays sound assets by ID on numbered channels,
// tracks each channel until it finishes, and sets every channel's volume
// (and the pan of spatial ones) once per frame from the music, effects and
// master volumes and the listener point.
//
// Channel ids run 2, 3, ... 100000, 1, 2, ...; an id still tracked is
// skipped, so a play never takes over a sound that is still going (the
// looping music above all). Group 9 (`musicGroup`) is the music: the music
// volume scales it and the effects volume leaves it alone. A spatial channel
// pans toward its side of the listener and fades to silence at its range;
// it too is scaled by the master and effects volumes. A range of 0 or less
// means no fade and no pan. The global `audioManager` is set by `create`.
// One-shot effects (not looping, not music) of one sound do not pile up
// without bound: a new one ends the one of the same sound started in the
// same frame (since the last update), if any, and at most
// `maxSoundInstances` of a sound play at once, a new one ending the oldest.
// Copies started together would add up sample for sample, and a crowd of
// them drives the mix into the output's limiter at full scale.
// A manager made for an asset library is the sound system its sound assets
// make their clips through, until the manager goes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "audio/audio_state.h"
#include "ecs/vector2d.h"
#include "platform/sound_channel.h"
#include "platform/sound_system.h"

class AssetLibrary;

constexpr int musicGroup = 9;
constexpr int maxChannelId = 100000;
constexpr int soundChannelCount = 512;
// Two: an explosion is a dense blast held near its peak for its first few
// hundred milliseconds, so overlapping ones add up nearly peak on peak; two
// of them over the music stay below full scale at full volumes.
constexpr int maxSoundInstances = 2;

struct ChannelInfo {
    SoundChannel channel;
    Vector2D position{0.0f, 0.0f};
    float volume = 1.0f;       // own volume, before master and effects volumes
    bool spatial = false;
    float range = 0.0f;        // distance at which a spatial channel is silent
    int group = 0;
    bool pendingUnpause = false;  // started paused, waits for its first update
    float baseVolume = 1.0f;   // volume given to play, before the music scale
    std::string name;          // the track switchMusic started here, else empty
    std::string sound;         // the sound played, for one-shot effects
    uint64_t frame = 0;        // the manager's update count when it started
    uint64_t order = 0;        // the manager's plays started before it
};

struct AudioGroup {
    float volume = 0.0f;  // last music volume set (music group only)
    std::unordered_set<int> channelIds;
};

class AudioManager {
public:
    // The global manager, made with the default output on the first call.
    static AudioManager* create(AssetLibrary* assets);

    // A manager of its own (tests pick the loopback output). Failures to
    // open the sound system are printed; the manager then plays nothing.
    explicit AudioManager(AssetLibrary* assets, SoundOutput output = SoundOutput::Device);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Starts the named sound (the default sound for an unknown name) and
    // returns its channel id, also when nothing could play.
    int play(const std::string& name, int group, bool loop, float pitch, float volume, bool spatial,
             const Vector2D& position, float range);
    // Once per frame, also without focus: drops finished channels, applies
    // the volumes (below) and lets the sound system do its work.
    void update();
    // Sets every channel's volume (and a spatial one's pan) from the music,
    // effects and master volumes and the listener now, rather than at the
    // next update: a window that loses focus falls silent at once.
    void applyVolumes();
    // Drops the channels that have finished.
    void removeFinished();
    // Rescales the music group's channels; callers store musicVolume themselves.
    void setMusicVolume(float volume);

    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    // Called first in every play with its name, group, loop flag, pitch and
    // volume; empty by default.
    std::function<void(const std::string& name, int group, bool loop, float pitch, float volume)> onPlay;
    std::unique_ptr<SoundSystem> system;
    AssetLibrary* assets = nullptr;
    std::unordered_map<int, AudioGroup> groups;
    std::map<int, ChannelInfo> channels;
    Vector2D listenerPosition{0.0f, 0.0f};
    float masterVolume = 1.0f;
    int32_t playCounter = 0;  // plays so far, modulo maxChannelId
    uint64_t updates = 0;     // updates so far: the frame count of the channels
    uint64_t started = 0;     // channels started so far

private:
    int nextChannelId();
    // The one-shot of `sound` to end before a new one starts: one started
    // in this frame, else the oldest when maxSoundInstances play; 0 when none.
    int channelToEnd(const std::string& sound) const;
    // Ends one-shots of `sound` until a new one may join them.
    void makeRoomFor(const std::string& sound);
    void forget(int id);
    float groupFactor(int group) const;
    void updateSpatial(ChannelInfo& info);
};


// Starts track as looping music in the music group unless it already plays
// on channelId; channelId receives the new channel.
void switchMusic(const std::string& track, int& channelId, float volume);

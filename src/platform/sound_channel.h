// A handle to one playing sound: the index of a voice of the `SoundSystem`
// and the generation that voice had when the sound started. When the sound
// finishes, is stopped or its voice is taken for another sound, the voice's
// generation moves on and every operation on the old handle returns
// SOUND_ERR_INVALID_HANDLE (and `isPlaying` reports false). A default handle
// refers to nothing. A handle must not be used after its system is destroyed.
#pragma once

#include <cstdint>

#include "platform/sound_result.h"

class SoundSystem;
class SoundVoice;

class SoundChannel {
public:
    SoundChannel() = default;

    // True when the handle was given by a play (it may have finished since).
    explicit operator bool() const { return system_ != nullptr; }
    bool operator==(const SoundChannel& o) const {
        return system_ == o.system_ && index_ == o.index_ && generation_ == o.generation_;
    }
    bool operator!=(const SoundChannel& o) const { return !(*this == o); }

    // *playing is set false first; true while playing or paused.
    SoundResult isPlaying(bool* playing) const;
    SoundResult getPaused(bool* paused) const;
    // A channel starts paused; unpausing the first time starts it.
    SoundResult setPaused(bool paused) const;
    // Linear gain, 1 = full; negative values count as 0.
    SoundResult setVolume(float volume) const;
    SoundResult getVolume(float* volume) const;
    // -1 full left, +1 full right; larger values are clamped.
    SoundResult setPan(float pan) const;
    SoundResult getPan(float* pan) const;
    // Playback speed multiplier, 1 = normal; must be above 0.
    SoundResult setPitch(float pitch) const;
    SoundResult getPitch(float* pitch) const;
    // -1 repeats forever, 0 plays once, n > 0 plays n + 1 times.
    SoundResult setLoopCount(int count) const;
    SoundResult getLoopCount(int* count) const;
    // Ends the sound at once; the handle is stale afterwards.
    SoundResult stop() const;

private:
    friend class SoundSystem;
    SoundChannel(SoundSystem* system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}
    SoundVoice* voice() const;

    SoundSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

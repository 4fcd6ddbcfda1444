// Our sound system over OpenAL Soft: one output device and context, a pool
// of voices (OpenAL sources, made as needed up to the channel count given to
// `init`), and the clips made from files. `playClip` hands out channel
// handles (voice index + generation). When all voices are busy a new play
// takes a paused voice first, else the voice that started longest ago.
//
// Output: `SoundOutput::Device` opens the default device and, when none
// opens, falls back on its own to a silent device (an OpenAL loopback device
// that `update` renders and discards in step with the wall clock, or with the
// clock given to `setClock`), so sounds still play to their end. `SoundOutput::Loopback` renders only when the
// caller asks (`render`), which tests use to hear what was mixed.
// All calls come from one thread; OpenAL mixes on its own threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/sound_channel.h"
#include "platform/sound_clip.h"
#include "platform/sound_result.h"

struct ALCdevice_struct;
struct ALCcontext_struct;
class SoundVoice;

enum class SoundOutput { Device, Silent, Loopback };

class SoundSystem {
public:
    static const int MIX_RATE = 48000;

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the output and allows maxChannels sounds at once. Silent and
    // Loopback mix stereo float at MIX_RATE.
    SoundResult init(int maxChannels, SoundOutput output = SoundOutput::Device);
    // Once per frame: refills streams, frees finished voices, and on the
    // silent device mixes the time passed since the last update.
    SoundResult update();
    // Makes a clip from a WAV or Ogg Vorbis file; *out is null on failure.
    SoundResult createClip(const std::string& path, bool stream, std::shared_ptr<SoundClip>* out);
    // Starts clip on a voice, paused when asked; *out is a null handle on failure.
    SoundResult playClip(const std::shared_ptr<SoundClip>& clip, bool paused, SoundChannel* out);
    // The silent device mixes by this clock (seconds, never going back)
    // instead of the wall clock from the next update on; an empty function
    // returns to the wall clock. A world that runs its own time (a test
    // world's frames) keeps its sounds in step with it this way.
    void setClock(std::function<double()> seconds);
    // Loopback output only: mixes frames stereo frames (left, right floats)
    // into out, refilling streams as it goes.
    SoundResult render(float* out, int frames);

    bool ready() const { return context_ != nullptr; }
    // Whether the output's mix passes through OpenAL Soft's limiter (asked
    // for on a device; the loopback output stays linear).
    bool outputLimited() const;
    // The output in use: Silent when Device was asked for and none opened.
    SoundOutput output() const { return output_; }
    int maxChannels() const { return maxChannels_; }
    int activeVoices() const;

private:
    friend class SoundChannel;
    friend class SoundClip;

    SoundResult openDevice();
    SoundResult openLoopback();
    SoundResult createContext(bool loopback);
    void makeCurrent() const;
    SoundVoice* voiceOf(uint32_t index, uint32_t generation);
    SoundVoice* freeVoice();
    void serviceVoices();
    void mix(float* out, int frames);
    void forgetClip(SoundClip* clip);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    SoundOutput output_ = SoundOutput::Device;
    int maxChannels_ = 0;
    bool sourceLimitReached_ = false;
    uint64_t playOrder_ = 0;
    std::vector<std::unique_ptr<SoundVoice>> voices_;
    std::unordered_set<SoundClip*> clips_;
    double clockNow() const;

    std::function<double()> clock_;
    double lastMix_ = 0.0;  // clock time up to which the silent device mixed
    std::vector<float> silentScratch_;
};

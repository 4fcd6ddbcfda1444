// One voice of the `SoundSystem`: an OpenAL source with the clip it plays,
// and for a stream its decoder and four queued buffers refilled by
// `service`. A voice is active from `begin` until it finishes or is stopped;
// `end` frees it and moves its generation on, which makes every handle to
// the old sound stale. The OpenAL context of the voice's system must be
// current during every call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound_clip.h"
#include "platform/sound_decoder.h"
#include "platform/sound_result.h"

class SoundVoice {
public:
    static const int STREAM_BUFFERS = 4;
    static const int STREAM_BUFFER_FRAMES = 16384;

    explicit SoundVoice(unsigned source) : source_(source) {}
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;
    ~SoundVoice();

    unsigned source() const { return source_; }
    uint32_t generation() const { return generation_; }
    bool active() const { return clip_ != nullptr; }
    uint64_t order() const { return order_; }

    // Makes this voice play clip, paused, with volume 1, pan 0, pitch 1 and
    // no repeat. order ranks voices by start for stealing.
    SoundResult begin(const std::shared_ptr<SoundClip>& clip, uint64_t order);
    // Stops and frees the voice; its handles become stale.
    void end();
    // Refills a stream, restarts it after an underrun, and ends the voice
    // once its sound is over. Returns whether it is still active.
    bool service();
    // Active and not yet over (a paused voice is playing).
    bool playing();

    bool paused() const { return paused_; }
    SoundResult setPaused(bool paused);
    float volume() const { return volume_; }
    SoundResult setVolume(float volume);
    float pan() const { return pan_; }
    SoundResult setPan(float pan);
    float pitch() const { return pitch_; }
    SoundResult setPitch(float pitch);
    int loopCount() const { return loopCount_; }
    SoundResult setLoopCount(int count);

private:
    bool over();
    SoundResult queueSample();
    void refillStream();
    void clearQueue();
    bool fillBuffer(unsigned buffer);
    void applyPan();

    unsigned source_;
    uint32_t generation_ = 1;
    uint64_t order_ = 0;
    std::shared_ptr<SoundClip> clip_;
    std::unique_ptr<SoundDecoder> decoder_;
    unsigned streamBuffers_[STREAM_BUFFERS] = {};
    std::vector<unsigned> freeBuffers_;  // stream buffers not queued on the source
    std::vector<int16_t> scratch_;
    bool decoderDone_ = false;
    bool started_ = false;
    bool paused_ = true;
    int loopCount_ = 0;
    int loopsLeft_ = 0;  // repeats still to come of a stream or counted sample
    float volume_ = 1.0f;
    float pan_ = 0.0f;
    float pitch_ = 1.0f;
};

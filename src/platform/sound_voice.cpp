// Voices: OpenAL sources driven for one sound at a time. Samples are queued
// whole (several times for a counted repeat); streams keep four buffers in
// flight, refilled from their decoder by `service`.
#include "platform/sound_voice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cmath>

#include "platform/angle.h"

namespace {

ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

SoundVoice::~SoundVoice() {
    end();
    if (streamBuffers_[0]) alDeleteBuffers(STREAM_BUFFERS, streamBuffers_);
}

SoundResult SoundVoice::begin(const std::shared_ptr<SoundClip>& clip, uint64_t order) {
    end();
    if (!clip || (!clip->stream_ && !clip->buffer_)) return SOUND_ERR_INVALID_PARAM;
    alGetError();
    alSourcei(source_, AL_BUFFER, 0);
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source_, AL_MAX_GAIN, 16.0f);
    alSourcef(source_, AL_GAIN, 1.0f);
    alSourcef(source_, AL_PITCH, 1.0f);
    alSourcei(source_, AL_LOOPING, AL_FALSE);
    clip_ = clip;
    order_ = order;
    paused_ = true;
    started_ = false;
    loopCount_ = loopsLeft_ = 0;
    volume_ = pitch_ = 1.0f;
    pan_ = 0.0f;
    decoderDone_ = false;
    applyPan();
    SoundResult r = SOUND_OK;
    if (clip->stream_) {
        r = openSoundDecoder(clip->path_, &decoder_);
        if (!streamBuffers_[0]) alGenBuffers(STREAM_BUFFERS, streamBuffers_);
        clearQueue();
        if (r == SOUND_OK) refillStream();
    } else {
        r = queueSample();
    }
    if (r == SOUND_OK && alGetError() != AL_NO_ERROR) r = SOUND_ERR_BACKEND;
    if (r != SOUND_OK) end();
    return r;
}

void SoundVoice::end() {
    if (!active()) return;
    alSourceStop(source_);
    clearQueue();
    decoder_.reset();
    clip_.reset();
    ++generation_;
    started_ = false;
    paused_ = true;
}

SoundResult SoundVoice::queueSample() {
    alSourcei(source_, AL_BUFFER, 0);
    const int copies = loopCount_ > 0 ? loopCount_ + 1 : 1;
    std::vector<ALuint> queue(copies, clip_->buffer_);
    alSourceQueueBuffers(source_, copies, queue.data());
    return SOUND_OK;
}

bool SoundVoice::fillBuffer(unsigned buffer) {
    const int channels = decoder_->channels();
    scratch_.resize(static_cast<size_t>(STREAM_BUFFER_FRAMES) * channels);
    size_t filled = 0;
    bool rewound = false;
    while (filled < STREAM_BUFFER_FRAMES && !decoderDone_) {
        size_t got = decoder_->read(scratch_.data() + filled * channels, STREAM_BUFFER_FRAMES - filled);
        filled += got;
        if (got > 0) {
            rewound = false;
            continue;
        }
        // End of the file: start over while repeats remain (an empty file
        // or one that cannot be re-read ends the stream instead).
        if (loopsLeft_ == 0 || rewound || !decoder_->rewind()) {
            decoderDone_ = true;
            break;
        }
        rewound = true;
        if (loopsLeft_ > 0) --loopsLeft_;
    }
    if (filled == 0) return false;
    alBufferData(buffer, formatOf(channels), scratch_.data(),
                 static_cast<ALsizei>(filled * channels * sizeof(int16_t)), decoder_->sampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
    return true;
}

// Takes back the buffers the source has played and fills every buffer not
// queued while the decoder has frames.
void SoundVoice::refillStream() {
    if (!streamBuffers_[0]) alGenBuffers(STREAM_BUFFERS, streamBuffers_);
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        freeBuffers_.push_back(b);
    }
    while (!freeBuffers_.empty() && fillBuffer(freeBuffers_.back())) freeBuffers_.pop_back();
}

// Detaches every buffer from the source; all of them are free again.
void SoundVoice::clearQueue() {
    alSourcei(source_, AL_BUFFER, 0);
    freeBuffers_.clear();
    if (clip_ && clip_->stream_) freeBuffers_.assign(streamBuffers_, streamBuffers_ + STREAM_BUFFERS);
}

bool SoundVoice::over() {
    if (!active()) return true;
    if (!started_ || paused_) return false;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return false;
    return !clip_->stream_ || decoderDone_;  // a stopped stream with data left ran dry
}

bool SoundVoice::service() {
    if (!active()) return false;
    if (over()) {
        end();
        return false;
    }
    if (!clip_->stream_ || !started_ || paused_) return true;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        // Underrun: the frame loop did not come back in time. Start over
        // with fresh buffers where the decoder stands.
        clearQueue();
        refillStream();
        ALint queued = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0) {
            end();
            return false;
        }
        alSourcePlay(source_);
        return true;
    }
    refillStream();
    return true;
}

bool SoundVoice::playing() {
    if (over()) {
        end();
        return false;
    }
    return true;
}

SoundResult SoundVoice::setPaused(bool paused) {
    if (paused == paused_) return SOUND_OK;
    alGetError();
    if (paused) {
        if (started_) alSourcePause(source_);
    } else {
        alSourcePlay(source_);
        started_ = true;
    }
    paused_ = paused;
    return alGetError() == AL_NO_ERROR ? SOUND_OK : SOUND_ERR_BACKEND;
}

SoundResult SoundVoice::setVolume(float volume) {
    if (std::isnan(volume)) return SOUND_ERR_INVALID_PARAM;
    const float v = volume < 0.0f ? 0.0f : volume;
    if (v == volume_) return SOUND_OK;  // the per-frame update repeats most values
    volume_ = v;
    alSourcef(source_, AL_GAIN, volume_);
    return SOUND_OK;
}

SoundResult SoundVoice::setPan(float pan) {
    if (std::isnan(pan)) return SOUND_ERR_INVALID_PARAM;
    const float p = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    if (p == pan_) return SOUND_OK;
    pan_ = p;
    applyPan();
    return SOUND_OK;
}

// Mono: a point on the unit circle in front of the listener, +x to the
// right. Stereo: both channel angles turned toward the side (angles count
// counter-clockwise, so left is positive).
void SoundVoice::applyPan() {
    if (!clip_ || clip_->channels_ != 2) {
        alSource3f(source_, AL_POSITION, pan_, 0.0f, -std::sqrt(1.0f - pan_ * pan_));
        return;
    }
    const float target = pan_ > 0.0f ? -kPi / 2 : kPi / 2;
    const float amount = std::fabs(pan_);
    ALfloat angles[2] = {kPi / 6, -kPi / 6};
    for (ALfloat& a : angles) a += (target - a) * amount;
    alSourcefv(source_, AL_STEREO_ANGLES, angles);
}

SoundResult SoundVoice::setPitch(float pitch) {
    if (!(pitch > 0.0f) || std::isinf(pitch)) return SOUND_ERR_INVALID_PARAM;
    pitch_ = pitch;
    alSourcef(source_, AL_PITCH, pitch_);
    return SOUND_OK;
}

SoundResult SoundVoice::setLoopCount(int count) {
    if (count < -1) return SOUND_ERR_INVALID_PARAM;
    if (clip_->stream_) {
        loopCount_ = loopsLeft_ = count;
        if (count != 0) decoderDone_ = false;
        refillStream();  // a short file repeated fills the buffers it left empty
        return SOUND_OK;
    }
    const bool requeue = count > 0 || loopCount_ > 0;
    if (requeue && count != loopCount_ && started_) return SOUND_ERR_UNSUPPORTED;
    alSourcei(source_, AL_LOOPING, count == -1 ? AL_TRUE : AL_FALSE);
    const int old = loopCount_;
    loopCount_ = count;
    if (requeue && count != old) queueSample();
    return SOUND_OK;
}

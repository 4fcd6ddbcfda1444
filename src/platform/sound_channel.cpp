// Channel handles: each operation finds the handle's voice (still playing
// the same sound) and forwards to it.
#include "platform/sound_channel.h"

#include "platform/sound_system.h"
#include "platform/sound_voice.h"

// A default handle has no system and gets null; otherwise the system hands back the voice only
// while it is active and its generation still matches, so a finished, stopped or reused voice also
// yields null.
SoundVoice* SoundChannel::voice() const {
    return system_ ? system_->voiceOf(index_, generation_) : nullptr;
}

SoundResult SoundChannel::isPlaying(bool* playing) const {
    if (!playing) return SOUND_ERR_INVALID_PARAM;
    *playing = false;
    SoundVoice* v = voice();
    // A default handle also ends up here, because voice() is null without a system.
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    *playing = v->playing();
    return SOUND_OK;
}

SoundResult SoundChannel::getPaused(bool* paused) const {
    if (!paused) return SOUND_ERR_INVALID_PARAM;
    // Unlike isPlaying, this and the other getters leave their output untouched when the handle is
    // stale.
    SoundVoice* v = voice();
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    *paused = v->paused();
    return SOUND_OK;
}

SoundResult SoundChannel::setPaused(bool paused) const {
    SoundVoice* v = voice();
    // Setters pass the voice's own result straight through; the handle adds only the stale-handle
    // check.
    return v ? v->setPaused(paused) : SOUND_ERR_INVALID_HANDLE;
}

SoundResult SoundChannel::setVolume(float volume) const {
    SoundVoice* v = voice();
    return v ? v->setVolume(volume) : SOUND_ERR_INVALID_HANDLE;
}

SoundResult SoundChannel::getVolume(float* volume) const {
    if (!volume) return SOUND_ERR_INVALID_PARAM;
    SoundVoice* v = voice();
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    *volume = v->volume();
    return SOUND_OK;
}

SoundResult SoundChannel::setPan(float pan) const {
    SoundVoice* v = voice();
    return v ? v->setPan(pan) : SOUND_ERR_INVALID_HANDLE;
}

SoundResult SoundChannel::getPan(float* pan) const {
    if (!pan) return SOUND_ERR_INVALID_PARAM;
    SoundVoice* v = voice();
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    *pan = v->pan();
    return SOUND_OK;
}

SoundResult SoundChannel::setPitch(float pitch) const {
    SoundVoice* v = voice();
    return v ? v->setPitch(pitch) : SOUND_ERR_INVALID_HANDLE;
}

SoundResult SoundChannel::getPitch(float* pitch) const {
    if (!pitch) return SOUND_ERR_INVALID_PARAM;
    SoundVoice* v = voice();
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    *pitch = v->pitch();
    return SOUND_OK;
}

SoundResult SoundChannel::setLoopCount(int count) const {
    SoundVoice* v = voice();
    return v ? v->setLoopCount(count) : SOUND_ERR_INVALID_HANDLE;
}

SoundResult SoundChannel::getLoopCount(int* count) const {
    if (!count) return SOUND_ERR_INVALID_PARAM;
    SoundVoice* v = voice();
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    *count = v->loopCount();
    return SOUND_OK;
}

SoundResult SoundChannel::stop() const {
    SoundVoice* v = voice();
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    // The voice is ended, not paused, so voice() finds no match afterwards for this handle or for
    // any copy of it.
    v->end();
    return SOUND_OK;
}

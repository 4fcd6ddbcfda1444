// The sound system: device and context set-up with the silent fallback, the
// voice pool and its stealing order, clip creation and the per-frame update.
#define AL_ALEXT_PROTOTYPES
#include "platform/sound_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/sound_decoder.h"
#include "platform/sound_voice.h"

#include <utility>

namespace {

// The longest stretch the silent device mixes in one update; a longer stall
// of the frame loop pauses the sounds for the rest of it.
const double MAX_SILENT_STEP = 0.5;
const int MIX_CHUNK = 1024;

}  // namespace

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() {
    if (!context_) return;
    makeCurrent();
    voices_.clear();  // ends every sound; clips only the voices held go now
    for (SoundClip* clip : clips_) {
        if (clip->buffer_) alDeleteBuffers(1, &clip->buffer_);
        clip->buffer_ = 0;
        clip->system_ = nullptr;
    }
    clips_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

SoundResult SoundSystem::init(int maxChannels, SoundOutput output) {
    if (context_) return SOUND_ERR_UNSUPPORTED;  // already initialised
    if (maxChannels < 1) return SOUND_ERR_INVALID_PARAM;
    maxChannels_ = maxChannels;
    output_ = output;
    if (output == SoundOutput::Device && openDevice() == SOUND_OK) return SOUND_OK;
    // No device (or silence asked for): a loopback device stands in.
    if (output == SoundOutput::Device) output_ = SoundOutput::Silent;
    return openLoopback();
}

SoundResult SoundSystem::openDevice() {
    device_ = alcOpenDevice(nullptr);
    if (!device_) return SOUND_ERR_DEVICE;
    SoundResult r = createContext(false);
    if (r != SOUND_OK) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
    return r;
}

SoundResult SoundSystem::openLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return SOUND_ERR_DEVICE;
    device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device_) return SOUND_ERR_DEVICE;
    if (!alcIsRenderFormatSupportedSOFT(device_, MIX_RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) ||
        createContext(true) != SOUND_OK) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return SOUND_ERR_DEVICE;
    }
    lastMix_ = clockNow();
    return SOUND_OK;
}

SoundResult SoundSystem::createContext(bool loopback) {
    // Ask for room for every voice; stereo clips need stereo source slots.
    const int stereo = maxChannels_ / 4;
    std::vector<ALCint> attrs = {ALC_MONO_SOURCES, maxChannels_ - stereo, ALC_STEREO_SOURCES, stereo};
    // A device's mix goes through the limiter, so sounds that pile up (a
    // chain of explosions) are held below full scale instead of clipping;
    // some library versions leave it off for float output unless asked.
    // The loopback output stays linear: what is rendered there is what was
    // played, sample for sample.
    if (!loopback) attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
    if (loopback) {
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT, ALC_FREQUENCY, MIX_RATE, ALC_HRTF_SOFT, ALC_FALSE,
                                   ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attrs.push_back(0);
    context_ = alcCreateContext(device_, attrs.data());
    if (!context_) return SOUND_ERR_DEVICE;
    makeCurrent();
    alDistanceModel(AL_NONE);
    return SOUND_OK;
}

bool SoundSystem::outputLimited() const {
    if (!device_) return false;
    ALCint limited = ALC_FALSE;
    alcGetIntegerv(device_, ALC_OUTPUT_LIMITER_SOFT, 1, &limited);
    return limited == ALC_TRUE;
}

void SoundSystem::makeCurrent() const {
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

SoundResult SoundSystem::update() {
    if (!context_) return SOUND_ERR_NOT_READY;
    makeCurrent();
    serviceVoices();
    if (output_ != SoundOutput::Silent) return SOUND_OK;
    const double now = clockNow();
    double elapsed = now - lastMix_;
    if (elapsed < 0.0) {
        elapsed = 0.0;  // a clock set back: mix again from here
        lastMix_ = now;
    } else if (elapsed > MAX_SILENT_STEP) {
        elapsed = MAX_SILENT_STEP;
        lastMix_ = now;
    } else {
        lastMix_ += static_cast<int>(elapsed * MIX_RATE) / double(MIX_RATE);
    }
    const int frames = static_cast<int>(elapsed * MIX_RATE);
    silentScratch_.resize(static_cast<size_t>(MIX_CHUNK) * 2);
    for (int done = 0; done < frames; done += MIX_CHUNK) {
        const int n = frames - done < MIX_CHUNK ? frames - done : MIX_CHUNK;
        mix(silentScratch_.data(), n);
    }
    return SOUND_OK;
}

void SoundSystem::setClock(std::function<double()> seconds) {
    clock_ = std::move(seconds);
    lastMix_ = clockNow();
}

double SoundSystem::clockNow() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

SoundResult SoundSystem::render(float* out, int frames) {
    if (!context_) return SOUND_ERR_NOT_READY;
    if (output_ != SoundOutput::Loopback) return SOUND_ERR_UNSUPPORTED;
    if (!out || frames < 0) return SOUND_ERR_INVALID_PARAM;
    makeCurrent();
    for (int done = 0; done < frames; done += MIX_CHUNK) {
        const int n = frames - done < MIX_CHUNK ? frames - done : MIX_CHUNK;
        mix(out + static_cast<size_t>(done) * 2, n);
    }
    return SOUND_OK;
}

// Streams are refilled before each chunk so a long render never runs dry.
void SoundSystem::mix(float* out, int frames) {
    serviceVoices();
    alcRenderSamplesSOFT(device_, out, frames);
}

void SoundSystem::serviceVoices() {
    for (auto& v : voices_) v->service();
}

int SoundSystem::activeVoices() const {
    int n = 0;
    for (const auto& v : voices_) n += v->active() ? 1 : 0;
    return n;
}

SoundResult SoundSystem::createClip(const std::string& path, bool stream,
                                    std::shared_ptr<SoundClip>* out) {
    if (!out) return SOUND_ERR_INVALID_PARAM;
    out->reset();
    if (!context_) return SOUND_ERR_NOT_READY;
    std::shared_ptr<SoundClip> clip(new SoundClip());
    clip->path_ = path;
    clip->stream_ = stream;
    if (stream) {
        std::unique_ptr<SoundDecoder> decoder;
        SoundResult r = openSoundDecoder(path, &decoder);
        if (r != SOUND_OK) return r;
        clip->channels_ = decoder->channels();
        clip->sampleRate_ = decoder->sampleRate();
    } else {
        SoundPcm pcm;
        SoundResult r = decodeSoundFile(path, &pcm);
        if (r != SOUND_OK) return r;
        makeCurrent();
        alGetError();
        alGenBuffers(1, &clip->buffer_);
        alBufferData(clip->buffer_, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)),
                     pcm.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            if (clip->buffer_) alDeleteBuffers(1, &clip->buffer_);
            clip->buffer_ = 0;
            return SOUND_ERR_BACKEND;
        }
        clip->channels_ = pcm.channels;
        clip->sampleRate_ = pcm.sampleRate;
        clip->frames_ = pcm.frames();
    }
    clip->system_ = this;
    clips_.insert(clip.get());
    *out = std::move(clip);
    return SOUND_OK;
}

void SoundSystem::forgetClip(SoundClip* clip) {
    makeCurrent();
    if (clip->buffer_) alDeleteBuffers(1, &clip->buffer_);
    clip->buffer_ = 0;
    clips_.erase(clip);
}

SoundResult SoundSystem::playClip(const std::shared_ptr<SoundClip>& clip, bool paused,
                                  SoundChannel* out) {
    if (!out) return SOUND_ERR_INVALID_PARAM;
    *out = SoundChannel();
    if (!context_) return SOUND_ERR_NOT_READY;
    if (!clip || clip->system_ != this) return SOUND_ERR_INVALID_PARAM;
    makeCurrent();
    SoundVoice* voice = freeVoice();
    if (!voice) return SOUND_ERR_BACKEND;
    SoundResult r = voice->begin(clip, ++playOrder_);
    if (r == SOUND_OK && !paused) r = voice->setPaused(false);
    if (r != SOUND_OK) {
        voice->end();
        return r;
    }
    uint32_t index = 0;
    while (voices_[index].get() != voice) ++index;
    *out = SoundChannel(this, index, voice->generation());
    return SOUND_OK;
}

// An idle voice, a new one while the pool may grow, else the paused voice
// that started first, else the voice that started first.
SoundVoice* SoundSystem::freeVoice() {
    for (auto& v : voices_)
        if (!v->active()) return v.get();
    if (static_cast<int>(voices_.size()) < maxChannels_ && !sourceLimitReached_) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            voices_.push_back(std::make_unique<SoundVoice>(source));
            return voices_.back().get();
        }
        sourceLimitReached_ = true;
    }
    serviceVoices();
    SoundVoice* oldestPaused = nullptr;
    SoundVoice* oldest = nullptr;
    for (auto& v : voices_) {
        if (!v->active()) return v.get();
        if (v->paused() && (!oldestPaused || v->order() < oldestPaused->order())) oldestPaused = v.get();
        if (!oldest || v->order() < oldest->order()) oldest = v.get();
    }
    SoundVoice* taken = oldestPaused ? oldestPaused : oldest;
    if (taken) taken->end();
    return taken;
}

SoundVoice* SoundSystem::voiceOf(uint32_t index, uint32_t generation) {
    if (index >= voices_.size()) return nullptr;
    SoundVoice* v = voices_[index].get();
    if (!v->active() || v->generation() != generation) return nullptr;
    makeCurrent();
    return v;
}

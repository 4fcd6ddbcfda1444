// Ogg Vorbis decoding through stb_vorbis. This is the one translation unit
// that compiles stb_vorbis's implementation.
#include "platform/vorbis_decoder.h"

#include <climits>

#include <stb_vorbis.h>

VorbisDecoder::~VorbisDecoder() {
    if (vorbis_) stb_vorbis_close(vorbis_);
}

SoundResult VorbisDecoder::open(const std::string& path, std::unique_ptr<SoundDecoder>* out) {
    out->reset();
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return error == VORBIS_file_open_failure ? SOUND_ERR_FILE_NOT_FOUND : SOUND_ERR_FILE_FORMAT;
    std::unique_ptr<VorbisDecoder> d(new VorbisDecoder());
    d->vorbis_ = v;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    d->channels_ = info.channels;
    d->sampleRate_ = static_cast<int>(info.sample_rate);
    if (d->channels_ < 1 || d->channels_ > 2 || d->sampleRate_ < 1) return SOUND_ERR_FILE_FORMAT;
    *out = std::move(d);
    return SOUND_OK;
}

size_t VorbisDecoder::read(int16_t* out, size_t frames) {
    if (!out) return 0;
    size_t total = 0;
    while (total < frames) {
        size_t want = frames - total;
        if (want > INT_MAX / 2 / static_cast<size_t>(channels_)) want = INT_MAX / 2 / channels_;
        int got = stb_vorbis_get_samples_short_interleaved(
            vorbis_, channels_, out + total * channels_, static_cast<int>(want * channels_));
        if (got <= 0) break;
        total += static_cast<size_t>(got);
    }
    return total;
}

bool VorbisDecoder::rewind() { return stb_vorbis_seek_start(vorbis_) != 0; }

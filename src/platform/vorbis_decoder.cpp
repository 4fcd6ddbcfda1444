// Ogg Vorbis decoding through libvorbisfile.
#include "platform/vorbis_decoder.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

struct VorbisDecoder::File {
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

namespace {
// Reads that fail in a row before a damaged file counts as ended; each failed
// read skips past the damage, so this only bounds the work.
constexpr int kMaxFailedReads = 64;

// Whether the first Ogg page of `f` opens with the Vorbis identification
// header (packet type 1, "vorbis"): the page header, its segment table, then
// the packet. Reads from the current position.
bool namesVorbis(std::FILE* f) {
    unsigned char head[27 + 255 + 7] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    if (n < 27 || std::memcmp(head, "OggS", 4) != 0) return false;
    const size_t packet = 27 + size_t(head[26]);
    return n >= packet + 7 && std::memcmp(head + packet, "\x01vorbis", 7) == 0;
}
}  // namespace

VorbisDecoder::VorbisDecoder() : file_(new File()) {}

VorbisDecoder::~VorbisDecoder() = default;

SoundResult VorbisDecoder::open(const std::string& path, std::unique_ptr<SoundDecoder>* out) {
    out->reset();
    std::unique_ptr<VorbisDecoder> d(new VorbisDecoder());
    SoundResult opened = SOUND_OK;
    std::FILE* f = openSoundFile(path, &opened);
    if (!f) return opened;
    const SoundResult broken = namesVorbis(f) ? SOUND_ERR_FILE_DAMAGED : SOUND_ERR_FILE_FORMAT;
    // On success the decoder owns the FILE and closes it in ov_clear.
    if (std::fseek(f, 0, SEEK_SET) != 0 ||
        ov_open_callbacks(f, &d->file_->vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(f);
        return broken;
    }
    d->file_->open = true;
    const vorbis_info* info = ov_info(&d->file_->vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > INT_MAX)
        return SOUND_ERR_FILE_FORMAT;
    d->channels_ = info->channels;
    d->sampleRate_ = static_cast<int>(info->rate);
    // Opening leaves the file where the library found the first audio, a
    // rewind goes back to byte 0. In a damaged file the two can differ (the
    // first pass read nothing, every pass after a rewind the whole sound), so
    // the first pass starts where every rewind does.
    if (!d->rewind()) return SOUND_ERR_FILE_DAMAGED;
    *out = std::move(d);
    return SOUND_OK;
}

size_t VorbisDecoder::read(int16_t* out, size_t frames) {
    if (!out) return 0;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
    size_t total = 0;
    int failures = 0;
    while (total < frames && failures < kMaxFailedReads) {
        size_t want = (frames - total) * frameBytes;
        if (want > INT_MAX) want = INT_MAX / frameBytes * frameBytes;
        int section = 0;
        long got = ov_read(&file_->vf, reinterpret_cast<char*>(out + total * channels_), static_cast<int>(want),
                           0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            ++failures;
            continue;
        }
        failures = 0;
        const vorbis_info* info = ov_info(&file_->vf, section);
        if (!info || info->channels != channels_) break;
        total += static_cast<size_t>(got) / frameBytes;
    }
    return total;
}

bool VorbisDecoder::rewind() { return ov_raw_seek(&file_->vf, 0) == 0; }

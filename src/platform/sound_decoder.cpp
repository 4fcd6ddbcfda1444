// Picks the decoder of a sound file by its first bytes and decodes whole files.
#include "platform/sound_decoder.h"

#include <cstdio>
#include <cstring>

#include "platform/content_file.h"
#include "platform/vorbis_decoder.h"
#include "platform/wav_decoder.h"

namespace {

// The file's kind by its first bytes; a file that cannot be opened leaves its
// result in `failure`.
enum class FileKind { Unopened, Wav, Vorbis, Unknown };

// Reads at most 12 bytes. WAV needs all 12, with RIFF at 0 and WAVE at 8, while Ogg needs only the
// first 4, so a file shorter than 4 bytes is Unknown.
FileKind sniff(const std::string& path, SoundResult& failure) {
    std::FILE* f = openSoundFile(path, &failure);
    if (!f) return FileKind::Unopened;
    unsigned char head[12] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    // The file is closed here, and the chosen decoder is given only the path.
    std::fclose(f);
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return FileKind::Wav;
    if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) return FileKind::Vorbis;
    return FileKind::Unknown;
}

}  // namespace

std::FILE* openSoundFile(const std::string& path, SoundResult* result) {
    FileProblem problem;
    std::FILE* file = openContentStream(path, kSoundFileLimit, problem);
    // A problem that tests false means success; CannotOpen maps to not-found, and every other kind
    // of problem maps to refused.
    if (result)
        *result = !problem ? SOUND_OK
                  : problem.kind == FileProblem::CannotOpen ? SOUND_ERR_FILE_NOT_FOUND
                                                            : SOUND_ERR_FILE_REFUSED;
    return file;
}

SoundResult openSoundDecoder(const std::string& path, std::unique_ptr<SoundDecoder>* out) {
    if (!out) return SOUND_ERR_INVALID_PARAM;
    out->reset();
    SoundResult failure = SOUND_OK;
    switch (sniff(path, failure)) {
    // An open failure keeps its own code (not found or refused) instead of turning into a format
    // error.
    case FileKind::Unopened: return failure;
    case FileKind::Wav: return WavDecoder::open(path, out);
    case FileKind::Vorbis: return VorbisDecoder::open(path, out);
    default: return SOUND_ERR_FILE_FORMAT;
    }
}

SoundResult decodeSoundFile(const std::string& path, SoundPcm* out) {
    if (!out) return SOUND_ERR_INVALID_PARAM;
    *out = SoundPcm{};
    std::unique_ptr<SoundDecoder> decoder;
    SoundResult r = openSoundDecoder(path, &decoder);
    if (r != SOUND_OK) return r;
    const size_t chunk = 16384;
    const int channels = decoder->channels();
    std::vector<int16_t> samples;
    for (;;) {
        size_t old = samples.size();
        // Each pass grows the buffer by 16384 frames, reads into the new tail, then trims to what
        // was read. For stereo with 20000 frames: 16384 frames kept, then 3616 (40000 values in
        // all), then a read of 0 ends the loop.
        samples.resize(old + chunk * channels);
        size_t got = decoder->read(samples.data() + old, chunk);
        samples.resize(old + got * channels);
        // A read error also returns 0, so a damaged tail ends the file with the frames read before
        // it.
        if (got == 0) break;
    }
    // With no frames at all, the decoder type picks the code; the base class gives a format error.
    if (samples.empty()) return decoder->withoutFrames();
    out->channels = channels;
    out->sampleRate = decoder->sampleRate();
    out->samples = std::move(samples);
    return SOUND_OK;
}

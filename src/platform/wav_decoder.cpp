// Our WAV reader: walks the RIFF chunks for "fmt " and "data", then reads
// frames from the data chunk and converts them to signed 16 bits.
#include "platform/wav_decoder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/platform_state.h"

namespace {

// These tags are compared with the format field of the "fmt " chunk; an extensible header has its
// tag replaced by the sub-format's first two bytes before the check.
const unsigned FORMAT_PCM = 1;
const unsigned FORMAT_FLOAT = 3;
const unsigned FORMAT_EXTENSIBLE = 0xFFFE;

// Builds the value from the last byte down, so the bytes 0x10 0x27 give 0x2710 (10000); at most
// four bytes fit an unsigned.
unsigned readLe(const unsigned char* p, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Scales float samples in -1..1 to 16 bits: 1.0 gives 32767 and -1.0 gives -32767, while anything
// past either end is clamped.
int16_t clampToShort(double v) {
    double s = std::round(v * 32767.0);
    if (!(s > -32768.0)) return -32768;  // also NaN
    if (s > 32767.0) return 32767;
    return static_cast<int16_t>(s);
}

}  // namespace

// Also runs when open fails after the file was opened, so a rejected file is closed by the
// unique_ptr going out of scope.
WavDecoder::~WavDecoder() {
    if (file_) std::fclose(file_);
}

SoundResult WavDecoder::open(const std::string& path, std::unique_ptr<SoundDecoder>* out) {
    out->reset();
    std::unique_ptr<WavDecoder> d(new WavDecoder());
    SoundResult opened = SOUND_OK;
    d->file_ = openSoundFile(path, &opened);
    if (!d->file_) return opened;
    SoundResult r = d->parseHeader(path);
    if (r != SOUND_OK) return r;
    *out = std::move(d);
    return SOUND_OK;
}

namespace {

// Tells, once per file for the whole run (streams reopen their file on every
// play), that the file ends before the sound data its header announces.
void reportCutData(const std::string& path, size_t claimed, size_t available) {
    // Streams may open files from several threads; the set's insert reports false for a path
    // already told, which ends the call.
    std::lock_guard<std::mutex> lock(platform_state::cutSoundsMutex);
    if (!platform_state::cutSoundsTold.insert(path).second) return;
    std::fprintf(stderr, "sound \"%s\" is cut short: its data claims %zu bytes, the file holds %zu; only those play\n",
                 path.c_str(), claimed, available);
}

}  // namespace

// The file size is taken before the chunk walk and later bounds both chunk skips and the data
// size.
SoundResult WavDecoder::parseHeader(const std::string& path) {
    unsigned char riff[12];
    if (std::fread(riff, 1, 12, file_) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return SOUND_ERR_FILE_FORMAT;
    std::fseek(file_, 0, SEEK_END);
    const long fileSize = std::ftell(file_);
    std::fseek(file_, 12, SEEK_SET);

    bool haveFormat = false;
    unsigned format = 0, bits = 0;
    for (;;) {
        unsigned char head[8];
        if (std::fread(head, 1, 8, file_) != 8) return SOUND_ERR_FILE_FORMAT;
        const unsigned size = readLe(head + 4, 4);
        // The body starts right after the 8-byte chunk head; the skip to the next chunk counts
        // from here, whatever was read of a "fmt " body.
        const long body = std::ftell(file_);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            if (size < 16) return SOUND_ERR_FILE_FORMAT;
            // At most 40 bytes are kept, the size of an extensible header; longer bodies are
            // skipped by the seek below.
            const size_t want = size < sizeof fmt ? size : sizeof fmt;
            if (std::fread(fmt, 1, want, file_) != want) return SOUND_ERR_FILE_FORMAT;
            format = readLe(fmt, 2);
            channels_ = static_cast<int>(readLe(fmt + 2, 2));
            sampleRate_ = static_cast<int>(readLe(fmt + 4, 4));
            bits = readLe(fmt + 14, 2);
            if (format == FORMAT_EXTENSIBLE) {
                if (size < 40) return SOUND_ERR_FILE_FORMAT;
                format = readLe(fmt + 24, 2);  // first bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) return SOUND_ERR_FILE_FORMAT;
            // The break leaves the file just after the data chunk's head, so its size field sits
            // in the last four bytes read.
            break;
        }
        // Chunks are padded to an even size.
        long next = body + static_cast<long>(size) + (size & 1);
        // A chunk of size 17 starting its body at 100 sends the next chunk to 118; a size that
        // runs past the file's end is refused.
        if (next > fileSize || std::fseek(file_, next, SEEK_SET) != 0) return SOUND_ERR_FILE_FORMAT;
    }
    const bool intOk = format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatOk = format == FORMAT_FLOAT && (bits == 32 || bits == 64);
    if (!(intOk || floatOk) || channels_ < 1 || channels_ > 2 || sampleRate_ < 1 ||
        sampleRate_ > 384000)
        return SOUND_ERR_FILE_FORMAT;
    isFloat_ = floatOk;
    // Frame size comes from bits and channels, not from the header's block alignment: 24-bit
    // stereo gives 3 bytes a sample and 6 a frame.
    bytesPerSample_ = static_cast<int>(bits / 8);

    // The data chunk's size field; trust the file's length when it claims more.
    std::fseek(file_, -4, SEEK_CUR);
    unsigned char sizeField[4];
    if (std::fread(sizeField, 1, 4, file_) != 4) return SOUND_ERR_FILE_FORMAT;
    // dataStart_ is the first sample byte, where every rewind returns.
    dataStart_ = std::ftell(file_);
    size_t bytes = readLe(sizeField, 4);
    const size_t available = static_cast<size_t>(fileSize - dataStart_);
    if (bytes > available) {
        reportCutData(path, bytes, available);
        bytes = available;
    }
    // A trailing partial frame is dropped: 1001 bytes of 16-bit stereo give 250 frames.
    dataFrames_ = bytes / (static_cast<size_t>(bytesPerSample_) * channels_);
    position_ = 0;
    return SOUND_OK;
}

int16_t WavDecoder::convertSample(const unsigned char* p) const {
    if (isFloat_) {
        if (bytesPerSample_ == 4) {
            uint32_t u = readLe(p, 4);
            float f;
            std::memcpy(&f, &u, 4);
            return clampToShort(f);
        }
        // The double is put together from two little-endian 32-bit halves, low half first.
        uint64_t u = static_cast<uint64_t>(readLe(p, 4)) | static_cast<uint64_t>(readLe(p + 4, 4)) << 32;
        double d;
        std::memcpy(&d, &u, 8);
        return clampToShort(d);
    }
    switch (bytesPerSample_) {
    // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case 1: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);  // unsigned 8 bit
    case 2: return static_cast<int16_t>(readLe(p, 2));
    // For 24 bits these are bytes 1 and 2, for 32 bits bytes 2 and 3.
    default: return static_cast<int16_t>(readLe(p + bytesPerSample_ - 2, 2));  // top 16 bits
    }
}

size_t WavDecoder::read(int16_t* out, size_t frames) {
    if (!out || position_ >= dataFrames_) return 0;
    if (frames > dataFrames_ - position_) frames = dataFrames_ - position_;
    const size_t frameBytes = static_cast<size_t>(bytesPerSample_) * channels_;
    scratch_.resize(frames * frameBytes);
    // fread counts whole frames, so a partial frame at a cut end is not converted.
    const size_t got = std::fread(scratch_.data(), frameBytes, frames, file_);
    for (size_t i = 0; i < got * channels_; ++i)
        out[i] = convertSample(scratch_.data() + i * bytesPerSample_);
    position_ += got;
    // Once a read comes up short, later reads return 0 until a rewind.
    if (got < frames) position_ = dataFrames_;  // the file ended early
    return got;
}

bool WavDecoder::rewind() {
    // position_ is left untouched when the seek fails.
    if (std::fseek(file_, dataStart_, SEEK_SET) != 0) return false;
    position_ = 0;
    return true;
}

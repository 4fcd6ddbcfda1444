// Decoding of sound files into interleaved signed 16-bit PCM. A
// `SoundDecoder` reads one open file frame by frame (streams) and can start
// over; `decodeSoundFile` reads a whole file at once (samples). The format is
// chosen by the file's first bytes: "RIFF....WAVE" is WAV (our own reader),
// "OggS" is Ogg Vorbis (libvorbisfile). Only mono and stereo files are accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_result.h"

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }

    // Reads up to `frames` frames into out (frames × channels values).
    // Returns the number of frames read; 0 at the end or on a read error.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Goes back to the first frame; false when the file cannot be re-read.
    virtual bool rewind() = 0;
    // What a file that decodes to no frame at all is.
    virtual SoundResult withoutFrames() const { return SOUND_ERR_FILE_FORMAT; }

protected:
    int channels_ = 0;
    int sampleRate_ = 0;
};

struct SoundPcm {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved; size is frames × channels

    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Opens a sound file for reading when it is a regular file of at most
// kSoundFileLimit bytes (platform/content_file.h), never waiting on a FIFO or
// device: the stream, or null with *result SOUND_ERR_FILE_NOT_FOUND (cannot be
// opened) or SOUND_ERR_FILE_REFUSED (not a regular file, too large).
std::FILE* openSoundFile(const std::string& path, SoundResult* result);

// Opens a WAV or Ogg Vorbis file for reading; *out is null on failure.
SoundResult openSoundDecoder(const std::string& path, std::unique_ptr<SoundDecoder>* out);

// Decodes a whole file. A file without any frame is a format error, or
// damaged when it names itself Ogg Vorbis (vorbis_decoder.h).
SoundResult decodeSoundFile(const std::string& path, SoundPcm* out);

// Our WAV reader: RIFF/WAVE files with integer PCM of 8, 16, 24 or 32 bits or
// IEEE float of 32 or 64 bits (also in the extensible format header), mono or
// stereo. Samples are converted to signed 16 bits. A data chunk that claims
// more bytes than the file holds is read up to the end of the file.
#pragma once

#include <cstdio>

#include "platform/sound_decoder.h"

class WavDecoder : public SoundDecoder {
public:
    ~WavDecoder() override;

    // Opens and checks the file. On failure *out is null.
    static SoundResult open(const std::string& path, std::unique_ptr<SoundDecoder>* out);

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

private:
    WavDecoder() = default;
    // Reads the chunks up to the sound data. Data that the file ends before is
    // cut off (what is there plays) and told once per file on standard error.
    SoundResult parseHeader(const std::string& path);
    int16_t convertSample(const unsigned char* p) const;

    std::FILE* file_ = nullptr;
    bool isFloat_ = false;
    int bytesPerSample_ = 0;
    long dataStart_ = 0;
    size_t dataFrames_ = 0;
    size_t position_ = 0;  // frames read so far
    std::vector<unsigned char> scratch_;
};

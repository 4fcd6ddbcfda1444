// Ogg Vorbis files decoded with libvorbisfile, the reference decoder, which
// refuses damaged and truncated files cleanly. Only the first logical stream's
// channel count is played: a chained file that changes it ends there.
#pragma once

#include <memory>

#include "platform/sound_decoder.h"

class VorbisDecoder : public SoundDecoder {
public:
    ~VorbisDecoder() override;

    // Opens and checks the file. On failure *out is null.
    static SoundResult open(const std::string& path, std::unique_ptr<SoundDecoder>* out);

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

private:
    struct File;
    VorbisDecoder();
    std::unique_ptr<File> file_;
};

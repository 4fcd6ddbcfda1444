// Ogg Vorbis files decoded with stb_vorbis, which is compiled into
// vorbis_decoder.cpp and nowhere else.
#pragma once

#include "platform/sound_decoder.h"

struct stb_vorbis;

class VorbisDecoder : public SoundDecoder {
public:
    ~VorbisDecoder() override;

    // Opens and checks the file. On failure *out is null.
    static SoundResult open(const std::string& path, std::unique_ptr<SoundDecoder>* out);

    size_t read(int16_t* out, size_t frames) override;
    bool rewind() override;

private:
    VorbisDecoder() = default;
    stb_vorbis* vorbis_ = nullptr;
};

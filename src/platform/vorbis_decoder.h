// Ogg Vorbis files decoded with libvorbisfile, the reference decoder, which
// refuses damaged and truncated files cleanly. Only the first logical stream's
// channel count is played: a chained file that changes it ends there.
//
// A file whose first Ogg page opens with the Vorbis identification header
// names itself Ogg Vorbis: when it cannot be opened, or (decoded whole) gives
// no frame, it is SOUND_ERR_FILE_DAMAGED. Any other Ogg file that cannot be
// opened (Opus, FLAC, a capture cut before its first packet) is
// SOUND_ERR_FILE_FORMAT, as is a Vorbis file of more than two channels.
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
    // Its headers decoded, so a file of no frame lost its audio.
    SoundResult withoutFrames() const override { return SOUND_ERR_FILE_DAMAGED; }

private:
    struct File;
    VorbisDecoder();
    std::unique_ptr<File> file_;
};

// One sound made from a file by the `SoundSystem`: either a sample, decoded
// whole into an OpenAL buffer, or a stream, which keeps only the file's path
// and format and is decoded piece by piece by each channel that plays it.
// Clips are shared (`std::shared_ptr`): every asset that holds the clip and
// every channel that plays it keeps it alive, so releasing a clip never cuts
// a playing sound short. A clip outliving its system keeps its format but
// loses its buffer.
#pragma once

#include <cstddef>
#include <string>

class SoundSystem;

class SoundClip {
public:
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    bool isStream() const { return stream_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; }  // 0 for streams (not known ahead)
    const std::string& path() const { return path_; }

private:
    friend class SoundSystem;
    friend class SoundVoice;
    SoundClip() = default;

    SoundSystem* system_ = nullptr;  // null once the system is gone
    unsigned buffer_ = 0;            // OpenAL buffer of a sample; 0 for streams
    std::string path_;
    bool stream_ = false;
    int channels_ = 0;
    int sampleRate_ = 0;
    size_t frames_ = 0;
};

// Helpers of the sound tests: WAV files written on the fly (sines in the
// sample formats our reader accepts) into a scratch folder, and measures of
// rendered stereo float audio (RMS per channel, frequency by zero crossings).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fixtures {

// A folder of this test process, removed when the process ends.
inline std::string scratchDir() {
    static const support::TempFolder dir("tb_audio_tests_");
    return dir.path.string();
}

enum class WavFormat { U8, S16, S24, S32, F32, F64 };

struct WavParams {
    WavFormat format = WavFormat::S16;
    int channels = 1;
    int rate = 48000;
    double seconds = 0.5;
    double freq = 440.0;
    double amplitude = 0.5;
    bool extensible = false;
    uint32_t claimedDataBytes = 0;  // 0: the true size
};

inline void put(std::vector<unsigned char>& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline int bytesOf(WavFormat f) {
    switch (f) {
    case WavFormat::U8: return 1;
    case WavFormat::S16: return 2;
    case WavFormat::S24: return 3;
    case WavFormat::S32: case WavFormat::F32: return 4;
    default: return 8;
    }
}

// The sample value of the sine at frame i (the same on every channel).
inline double sineAt(const WavParams& s, size_t i) {
    return s.amplitude * std::sin(2.0 * M_PI * s.freq * double(i) / s.rate);
}

inline void putSample(std::vector<unsigned char>& b, WavFormat f, double v) {
    switch (f) {
    case WavFormat::U8: put(b, static_cast<uint8_t>(std::lround(v * 127.0) + 128), 1); break;
    case WavFormat::S16: put(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))), 2); break;
    case WavFormat::S24: put(b, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 8388607.0))), 3); break;
    case WavFormat::S32: put(b, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 2147483647.0))), 4); break;
    case WavFormat::F32: { float x = float(v); uint32_t u; std::memcpy(&u, &x, 4); put(b, u, 4); break; }
    case WavFormat::F64: { uint64_t u; std::memcpy(&u, &v, 8); put(b, u, 8); break; }
    }
}

inline std::vector<unsigned char> wavBytes(const WavParams& s) {
    const int bps = bytesOf(s.format);
    const bool isFloat = s.format == WavFormat::F32 || s.format == WavFormat::F64;
    const size_t frames = static_cast<size_t>(s.rate * s.seconds);
    std::vector<unsigned char> data;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < s.channels; ++c) putSample(data, s.format, sineAt(s, i));
    std::vector<unsigned char> fmt;
    put(fmt, s.extensible ? 0xFFFE : (isFloat ? 3 : 1), 2);
    put(fmt, s.channels, 2);
    put(fmt, s.rate, 4);
    put(fmt, s.rate * s.channels * bps, 4);
    put(fmt, s.channels * bps, 2);
    put(fmt, bps * 8, 2);
    if (s.extensible) {
        put(fmt, 22, 2);
        put(fmt, bps * 8, 2);
        put(fmt, s.channels == 2 ? 3 : 4, 4);
        put(fmt, isFloat ? 3 : 1, 2);  // sub-format GUID, first two bytes
        const unsigned char rest[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), rest, rest + 14);
    }
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
    put(out, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(out, fmt.size(), 4);
    out.insert(out.end(), fmt.begin(), fmt.end());
    // A chunk we do not know sits between "fmt " and "data", odd-sized.
    out.insert(out.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(out, s.claimedDataBytes ? s.claimedDataBytes : data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string path = scratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

inline std::string writeWav(const std::string& name, const WavParams& s) { return writeFile(name, wavBytes(s)); }

// Root-mean-square of one channel (0 left, 1 right) of interleaved stereo.
inline double rms(const std::vector<float>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX) {
    const size_t frames = stereo.size() / 2;
    if (to > frames) to = frames;
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(stereo[i * 2 + channel]) * stereo[i * 2 + channel];
    return std::sqrt(sum / double(to - from));
}

inline double peak(const std::vector<float>& stereo, size_t from = 0, size_t to = SIZE_MAX) {
    const size_t frames = stereo.size() / 2;
    if (to > frames) to = frames;
    double m = 0.0;
    for (size_t i = from * 2; i < to * 2; ++i) m = std::fmax(m, std::fabs(stereo[i]));
    return m;
}

// Frequency of a sine in one channel from its rising zero crossings.
inline double frequency(const std::vector<float>& stereo, int channel, int rate, size_t from, size_t to) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to && i < stereo.size() / 2; ++i) {
        if (stereo[(i - 1) * 2 + channel] < 0.0f && stereo[i * 2 + channel] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return double(crossings - 1) * rate / double(last - first);
}

}  // namespace fixtures

// Costs of the sound path: the audio manager's per-frame update over many
// tracked channels, and mixing many voices through the loopback output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "audio/audio_manager.h"

namespace {

// One second of a 440 Hz mono 16-bit sine at 48 kHz.
std::string writeSine() {
    // One second of mono 16-bit samples: 48,000 frames of 2 bytes, so the data chunk is 96,000
    // bytes.
    const int rate = 48000, frames = rate;
    std::vector<int16_t> pcm(frames);
    for (int i = 0; i < frames; ++i) pcm[i] = int16_t(16000 * std::sin(2 * M_PI * 440.0 * i / rate));
    std::string path = (std::filesystem::temp_directory_path() / "tb_audio_bench.wav").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    // The RIFF size counts the 36 header bytes after it plus the data: 36 + 96,000 = 96,036.
    std::fwrite("RIFF", 1, 4, f); u32(36 + frames * 2); std::fwrite("WAVEfmt ", 1, 8, f);
    // The 16-byte fmt chunk holds PCM format 1, one channel, 48,000 Hz, 96,000 bytes per second,
    // 2-byte blocks and 16 bits per sample.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    std::fwrite("data", 1, 4, f); u32(frames * 2); std::fwrite(pcm.data(), 2, frames, f);
    std::fclose(f);
    return path;
}

struct Rig {
    AssetLibrary library;
    AudioManager manager{&library, SoundOutput::Loopback};
    // The sine file is written once the library and manager exist; the sound maker below captures
    // this to read path.
    std::string path = writeSine();
    Rig() {
        audioManager = &manager;
        library.setDefaultMaker(ASSET_SOUND, [this](AssetLibrary& lib) {
            auto s = std::make_unique<SoundSource>(&lib, lib.soundSystem(), false);
            s->sound = s->makeClip(path);
            return std::unique_ptr<Asset>(std::move(s));
        });
    }
    // Drops the library's defaults, built by the maker that captured this, before the members go,
    // then unhooks the global manager and deletes the file.
    ~Rig() {
        library.defaults = {};
        audioManager = nullptr;
        std::filesystem::remove(path);
    }
};

void BM_AudioManagerUpdate(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < state.range(0); ++i) {
        // Every even-numbered channel is spatial, placed at x = i.
        const bool spatial = i % 2 == 0;
        rig.manager.play("tone", 0, true, 1.0f, 0.5f, spatial, Vector2D(float(i), 0.0f), 500.0f);
    }
    for (auto _ : state) {
        // The listener moves one unit per frame, so the spatial channels never see a still
        // listener.
        rig.manager.listenerPosition.x += 1.0f;
        rig.manager.update();
    }
    state.counters["channels"] = double(rig.manager.channels.size());
}
BENCHMARK(BM_AudioManagerUpdate)->Arg(16)->Arg(128)->Arg(512);

// Mixing 1024 frames (about 21 ms of sound) with N voices playing.
void BM_MixVoices(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < state.range(0); ++i)
        rig.manager.play("tone", 0, true, 1.0f + 0.001f * i, 0.01f, false, Vector2D(), 500.0f);
    // Two floats per frame for 1024 frames.
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        // Renders through the output system directly, so only mixing is timed, not
        // manager.update().
        rig.manager.system->render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixVoices)->Arg(8)->Arg(64)->Arg(512);

}  // namespace

BENCHMARK_MAIN();

// A rig for the audio manager tests: an asset library with a sound batch of
// generated WAV files (440 Hz sounds by ID, an 880 Hz default sound), and an
// audio manager on the loopback output, installed as the global
// `audioManager` for the test's duration.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "audio/audio_manager.h"
#include "sound_fixtures.h"

struct AudioRig : ::testing::Test {
    AssetLibrary library;
    std::unique_ptr<AudioManager> manager;

    static std::string wav(const std::string& name, double seconds, double freq) {
        fixtures::WavParams s;
        s.seconds = seconds;
        s.freq = freq;
        return fixtures::writeWav(name, s);
    }

    void SetUp() override {
        resetProcessState();
        manager = std::make_unique<AudioManager>(&library, SoundOutput::Loopback);
        ASSERT_TRUE(manager->system->ready());
        audioManager = manager.get();
        const std::string defaultPath = wav("default_880.wav", 1.0, 880.0);
        library.setDefaultMaker(ASSET_SOUND, [defaultPath](AssetLibrary& lib) {
            auto asset = std::make_unique<SoundSource>(&lib, lib.soundSystem(), false);
            asset->sound = asset->makeClip(defaultPath);
            return std::unique_ptr<Asset>(std::move(asset));
        });
        const std::string batch = "[\n"
            "{\"ID\": \"beep\", \"path\": \"" + wav("beep.wav", 0.1, 440.0) + "\"},\n"
            "{\"ID\": \"long\", \"path\": \"" + wav("long.wav", 2.0, 440.0) + "\"},\n"
            "{\"ID\": \"cityTheme\", \"path\": \"" + wav("city.wav", 1.0, 440.0) + "\", \"isStream\": true},\n"
            "{\"ID\": \"desertTheme\", \"path\": \"" + wav("desert.wav", 1.0, 660.0) + "\", \"isStream\": true},\n"
            "{\"ID\": \"missing\", \"path\": \"no/such/sound.wav\"}\n]";
        std::vector<unsigned char> bytes(batch.begin(), batch.end());
        testing::internal::CaptureStdout();  // the library announces each batch
        ASSERT_TRUE(library.loadBatch(ASSET_SOUND, fixtures::writeFile("audiobatch.json", bytes)));
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override {
        resetProcessState();
        library.defaults = {};
        for (auto& kind : library.assets) kind.clear();  // clips go before their system
    }

    std::vector<float> render(double seconds) {
        const int frames = static_cast<int>(seconds * SoundSystem::MIX_RATE);
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(manager->system->render(out.data(), frames), SOUND_OK);
        return out;
    }

    // A plain effect play, as the interface sounds do.
    int playEffect(const std::string& name, int group = 0, float volume = 1.0f, bool loop = false) {
        return manager->play(name, group, loop, 1.0f, volume, false, Vector2D(0.0f, 0.0f), 500.0f);
    }

    ChannelInfo& info(int id) { return manager->channels.at(id); }

    float volumeOf(int id) {
        float v = -1.0f;
        EXPECT_EQ(info(id).channel.getVolume(&v), SOUND_OK);
        return v;
    }
};

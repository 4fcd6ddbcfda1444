// Sound assets read from batch entries: their keys, the clip they make or
// fail to make, reloading, and clones sharing one clip.
#include "audio_test_rig.h"

#include <rapidjson/document.h>

#include "platform/sound_clip.h"
#include "platform/sound_decoder.h"
#include "platform/sound_system.h"

namespace {

using SoundAssetTest = AudioRig;
size_t assetFrames(double seconds) { return static_cast<size_t>(seconds * SoundSystem::MIX_RATE); }

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

SoundSource* sound(AssetLibrary& library, const std::string& id) {
    return static_cast<SoundSource*>(library.get(ASSET_SOUND, id));
}

TEST_F(SoundAssetTest, BatchEntriesBecomeSamplesOrStreams) {
    SoundSource* beep = sound(library, "beep");
    ASSERT_TRUE(beep->sound);
    EXPECT_FALSE(beep->isStream);
    EXPECT_FALSE(beep->sound->isStream());
    EXPECT_EQ(beep->system, manager->system.get());
    SoundSource* theme = sound(library, "cityTheme");
    ASSERT_TRUE(theme->sound);
    EXPECT_TRUE(theme->isStream);
    EXPECT_TRUE(theme->sound->isStream());
    // A file that cannot be read leaves an asset without a clip under its ID.
    ASSERT_EQ(library.assets[ASSET_SOUND].count("missing"), size_t(1));
    EXPECT_FALSE(sound(library, "missing")->sound);
}

TEST_F(SoundAssetTest, KeysOfTheWrongTypeCountAsAbsent) {
    const std::string path = wav("keys.wav", 0.1, 440.0);
    struct Case {
        std::string json;
        bool hasSound, isStream;
    } cases[] = {
        {"{}", false, false},
        {"{\"path\": 7}", false, false},
        {"{\"path\": \"" + path + "\", \"isStream\": 1}", true, false},
        {"{\"path\": \"" + path + "\", \"isStream\": true}", true, true},
        {"{\"path\": \"no/such/file.ogg\", \"isStream\": true}", false, true},
    };
    const Asset* prototype = library.getDefault(ASSET_SOUND);
    for (const Case& c : cases) {
        rapidjson::Document d = parse(c.json);
        std::unique_ptr<Asset> made = prototype->create(d, &library);
        ASSERT_TRUE(made) << c.json;
        auto* s = static_cast<SoundSource*>(made.get());
        EXPECT_EQ(s->type, ASSET_SOUND);
        EXPECT_EQ(s->library, &library);
        EXPECT_EQ(bool(s->sound), c.hasSound) << c.json;
        EXPECT_EQ(s->isStream, c.isStream) << c.json;
        if (s->sound) {
            EXPECT_EQ(s->sound->isStream(), c.isStream) << c.json;
        }
    }
}

TEST_F(SoundAssetTest, LoadReplacesTheClipOnlyWhenANewOneIsMade) {
    SoundSource* beep = sound(library, "beep");
    const std::shared_ptr<SoundClip> old = beep->sound;
    rapidjson::Document noPath = parse("{\"isStream\": true}");
    EXPECT_FALSE(beep->load(noPath));
    EXPECT_TRUE(beep->isStream);  // set before the path is looked at
    EXPECT_EQ(beep->sound, old);
    rapidjson::Document badPath = parse("{\"path\": \"no/such/file.wav\"}");
    EXPECT_FALSE(beep->load(badPath));
    EXPECT_EQ(beep->sound, old);
    rapidjson::Document good = parse("{\"path\": \"" + wav("reload.wav", 0.2, 440.0) + "\"}");
    EXPECT_TRUE(beep->load(good));
    ASSERT_TRUE(beep->sound);
    EXPECT_NE(beep->sound, old);
    EXPECT_EQ(beep->sound->frames(), assetFrames(0.2));
}

// Clones share one clip; unloading one copy, or the original, leaves the
// other playable, and a sound already playing finishes.
TEST_F(SoundAssetTest, ClonesShareTheClipAndUnloadLetsGoOfOneHold) {
    SoundSource* beep = sound(library, "long");
    std::unique_ptr<Asset> copy = beep->clone();
    auto* clone = static_cast<SoundSource*>(copy.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->sound, beep->sound);
    EXPECT_EQ(clone->system, beep->system);
    const int id = playEffect("long");
    beep->unload();
    EXPECT_FALSE(beep->sound);
    ASSERT_TRUE(clone->sound);
    EXPECT_EQ(playEffect("long"), id + 1);
    EXPECT_FALSE(manager->channels.count(id + 1));  // the stored asset plays nothing now
    auto out = render(0.2);
    EXPECT_GT(fixtures::rms(out, 0, 1000), 0.1);  // the first play goes on
    SoundChannel again;
    EXPECT_EQ(manager->system->playClip(clone->sound, false, &again), SOUND_OK);
}

TEST_F(SoundAssetTest, WithoutASoundSystemNoClipIsMade) {
    library.setSoundSystem(nullptr);
    rapidjson::Document d = parse("{\"path\": \"" + wav("orphan.wav", 0.1, 440.0) + "\"}");
    std::unique_ptr<Asset> made = library.getDefault(ASSET_SOUND)->create(d, &library);
    EXPECT_FALSE(static_cast<SoundSource*>(made.get())->sound);
}

}  // namespace

namespace {

// The shipped default sound is read by our layer.
TEST_F(SoundAssetTest, TheDefaultSoundFileDecodes) {
    std::unique_ptr<Asset> made = makeDefaultSound(library);
    auto* def = static_cast<SoundSource*>(made.get());
    EXPECT_EQ(def->type, ASSET_SOUND);
    EXPECT_FALSE(def->isStream);
    ASSERT_TRUE(def->sound) << "bin/content/audio/default.ogg";
    EXPECT_GT(def->sound->frames(), size_t(0));
}

}  // namespace

namespace {

// Damaged and truncated Ogg files once crashed start-up inside the decoder.
// Each is refused cleanly as a sample; as a stream it is refused when its
// headers are broken, and otherwise plays only what decodes, to a clean end.
TEST_F(SoundAssetTest, DamagedOggFilesAreRefusedWithADiagnostic) {
    const Asset* prototype = library.getDefault(ASSET_SOUND);
    for (int n = 1; n <= 4; ++n) {
        const std::string path = "tests/audio/data/corrupt-ogg/crash_ogg_" + std::to_string(n) + ".ogg";
        for (bool stream : {false, true}) {
            SCOPED_TRACE(path + (stream ? " as a stream" : " as a sample"));
            rapidjson::Document d =
                parse("{\"path\": \"" + path + "\", \"isStream\": " + (stream ? "true" : "false") + "}");
            testing::internal::CaptureStderr();
            std::unique_ptr<Asset> made = prototype->create(d, &library);
            const std::string out = testing::internal::GetCapturedStderr();
            auto* s = static_cast<SoundSource*>(made.get());
            if (!s->sound) {
                EXPECT_NE(out.find("sound \"" + path + "\" not loaded: The sound file is damaged.\n"),
                          std::string::npos)
                    << out;
                continue;
            }
            ASSERT_TRUE(stream) << "a damaged file decoded whole";
            SoundChannel ch;
            ASSERT_EQ(manager->system->playClip(s->sound, false, &ch), SOUND_OK);
            render(2.0);
            bool playing = true;
            ch.isPlaying(&playing);
            EXPECT_FALSE(playing);
        }
    }
}

// A valid Ogg file decodes to its exact length, whole and streamed, and again
// after a rewind.
TEST_F(SoundAssetTest, AValidOggDecodesToItsExactFrameCount) {
    const std::string path = "tests/audio/data/sine440.ogg";
    SoundPcm pcm;
    ASSERT_EQ(decodeSoundFile(path, &pcm), SOUND_OK);
    EXPECT_EQ(pcm.frames(), size_t(44100));
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(openSoundDecoder(path, &decoder), SOUND_OK);
    std::vector<int16_t> buffer(1000 * decoder->channels());
    for (int pass = 0; pass < 2; ++pass) {
        size_t total = 0;
        for (size_t got; (got = decoder->read(buffer.data(), 1000)) > 0;) total += got;
        EXPECT_EQ(total, size_t(44100)) << "pass " << pass;
        ASSERT_TRUE(decoder->rewind());
    }
}

}  // namespace

// Sound assets read from batch entries: their keys, the clip they make or
// fail to make, reloading, and clones sharing one clip.
#include "audio_test_rig.h"

#include <rapidjson/document.h>

#include "platform/sound_clip.h"

namespace {

using SoundAssetTest = AudioRig;
size_t frames(double seconds) { return static_cast<size_t>(seconds * SoundSystem::MIX_RATE); }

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
    EXPECT_EQ(beep->audioManager, manager.get());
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
    EXPECT_EQ(beep->sound->frames(), frames(0.2));
}

// Clones share one clip; unloading one copy, or the original, leaves the
// other playable, and a sound already playing finishes.
TEST_F(SoundAssetTest, ClonesShareTheClipAndUnloadLetsGoOfOneHold) {
    SoundSource* beep = sound(library, "long");
    std::unique_ptr<Asset> copy = beep->clone();
    auto* clone = static_cast<SoundSource*>(copy.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->sound, beep->sound);
    EXPECT_EQ(clone->audioManager, beep->audioManager);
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

TEST_F(SoundAssetTest, WithoutAnAudioManagerNoClipIsMade) {
    audioManager = nullptr;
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

// Sound assets: reading their batch keys and making their clips.
#include "assets/asset_sound.h"

#include "assets/asset_library.h"
#include "assets/content_report.h"
#include "assets/json_read.h"
#include "platform/content_path.h"
#include "platform/sound_system.h"

SoundSource::SoundSource(AssetLibrary* library, SoundSystem* system_, bool isStream_)
    : Asset(ASSET_SOUND, library), isStream(isStream_), system(system_) {}

std::shared_ptr<SoundClip> SoundSource::makeClip(const std::string& path) const {
    std::shared_ptr<SoundClip> clip;
    // Without a sound system the result is a null clip and no note.
    if (!system) return clip;
    const SoundResult result = system->createClip(path, isStream, &clip);
    // A failure on an empty path stays silent, so a create for an element with no "path" adds no
    // note.
    if (result != SOUND_OK && !path.empty())
        ContentReport::note("sound \"" + path + "\" not loaded: " + soundErrorString(result));
    return clip;
}

// The copy shares the same clip through the shared_ptr, not a new one.
std::unique_ptr<Asset> SoundSource::clone() const { return std::make_unique<SoundSource>(*this); }

bool SoundSource::load(const rapidjson::Value& object) {
    // isStream is set before the path is checked, so it changes even when load returns false.
    isStream = jsonBool(object, "isStream", false);
    if (!jsonMember(object, "path") || !jsonMember(object, "path")->IsString()) return false;
    std::shared_ptr<SoundClip> clip = makeClip(jsonString(object, "path", ""));
    // On failure the previous clip stays in place.
    if (!clip) return false;
    sound = std::move(clip);
    return true;
}

void SoundSource::unload() { sound.reset(); }

std::unique_ptr<Asset> SoundSource::create(const rapidjson::Value& object, AssetLibrary* library) const {
    // A null library means no sound system, which yields an asset with a null clip.
    auto asset = std::make_unique<SoundSource>(library, library ? library->soundSystem() : nullptr,
                                               jsonBool(object, "isStream", false));
    asset->sound = asset->makeClip(jsonString(object, "path", ""));
    return asset;
}

std::unique_ptr<Asset> makeDefaultSound(AssetLibrary& library) {
    auto asset = std::make_unique<SoundSource>(&library, library.soundSystem(), false);
    asset->sound = asset->makeClip(contentPath("audio/default.ogg"));
    return asset;
}

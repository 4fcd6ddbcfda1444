// Sound assets: one clip of our sound layer made from an audio file (WAV or
// Ogg Vorbis) through the platform sound system. A sample is decoded
// whole when the asset is made; a stream is decoded while it plays.
//
// Invariants: `sound` is null when no clip could be made (a missing or
// unreadable file, no sound system); such an asset plays nothing. Clips are
// shared: a clone holds the same clip, and the clip lives until its last
// holder (asset or playing channel) lets it go.
#pragma once

#include <memory>
#include <string>

#include "assets/asset.h"

class SoundClip;
class SoundSystem;

class SoundSource : public Asset {
public:
    SoundSource(AssetLibrary* library, SoundSystem* system, bool isStream = false);

    std::unique_ptr<Asset> clone() const override;
    // Sets isStream from "isStream"; with a "path", makes a new clip from it.
    // False without a path or when no clip could be made (the old one stays).
    bool load(const rapidjson::Value& object) override;
    // Lets go of the clip; the asset then plays nothing.
    void unload() override;
    // A new asset from "isStream" and "path", made through the library's
    // sound system; returned also when no clip could be made.
    std::unique_ptr<Asset> create(const rapidjson::Value& object, AssetLibrary* library) const override;

    // A clip of the file at path (relative to the working directory) as a
    // stream or a sample per isStream; null on failure, which is noted as a
    // content problem naming the file (an empty path is silent).
    std::shared_ptr<SoundClip> makeClip(const std::string& path) const;

    std::shared_ptr<SoundClip> sound;
    bool isStream = false;
    SoundSystem* system = nullptr;
};

// The default sound asset: the content folder's audio/default.ogg as a sample,
// made through the library's sound system.
std::unique_ptr<Asset> makeDefaultSound(AssetLibrary& library);

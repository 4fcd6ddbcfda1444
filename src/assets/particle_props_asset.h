// A particle preset: one ParticleProps record read from the particle batch.
//
// A preset made from a batch entry starts from the record's defaults and then
// reads every key; a key that is absent (or of the wrong kind) sets its field
// to the key's own fallback, which is not always the record's default (sizes
// fall back to 1, the fade style to NONE). The texture name in "textureID"
// becomes a texture index through the library's texture lookup when the preset
// loads.
#pragma once

#include "assets/asset.h"
#include "assets/particle_props.h"

class ParticlePropsAsset : public Asset {
public:
    explicit ParticlePropsAsset(AssetLibrary* library);

    std::unique_ptr<Asset> clone() const override;
    bool load(const rapidjson::Value& object) override;
    std::unique_ptr<Asset> create(const rapidjson::Value& object, AssetLibrary* library) const override;

    ParticleProps props;
};

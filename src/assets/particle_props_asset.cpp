// Particle presets; see particle_props_asset.h.
#include "assets/particle_props_asset.h"

#include "assets/asset_library.h"
#include "assets/content_report.h"
#include "assets/json_read.h"

namespace {
// Reads an object with "x" and "y"; an absent object leaves `v` unchanged, a
// missing or non-float member gives 0.
void readVector(const rapidjson::Value& object, const char* key, Vector2D& v) {
    // A key that is present but not an object is noted by jsonObject, and `v` is left as it was.
    const rapidjson::Value* member = jsonObject(object, key);
    if (!member) return;
    // Problems in "x" and "y" fold into one problem naming the key in the entry's report, for
    // example "\"velocity\" (\"x\" is not a float written with a decimal point)".
    ContentReport report(std::string("\"") + key + "\"");
    v.x = jsonFloat(*member, "x", 0.0f);
    v.y = jsonFloat(*member, "y", 0.0f);
}

// "NONE" is not listed, so naming it is noted as unknown, although the result is NONE all the
// same.
PARTICLE_FADE_STYLE fadeStyleNamed(const std::string& name) {
    if (name == "FADE_OUT") return PARTICLE_FADE_STYLE::FADE_OUT;
    if (name == "FADE_IN_OUT") return PARTICLE_FADE_STYLE::FADE_IN_OUT;
    ContentReport::note("unknown \"fadeStyle\" \"" + name + "\"; NONE used");
    return PARTICLE_FADE_STYLE::NONE;
}

PARTICLE_ROTATE_STYLE rotateStyleNamed(const std::string& name) {
    // ZERO and INITIAL_VELOCITY_AND_SPIN share one value, so both names read to the same style.
    static const struct {
        const char* name;
        PARTICLE_ROTATE_STYLE style;
    } styles[] = {
        {"RANDOM_SPIN", PARTICLE_ROTATE_STYLE::RANDOM_SPIN},
        {"RANDOM", PARTICLE_ROTATE_STYLE::RANDOM},
        {"INITIAL_VELOCITY", PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY},
        {"INITIAL_VELOCITY_AND_SPIN", PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN},
        {"ZERO", PARTICLE_ROTATE_STYLE::ZERO},
    };
    for (const auto& s : styles)
        if (name == s.name) return s.style;
    ContentReport::note("unknown \"rotateStyle\" \"" + name + "\"; RANDOM_SPIN used");
    return PARTICLE_ROTATE_STYLE::RANDOM_SPIN;
}
}  // namespace

ParticlePropsAsset::ParticlePropsAsset(AssetLibrary* library) : Asset(ASSET_PARTICLEPROPS, library) {}

std::unique_ptr<Asset> ParticlePropsAsset::clone() const { return std::make_unique<ParticlePropsAsset>(*this); }

bool ParticlePropsAsset::load(const rapidjson::Value& object) {
    readVector(object, "velocity", props.velocity);
    readVector(object, "velocityVariation", props.velocityVariation);
    props.r = jsonFloat(object, "r", 1.0f);
    props.g = jsonFloat(object, "g", 1.0f);
    props.b = jsonFloat(object, "b", 1.0f);
    props.a = jsonFloat(object, "a", 1.0f);
    // These fallbacks are 1, not the record's 30, 5 and 8, so an entry without size keys gets
    // particles of size 1.
    props.sizeBegin = jsonFloat(object, "sizeBegin", 1.0f);
    props.sizeEnd = jsonFloat(object, "sizeEnd", 1.0f);
    props.sizeVariation = jsonFloat(object, "sizeVariation", 1.0f);
    // The key is spelled "lifeTime", unlike the field.
    props.lifetime = jsonFloat(object, "lifeTime", 1.0f);
    props.textured = jsonBool(object, "textured", false);

    const std::string texture = jsonString(object, "textureID", "");
    // The index is reset on every load, so an absent name, an empty one or one of the wrong kind
    // means no texture.
    props.textureID = PARTICLE_NO_TEXTURE;
    if (!texture.empty()) {
        // With no library, any named texture becomes index 0, not PARTICLE_NO_TEXTURE.
        uint32_t index = library ? library->textureIndex(texture) : 0;
        props.textureID = static_cast<int32_t>(index);
    }

    const std::string fade = jsonString(object, "fadeStyle", "");
    // An absent fadeStyle gives NONE, where a fresh record would hold FADE_OUT.
    props.fadeStyle = fade.empty() ? PARTICLE_FADE_STYLE::NONE : fadeStyleNamed(fade);
    const std::string rotate = jsonString(object, "rotateStyle", "");
    props.rotateStyle = rotate.empty() ? PARTICLE_ROTATE_STYLE::RANDOM_SPIN : rotateStyleNamed(rotate);
    return true;
}

// Nothing of this asset's own props carries over: the new preset starts from the record defaults,
// and load's result is not checked because it is always true.
std::unique_ptr<Asset> ParticlePropsAsset::create(const rapidjson::Value& object, AssetLibrary* library) const {
    auto preset = std::make_unique<ParticlePropsAsset>(library);
    preset->load(object);
    return preset;
}

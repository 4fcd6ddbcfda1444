// Registration of the drawing and particle types: the enumerations "Shader
// Flags", "Fonts", "ParticleFadeStyle" and "ParticleRotateStyle" (3 has two
// names; the first, "INITIAL_VELOCITY_AND_SPIN", is the one values turn
// into), the sprite, animation and text components, the particle preset and
// the two emitters, and the post-processor's effect switches and timers.
// Texture "textureID" carries the "TextureID" metadata, so scene files store
// the texture's name.
#include "reflection/registration.h"

#include "reflection/glm_rttr.h"
#include "reflection/metadata.h"
#include "render/particle_emitter.h"
#include "assets/particle_props.h"
#include "render/post_processor.h"
#include "render/text_request.h"
#include "render/texture_component.h"

#include <rttr/registration>

namespace {

// Each value(...) pairs a name with an enumerator; that name is the text reflection gives for the
// value and the text it accepts back.
void registerDrawingEnumerations() {
    using rttr::registration;
    using rttr::value;

    // These are bit values. Texture's flags property is an int tagged SHADERFLAGS, so the editor
    // treats it as a set of these bits, not as one enumerator.
    registration::enumeration<shaderFlags>("Shader Flags")(
        value("No Texture", NO_TEXTURE),
        value("Non Diagetic", NON_DIAGETIC));
    // These names are the ones a TextComponent's font is read and written as.
    registration::enumeration<TextFonts>("Fonts")(
        value("ThaleahFat", ThaleahFat),
        value("Baloo", Baloo),
        value("ThickBaloo", ThickBaloo));
}

void registerDrawingComponents() {
    using rttr::registration;
    using rttr::metadata;

    // The registered names are the keys, so the member positionOffset appears as "position
    // offset", and "diagetic" must be spelled as it stands here to match existing files.
    registration::class_<TextComponent>("TextComponent")
        .property("text", &TextComponent::text)
        .property("font", &TextComponent::font)
        .property("scale", &TextComponent::scale)
        .property("color", &TextComponent::color)
        .property("strokeColor", &TextComponent::strokeColor)
        .property("strokeThickness", &TextComponent::strokeThickness)
        .property("centered", &TextComponent::centered)
        .property("diagetic", &TextComponent::diagetic)
        .property("position offset", &TextComponent::positionOffset);

    // Only textureID carries kTextureIdKey, so only it is stored by texture name. An index no
    // texture has is written as the empty name, which reads back as no texture. flags carries
    // SHADERFLAGS and is edited as a bit set.
    registration::class_<Texture>("Texture")
        .property("textureID", &Texture::textureID)(metadata(kTextureIdKey, true))
        .property("index", &Texture::index)
        .property("flags", &Texture::flags)(metadata(SHADERFLAGS, true))
        .property("alpha", &Texture::alpha)
        .property("layer", &Texture::layer)
        .property("tint", &Texture::tint);

    // currentTime and isPlaying are reflected alongside maxStep and stepInterval, so an
    // animation's running state goes with its settings.
    registration::class_<Animation>("Animation")
        .property("maxStep", &Animation::maxStep)
        .property("stepInterval", &Animation::stepInterval)
        .property("currentTime", &Animation::currentTime)
        .property("isPlaying", &Animation::isPlaying);
}

void registerParticleTypes() {
    using rttr::registration;
    using rttr::value;
    using rttr::metadata;

    // The enumerators are qualified by the type name, and each is registered under that same
    // spelling.
    registration::enumeration<PARTICLE_FADE_STYLE>("ParticleFadeStyle")(
        value("NONE", PARTICLE_FADE_STYLE::NONE),
        value("FADE_OUT", PARTICLE_FADE_STYLE::FADE_OUT),
        value("FADE_IN_OUT", PARTICLE_FADE_STYLE::FADE_IN_OUT));

    // All five names are registered in one call. Where two names share a value, either name reads
    // as that value.
    registration::enumeration<PARTICLE_ROTATE_STYLE>("ParticleRotateStyle")(
        value("RANDOM_SPIN", PARTICLE_ROTATE_STYLE::RANDOM_SPIN),
        value("RANDOM", PARTICLE_ROTATE_STYLE::RANDOM),
        value("INITIAL_VELOCITY", PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY),
        value("INITIAL_VELOCITY_AND_SPIN", PARTICLE_ROTATE_STYLE::INITIAL_VELOCITY_AND_SPIN),
        value("ZERO", PARTICLE_ROTATE_STYLE::ZERO));

    // r, g, b and a are tagged NORMALIZED, so the editor keeps them in 0..1. This textureID has no
    // kTextureIdKey, so unlike Texture's it is not turned into a texture name.
    registration::class_<ParticleProps>("ParticleProps")
        .property("velocity", &ParticleProps::velocity)
        .property("velocityVariation", &ParticleProps::velocityVariation)
        .property("r", &ParticleProps::r)(metadata(NORMALIZED, true))
        .property("g", &ParticleProps::g)(metadata(NORMALIZED, true))
        .property("b", &ParticleProps::b)(metadata(NORMALIZED, true))
        .property("a", &ParticleProps::a)(metadata(NORMALIZED, true))
        .property("sizeBegin", &ParticleProps::sizeBegin)
        .property("sizeEnd", &ParticleProps::sizeEnd)
        .property("sizeVariation", &ParticleProps::sizeVariation)
        .property("lifetime", &ParticleProps::lifetime)
        .property("textured", &ParticleProps::textured)
        .property("textureID", &ParticleProps::textureID)
        .property("fadeStyle", &ParticleProps::fadeStyle)
        .property("rotateStyle", &ParticleProps::rotateStyle);

    // particleProps is a reflected ParticleProps, so an emitter's preset nests as one object under
    // this key.
    registration::class_<ParticleEmitter>("ParticleEmitter")
        .property("position", &ParticleEmitter::position)
        .property("layer", &ParticleEmitter::layer)
        .property("particleProps", &ParticleEmitter::particleProps)
        .property("emitByDefault", &ParticleEmitter::emitByDefault);

    // The four properties have the same names as ParticleEmitter's, so the two emitter components
    // share one JSON shape.
    registration::class_<EmoteEmitter>("EmoteEmitter")
        .property("position", &EmoteEmitter::position)
        .property("layer", &EmoteEmitter::layer)
        .property("particleProps", &EmoteEmitter::particleProps)
        .property("emitByDefault", &EmoteEmitter::emitByDefault);
}

void registerPostProcessor() {
    using rttr::registration;
    using rttr::metadata;

    // The display names with spaces are the keys, not the member names. Shake Strength and Blur
    // Strength are tagged NORMALIZED, so they are edited in 0..1.
    registration::class_<PostProcessor>("PostProcessor")
        .property("Confuse", &PostProcessor::confuse)
        .property("Chaos", &PostProcessor::chaos)
        .property("Shake", &PostProcessor::shake)
        .property("Invert", &PostProcessor::invert)
        .property("Blur", &PostProcessor::blur)
        .property("Greyscale", &PostProcessor::greyscale)
        .property("Shake Time", &PostProcessor::shakeTime)
        .property("Invert Time", &PostProcessor::invertTime)
        .property("Blur Time", &PostProcessor::blurTime)
        .property("Greyscale Time", &PostProcessor::greyscaleTime)
        .property("Shake Strength", &PostProcessor::shakeStrength)(metadata(NORMALIZED, true))
        .property("Blur Strength", &PostProcessor::blurStrength)(metadata(NORMALIZED, true))
        .property("DISCO", &PostProcessor::disco);
}

} // namespace

// This must run before any scene or prefab file is read, since reading looks up components and
// properties by the names registered here.
void registerRenderTypes() {
    registerDrawingEnumerations();
    registerDrawingComponents();
    registerParticleTypes();
    registerPostProcessor();
}

// Sprite submission, animation stepping and text submission.
#include "render/render_systems.h"

#include "ecs/transform.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

float spriteDepth(int32_t layer, ENTITYTYPE tag) {
    // Layer 3 gives 0.03 and layer -95 gives -0.95; at layer 0 the tag decides, with UI at -0.09
    // the nearest, since smaller depths lie in front.
    if (layer != 0) return float(layer) * 0.01f;
    switch (tag) {
        case MAP: return -0.02f;
        case UI: return -0.09f;
        case FIST: return -0.08f;
        case BACKGROUND: return -0.01f;
        case DEFAULT: return -0.03f;
        default: return 0.0f;
    }
}

glm::vec2 spriteUvScale(ENTITYTYPE tag, const Transform& transform) {
    if (tag != MAP) return {1.0f, 1.0f};
    // A 250x100 map block gives (2.5, 1), so its texture repeats two and a half times across and
    // once down.
    return {transform.size.x / 100.0f, transform.size.y / 100.0f};
}

void stepAnimation(Texture& texture, Animation& animation, float dt) {
    if (!animation.isPlaying) return;
    // The countdown is by dt, and nothing changes while currentTime stays positive.
    animation.currentTime -= dt;
    if (animation.currentTime > 0.0f) return;
    // Zero frames has no next frame: keep it and only restart the countdown.
    if (animation.maxStep > 0) texture.index = (texture.index + 1) % animation.maxStep;
    // The countdown is reset rather than added to, so with stepInterval 0.1 an overshoot to -0.05
    // still waits a full 0.1 for the next frame, and a long dt advances only one frame.
    animation.currentTime = animation.stepInterval;
}

void submitSprites(OpenGLRenderer& renderer, float, const std::vector<unsigned>& entities,
                   BaseInfo* infos, Transform* transforms, Texture* textures) {
    for (size_t i = 0; i < entities.size(); ++i) {
        if (!infos[i].active) continue;
        const Transform& t = transforms[i];
        const Texture& tex = textures[i];
        const float z = spriteDepth(tex.layer, infos[i].tag);
        // The colour is white carrying the texture's alpha, and the tint is passed separately.
        renderer.addSprite(instanceMatrix(t.position.x, t.position.y, z, t.size.x, t.size.y, t.rotation),
                           tex.flags, tex.textureID, tex.index, spriteUvScale(infos[i].tag, t),
                           {1.0f, 1.0f, 1.0f, tex.alpha}, tex.tint);
    }
}

void advanceAnimations(float dt, const std::vector<unsigned>& entities, BaseInfo* infos,
                       Texture* textures, Animation* animations) {
    for (size_t i = 0; i < entities.size(); ++i)
        if (infos[i].active) stepAnimation(textures[i], animations[i], dt);
}

// With offset (10, 20) and the entity at (100, 50), a diagetic text lands at (110, 70) and any
// other at (10, 20).
TextRequest textRequestFor(const TextComponent& c, const Transform& transform) {
    TextRequest request;
    request.text = c.text;
    request.x = c.positionOffset.x;
    request.y = c.positionOffset.y;
    if (c.diagetic) {
        request.x += transform.position.x;
        request.y += transform.position.y;
    }
    request.scale = c.scale;
    request.centered = c.centered;
    request.diagetic = c.diagetic;
    request.color = c.color;
    request.strokeColor = c.strokeColor;
    request.strokeThickness = c.strokeThickness;
    request.font = c.font;
    return request;
}

void submitTextComponents(OpenGLRenderer& renderer, float, const std::vector<unsigned>& entities,
                          BaseInfo* infos, Transform* transforms, TextComponent* texts) {
    // Requests are appended in row order, and nothing here empties the queue.
    for (size_t i = 0; i < entities.size(); ++i)
        if (infos[i].active) renderer.textQueue.push_back(textRequestFor(texts[i], transforms[i]));
}

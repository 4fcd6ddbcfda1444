// The order and grouping of a frame's instanced draws, worked out on the CPU
// so that a software renderer shades less for the same picture:
//  - an instance wholly outside the view (or beyond the depth range) is
//    skipped, and so is one whose colour or tint alpha is 0 where
//    alpha-to-coverage is in force (it covers no sample);
//  - an opaque instance (colour and tint alpha at least 1 and a texture
//    without a translucent texel, or none) is drawn without blending or
//    alpha-to-coverage: with alpha 1 both give the colour itself;
//  - a see-through instance (colour times tint alpha below 1, or a texture
//    with texels of alpha strictly between 0 and 1) is drawn after all the
//    others, farthest first, blended without alpha-to-coverage and without
//    writing depth, so that it blends over whatever lies behind it however
//    it was submitted. Drawn before what is behind it, it blended with the
//    cleared frame and its depth then hid what came after; coverage that
//    follows alpha on top of the blend would weigh it by its alpha twice.
//    Equal depths keep their order (sprites before quads), the later drawn
//    over the earlier. Texels of alpha 0 or 1 alone need no such order where
//    coverage follows alpha (the game's four-sample target): a clear texel
//    covers no sample, so it neither colours nor writes depth;
//  - large opaque sprites are drawn first, nearest first, so that what lies
//    behind them fails the depth test before it is shaded. A sprite moves
//    ahead only past earlier sprites that cannot change the picture by it:
//    those it does not overlap on screen, those strictly behind it (it would
//    have covered them anyway) and opaque ones strictly in front of it (they
//    cover it either way). Equal depths keep their order, since the depth
//    test then lets the first drawn win.
// Everything else keeps the order it was submitted in, sprites before quads;
// a run never holds both sprites and quads, except the see-through run.
//
// A textured instance that covers a large share of the view is marked to be
// drawn alone, in a draw of its own texture (texture_batches.h): a software
// renderer samples one bound texture far faster than one chosen per instance
// among sixteen, which pays for the extra draw once the instance covers many
// pixels.
//
// Bounds are the screen rectangle of the instance's four corners in clip
// space (x, y in -1..1 on screen); an instance whose corners cannot be placed
// (w <= 0) is never skipped and counts as overlapping everything at every
// depth.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// A plan has at most this many runs: past it, everything between the leading
// sprites and the see-through run is drawn blended (the same picture), so
// that a frame alternating opaque and translucent instances does not become
// one draw each.
constexpr size_t kMaxDrawRuns = 64;
// At most this many instances of a frame are marked to be drawn alone; each
// adds at most two draws.
constexpr size_t kMaxAloneDraws = 64;

// One stretch of the draw order drawn with the same blending state.
struct DrawRun {
    uint32_t first = 0;  // position in `DrawPlan::order`
    uint32_t count = 0;
    bool opaque = false;  // drawn without blending or alpha-to-coverage
    // Drawn blended without alpha-to-coverage or depth writes (the last run).
    bool seeThrough = false;
};

// Clip-space bounds of one instance.
struct InstanceBounds {
    glm::vec2 min{0.0f}, max{0.0f};
    float nearZ = 0.0f, farZ = 0.0f;  // smallest and largest depth of the corners
    bool placed = false;              // false: unknown, overlaps everything
};

struct PlannedInstance {
    uint32_t index = 0;
    InstanceBounds bounds;
    bool opaque = false;
    bool textured = false;  // samples a registered texture
    bool seeThrough = false;
};

struct DrawPlan {
    std::vector<uint32_t> order;  // instance index at each drawn position
    std::vector<DrawRun> runs;    // consecutive, covering `order`
    // Per drawn position: 1 when the instance is drawn alone (see above).
    std::vector<uint8_t> alone;
    // True when `order` is 0, 1, 2, ... count - 1 (nothing skipped or moved).
    bool inSubmittedOrder = true;
    // Working lists, kept between frames.
    std::vector<PlannedInstance> leading, sprites, quads, seeThrough;
};

// A frame's instances as the renderer holds them, and what the plan needs to
// know about the target and the textures.
struct PlanInputs {
    const glm::mat4* models = nullptr;
    const uint32_t* flags = nullptr;
    const uint32_t* textureIndices = nullptr;
    const glm::vec4* colors = nullptr;
    const glm::vec4* tints = nullptr;
    uint32_t count = 0;    // instances [0, count)
    uint32_t sprites = 0;  // of which [0, sprites) are sprites
    // Per registered texture: 1 when every texel is opaque. Its size is the
    // number of registered textures.
    const std::vector<uint8_t>* opaqueTextures = nullptr;
    // Per registered texture: 1 when some texel's alpha lies strictly between
    // 0 and 1. Null, or shorter than the registered textures: none has.
    const std::vector<uint8_t>* partlyClearTextures = nullptr;
    glm::mat4 worldToClip{1.0f};   // projection * view
    glm::mat4 screenToClip{1.0f};  // projection alone ("Non Diagetic" instances)
    bool dropInvisible = false;    // alpha-to-coverage is in force
};

// The bounds of the unit quad under `toClip * model`.
InstanceBounds instanceBounds(const glm::mat4& toClip, const glm::mat4& model);
// Whether an instance with these bounds can cover any pixel of the view.
bool inView(const InstanceBounds& b);
// Whether everything an instance draws has alpha 1 or more: colour and tint
// alpha at least 1, and a texture without a translucent texel (or none).
bool instanceOpaque(uint32_t textureIndex, uint32_t flags, const glm::vec4& color,
                    const glm::vec4& tint, const std::vector<uint8_t>& opaqueTextures);
// Whether an instance draws something of alpha strictly between 0 and 1:
// colour times tint alpha below 1, or a texture with such texels.
bool instanceSeeThrough(uint32_t textureIndex, uint32_t flags, const glm::vec4& color,
                        const glm::vec4& tint, const std::vector<uint8_t>& partlyClearTextures);

// Fills `plan` for the frame (its vectors are reused).
void planDraws(const PlanInputs& in, DrawPlan& plan);

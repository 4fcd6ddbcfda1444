// The order and grouping of a frame's instanced draws, worked out on the CPU
// so that a software renderer shades less for the same picture:
//  - an instance wholly outside the view (or beyond the depth range) is
//    skipped, and so is one whose colour or tint alpha is 0 where
//    alpha-to-coverage is in force (it covers no sample);
//  - an opaque instance (colour and tint alpha at least 1 and a texture
//    without a translucent texel, or none) is drawn without blending or
//    alpha-to-coverage: with alpha 1 both give the colour itself;
//  - large opaque sprites are drawn first, nearest first, so that what lies
//    behind them fails the depth test before it is shaded. A sprite moves
//    ahead only past earlier sprites that cannot change the picture by it:
//    those it does not overlap on screen, those strictly behind it (it would
//    have covered them anyway) and opaque ones strictly in front of it (they
//    cover it either way). Equal depths keep their order, since the depth
//    test then lets the first drawn win.
// Everything else keeps the order it was submitted in, sprites before quads;
// a run never holds both sprites and quads.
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

// A plan has at most this many runs: past it, everything after the leading
// sprites is drawn blended (the same picture), so that a frame alternating
// opaque and translucent instances does not become one draw each.
constexpr size_t kMaxDrawRuns = 64;
// At most this many instances of a frame are marked to be drawn alone; each
// adds at most two draws.
constexpr size_t kMaxAloneDraws = 64;

// One stretch of the draw order drawn with the same blending state.
struct DrawRun {
    uint32_t first = 0;  // position in `DrawPlan::order`
    uint32_t count = 0;
    bool opaque = false;  // drawn without blending or alpha-to-coverage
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
};

struct DrawPlan {
    std::vector<uint32_t> order;  // instance index at each drawn position
    std::vector<DrawRun> runs;    // consecutive, covering `order`
    // Per drawn position: 1 when the instance is drawn alone (see above).
    std::vector<uint8_t> alone;
    // True when `order` is 0, 1, 2, ... count - 1 (nothing skipped or moved).
    bool inSubmittedOrder = true;
    // Working lists, kept between frames.
    std::vector<PlannedInstance> leading, sprites, quads;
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

// Fills `plan` for the frame (its vectors are reused).
void planDraws(const PlanInputs& in, DrawPlan& plan);

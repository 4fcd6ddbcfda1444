// Culling, opacity, the front-to-back start and the back-to-front end of
// the frame's draw order.
#include "render/draw_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/texture_batches.h"
#include "render/texture_component.h"

namespace {

// Screen rectangles closer than this (in clip units, about 2.5 pixels of a
// 1280-wide target) count as overlapping, so rounding never hides an overlap.
constexpr float kOverlapMargin = 0.004f;
// Depths closer than this count as equal: far more than the depth buffer's
// step (2^-24 of the range), so two depths it holds apart are apart here.
constexpr float kDepthMargin = 1e-5f;
// A sprite moves ahead only when its rectangle is at least this share of the
// view: moving small ones saves little shading and costs checks.
constexpr float kLeadingArea = 1.0f / 64.0f;
// At most this many sprites are checked for moving ahead in a frame, which
// bounds the checks to a few passes over the sprites.
constexpr size_t kMaxCandidates = 64;
// A textured instance is drawn alone when its rectangle is at least this share
// of the view (about 14,000 pixels of a 1280x720 target): below it the draw's
// own cost outweighs the cheaper sampling.
constexpr float kAloneArea = 1.0f / 64.0f;

constexpr uint32_t kNonDiagetic = NON_DIAGETIC;

bool overlap(const InstanceBounds& a, const InstanceBounds& b) {
    if (!a.placed || !b.placed) return true;
    return a.min.x <= b.max.x + kOverlapMargin && b.min.x <= a.max.x + kOverlapMargin &&
           a.min.y <= b.max.y + kOverlapMargin && b.min.y <= a.max.y + kOverlapMargin;
}

bool strictlyBehind(const InstanceBounds& a, const InstanceBounds& b) {
    return a.placed && b.placed && a.nearZ > b.farZ + kDepthMargin;
}

float viewShare(const InstanceBounds& b) {
    const glm::vec2 lo = glm::max(b.min, glm::vec2(-1.0f)), hi = glm::min(b.max, glm::vec2(1.0f));
    const glm::vec2 size = glm::max(hi - lo, glm::vec2(0.0f));
    return size.x * size.y / 4.0f;
}

using Drawn = PlannedInstance;

// Whether `lead`, drawn before every sprite in `earlier` instead of after
// them, leaves the picture as it was.
bool mayLead(const Drawn& lead, const std::vector<Drawn>& earlier) {
    for (const Drawn& e : earlier) {
        if (!overlap(e.bounds, lead.bounds)) continue;
        if (strictlyBehind(e.bounds, lead.bounds)) continue;
        if (e.opaque && strictlyBehind(lead.bounds, e.bounds)) continue;
        return false;
    }
    return true;
}

// Inserts `d` into `leading` (nearest first), passing only sprites it lies
// strictly in front of, so two that may not swap keep their order.
void insertNearestFirst(std::vector<Drawn>& leading, const Drawn& d) {
    size_t at = leading.size();
    while (at > 0 && strictlyBehind(leading[at - 1].bounds, d.bounds)) --at;
    leading.insert(leading.begin() + long(at), d);
}

bool drawnAlone(const Drawn& d) {
    return d.textured && d.bounds.placed && viewShare(d.bounds) >= kAloneArea;
}

// Appends `drawn` to the order; `fresh` starts a run of its own for them.
// See-through instances make see-through runs, never opaque ones.
void appendRuns(const std::vector<Drawn>& drawn, bool allowOpaque, bool fresh, DrawPlan& plan,
                size_t& aloneLeft) {
    for (const Drawn& d : drawn) {
        const auto position = uint32_t(plan.order.size());
        const bool opaque = d.opaque && allowOpaque && !d.seeThrough;
        const bool alone = aloneLeft > 0 && drawnAlone(d);
        aloneLeft -= alone ? 1 : 0;
        plan.order.push_back(d.index);
        plan.alone.push_back(alone ? 1 : 0);
        if (fresh || plan.runs.empty() || plan.runs.back().opaque != opaque ||
            plan.runs.back().seeThrough != d.seeThrough)
            plan.runs.push_back({position, 0, opaque, d.seeThrough});
        plan.runs.back().count += 1;
        fresh = false;
    }
}

// The depth see-through instances are ordered by: the middle of their
// corners' depths, or their own z when the corners cannot be placed; never
// NaN, which would leave the order undefined.
float sortDepth(const Drawn& d, const glm::mat4& model) {
    const float z = d.bounds.placed ? 0.5f * (d.bounds.nearZ + d.bounds.farZ) : model[3][2];
    return std::isnan(z) ? 0.0f : z;
}

// Farthest first; equal depths keep their order.
void sortBackToFront(std::vector<Drawn>& drawn, const glm::mat4* models) {
    std::stable_sort(drawn.begin(), drawn.end(), [models](const Drawn& a, const Drawn& b) {
        return sortDepth(a, models[a.index]) > sortDepth(b, models[b.index]);
    });
}

// Runs the rest would make after the leading sprites' one (the quads start
// one of their own).
size_t runsOf(const std::vector<Drawn>& sprites, const std::vector<Drawn>& quads) {
    size_t runs = 1;
    bool last = true;  // the leading run is opaque
    for (const auto* list : {&sprites, &quads})
        for (const Drawn& d : *list) {
            runs += d.opaque != last ? 1 : 0;
            last = d.opaque;
        }
    return runs;
}

}  // namespace

InstanceBounds instanceBounds(const glm::mat4& toClip, const glm::mat4& model) {
    const glm::mat4 m = toClip * model;
    InstanceBounds b;
    b.min = glm::vec2(std::numeric_limits<float>::max());
    b.max = -b.min;
    b.nearZ = std::numeric_limits<float>::max();
    b.farZ = -b.nearZ;
    for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                   glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)}) {
        const glm::vec4 clip = m * glm::vec4(corner, 0.0f, 1.0f);
        if (!(clip.w > 0.0f)) return InstanceBounds{};
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        b.min = glm::min(b.min, glm::vec2(ndc));
        b.max = glm::max(b.max, glm::vec2(ndc));
        b.nearZ = std::min(b.nearZ, ndc.z);
        b.farZ = std::max(b.farZ, ndc.z);
    }
    b.placed = true;
    return b;
}

bool inView(const InstanceBounds& b) {
    if (!b.placed) return true;
    const float edge = 1.0f + kOverlapMargin;
    return b.max.x >= -edge && b.min.x <= edge && b.max.y >= -edge && b.min.y <= edge &&
           b.farZ >= -1.0f - kDepthMargin && b.nearZ <= 1.0f + kDepthMargin;
}

bool instanceOpaque(uint32_t textureIndex, uint32_t flags, const glm::vec4& color,
                    const glm::vec4& tint, const std::vector<uint8_t>& opaqueTextures) {
    if (!(color.a >= 1.0f && tint.a >= 1.0f)) return false;
    const auto registered = uint32_t(opaqueTextures.size());
    return !samplesTexture(textureIndex, flags, registered) || opaqueTextures[textureIndex] != 0;
}

bool instanceSeeThrough(uint32_t textureIndex, uint32_t flags, const glm::vec4& color,
                        const glm::vec4& tint, const std::vector<uint8_t>& partlyClearTextures) {
    if (!(color.a * tint.a >= 1.0f)) return true;
    const auto known = uint32_t(partlyClearTextures.size());
    return samplesTexture(textureIndex, flags, known) && partlyClearTextures[textureIndex] != 0;
}

void planDraws(const PlanInputs& in, DrawPlan& plan) {
    plan.order.clear();
    plan.alone.clear();
    plan.runs.clear();
    plan.leading.clear();
    plan.sprites.clear();
    plan.quads.clear();
    plan.seeThrough.clear();
    static const std::vector<uint8_t> none;
    const std::vector<uint8_t>& opaqueTextures = in.opaqueTextures ? *in.opaqueTextures : none;
    const std::vector<uint8_t>& partlyClear = in.partlyClearTextures ? *in.partlyClearTextures : none;
    size_t candidates = 0;
    for (uint32_t i = 0; i < in.count; ++i) {
        if (in.dropInvisible && (in.colors[i].a == 0.0f || in.tints[i].a == 0.0f)) continue;
        const glm::mat4& toClip = (in.flags[i] & kNonDiagetic) ? in.screenToClip : in.worldToClip;
        Drawn d{i, instanceBounds(toClip, in.models[i]),
                instanceOpaque(in.textureIndices[i], in.flags[i], in.colors[i], in.tints[i], opaqueTextures),
                samplesTexture(in.textureIndices[i], in.flags[i], uint32_t(opaqueTextures.size())),
                instanceSeeThrough(in.textureIndices[i], in.flags[i], in.colors[i], in.tints[i], partlyClear)};
        if (!inView(d.bounds)) continue;
        if (d.seeThrough) {
            plan.seeThrough.push_back(d);
            continue;
        }
        if (i >= in.sprites) {
            plan.quads.push_back(d);
            continue;
        }
        const bool candidate = d.opaque && d.bounds.placed && candidates < kMaxCandidates &&
                               viewShare(d.bounds) >= kLeadingArea;
        candidates += candidate ? 1 : 0;
        if (candidate && mayLead(d, plan.sprites)) insertNearestFirst(plan.leading, d);
        else plan.sprites.push_back(d);
    }
    plan.order.reserve(in.count);
    plan.alone.reserve(in.count);
    // The quads start a run of their own, and so do the see-through ones.
    const size_t lastRuns = plan.seeThrough.empty() ? 1 : 2;
    const bool allowOpaque = runsOf(plan.sprites, plan.quads) + lastRuns <= kMaxDrawRuns;
    sortBackToFront(plan.seeThrough, in.models);
    size_t aloneLeft = kMaxAloneDraws;
    appendRuns(plan.leading, true, false, plan, aloneLeft);
    appendRuns(plan.sprites, allowOpaque, false, plan, aloneLeft);
    appendRuns(plan.quads, allowOpaque, true, plan, aloneLeft);
    appendRuns(plan.seeThrough, false, true, plan, aloneLeft);
    plan.inSubmittedOrder = plan.order.size() == in.count && std::is_sorted(plan.order.begin(), plan.order.end());
}

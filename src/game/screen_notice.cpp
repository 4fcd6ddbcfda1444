// The screen notice's timer and its line in the text queue.
#include "game/screen_notice.h"

#include <algorithm>

#include "game/game_state.h"
#include "render/opengl_renderer.h"
#include "render/render_systems.h"
#include "render/text_renderer.h"
#include "render/texture_component.h"

using game_state::notice;

namespace {
// A dark band along the picture's top edge holds the line; in front of
// everything but a full-screen cover, it hides whatever lies under it (the
// round's score cards, a screen's title). It is opaque until the notice
// fades: only an opaque sprite keeps the text behind it from being drawn.
// From 284 up to the picture's top edge: a title or a score card's text near
// the top (the shipped ones stand at 290 and above) is hidden whole, not cut.
constexpr float kBandY = 322.0f;
constexpr float kBandHeight = 76.0f;
constexpr float kBandWidth = 1280.0f;     // the picture's width
const glm::vec4 kBandColour{0.06f, 0.04f, 0.1f, 1.0f};
constexpr float kNoticeY = 314.0f;        // the line's baseline, its letters centred on the band
constexpr float kNoticeScale = 0.3f;      // of the font's 90 pixels
constexpr float kNoticeWidth = 1200.0f;   // of the band's 1280, leaving a margin on each side
constexpr float kNoticeFadeSeconds = 0.5f;
const glm::vec4 kNoticeFill{1.0f, 0.85f, 0.35f, 1.0f};
const glm::vec4 kNoticeOutline{0.0f, 0.0f, 0.0f, 1.0f};

// The scale at which the line fits the notice's width in the font it is
// drawn with (without fonts, as in tests, the plain scale).
float fittedScale(const OpenGLRenderer& renderer, const std::string& text) {
    const TextRenderer* font = usableTextRenderer(renderer, Baloo);
    const float width = font ? font->lineWidth(text, kNoticeScale) : 0.0f;
    return width > kNoticeWidth ? kNoticeScale * kNoticeWidth / width : kNoticeScale;
}

void addBand(OpenGLRenderer& renderer, float alpha) {
    renderer.addSprite(instanceMatrix(0.0f, kBandY, kFrontTextBackingDepth, kBandWidth, kBandHeight, 0.0f),
                       NO_TEXTURE | NON_DIAGETIC, NO_TEXTURE_INDEX, 0, {1.0f, 1.0f},
                       glm::vec4(glm::vec3(kBandColour), kBandColour.a * alpha), glm::vec4(1.0f));
}
}  // namespace

void showNotice(const std::string& text) {
    notice.text = text;
    notice.timeLeft = kNoticeSeconds;
}

std::string shownNotice() { return notice.timeLeft > 0.0f ? notice.text : std::string(); }

void queueNotice(OpenGLRenderer& renderer, float dt) {
    if (notice.timeLeft <= 0.0f) return;
    const float alpha = std::min(notice.timeLeft / kNoticeFadeSeconds, 1.0f);
    TextRequest line;
    line.text = notice.text;
    line.x = 0.0f;
    line.y = kNoticeY;
    line.scale = fittedScale(renderer, notice.text);
    line.centered = true;
    line.diagetic = false;
    line.color = glm::vec4(glm::vec3(kNoticeFill), alpha);
    line.strokeColor = glm::vec4(glm::vec3(kNoticeOutline), alpha);
    line.font = Baloo;
    line.inFront = true;
    renderer.textQueue.push_back(std::move(line));
    addBand(renderer, alpha);
    notice.timeLeft -= dt;
}

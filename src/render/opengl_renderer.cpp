// The renderer's per-frame data and the matrices of its instances and camera.
// Nothing here calls GL.
#include "render/opengl_renderer.h"

#include <algorithm>
#include <cmath>


const std::vector<QuadVertex> quadVertices = {
    {0.5f, 0.5f, 1.0f, 1.0f},
    {0.5f, -0.5f, 1.0f, 0.0f},
    {-0.5f, -0.5f, 0.0f, 0.0f},
    {-0.5f, 0.5f, 0.0f, 1.0f},
};

static constexpr float debugLineDepth = -0.8f;

// Columns: the x axis rotated and scaled by w, the y axis rotated and scaled by h, then the
// translation; at rotation 0 with w 2 and h 3, the corner (0.5, 0.5) lands at (x + 1, y + 1.5, z).
glm::mat4 instanceMatrix(float x, float y, float z, float w, float h, float rotation) {
    float c = std::cos(rotation), s = std::sin(rotation);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(w * c, w * s, 0.0f, 0.0f);
    m[1] = glm::vec4(-h * s, h * c, 0.0f, 0.0f);
    m[3] = glm::vec4(x, y, z, 1.0f);
    return m;
}

// Stretches x to the segment's length along it and y to `width` across it, centred on the
// midpoint: (0, 0) to (4, 0) at width 2 covers x 0..4 and y -1..1. Equal end points give a quad of
// no area.
glm::mat4 lineMatrix(float x1, float y1, float x2, float y2, float width) {
    float dx = x2 - x1, dy = y2 - y1;
    float angle = std::atan2(dy, dx);
    float length = std::sqrt(dx * dx + dy * dy);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(length * std::cos(angle), length * std::sin(angle), 0.0f, 0.0f);
    m[1] = glm::vec4(-std::sin(angle) * width, std::cos(angle) * width, 0.0f, 0.0f);
    m[3] = glm::vec4(x1 + dx * 0.5f, y1 + dy * 0.5f, debugLineDepth, 1.0f);
    return m;
}

// A point p goes to zoom * basis * p - zoom * position: with the identity basis, zoom 2 and
// position (10, 5), the point (11, 5) goes to (2, 0).
std::vector<float> cameraViewRows(const Camera& camera) {
    const float z = camera.zoom;
    const glm::mat2& b = camera.basis;  // b[0] = (b00, b01), b[1] = (b10, b11)
    return {z * b[0][0], z * b[1][0], 0.0f, -z * camera.position.x,
            z * b[0][1], z * b[1][1], 0.0f, -z * camera.position.y,
            0.0f,        0.0f,        1.0f, 0.0f,
            0.0f,        0.0f,        0.0f, 1.0f};
}

void OpenGLRenderer::setView(const float* rowMajor) {
    std::copy(rowMajor, rowMajor + 16, viewRows.begin());
}

// The temporary vector lives until the statement ends, so setView copies valid data.
void OpenGLRenderer::setCamera(const Camera& camera) { setView(cameraViewRows(camera).data()); }

uint32_t OpenGLRenderer::getTextureID(const char* name) const {
    // A null name looks up the empty string; an unknown name gives 0, as index 0 does.
    auto it = textureIDs.find(name ? name : "");
    return it == textureIDs.end() ? 0u : it->second;
}

namespace {
// Puts `value` at `at` of `list`, at its end without moving anything when
// that is where it goes.
template <typename T>
void putAt(std::vector<T>& list, size_t at, const T& value) {
    if (at >= list.size()) list.push_back(value);
    else list.insert(list.begin() + std::ptrdiff_t(at), value);
}
}  // namespace

// Inserting at spriteCount keeps sprites ahead of the quads and puts each list's entry at the same
// position, so the seven lists stay parallel; every quad already added moves back one.
void OpenGLRenderer::addSprite(const glm::mat4& model, uint32_t flags, uint32_t textureIndex,
                               uint32_t frame, const glm::vec2& uvScale, const glm::vec4& color,
                               const glm::vec4& tint) {
    // After the last sprite: ahead of any quad submitted already.
    const size_t at = size_t(std::max(spriteCount, 0));
    putAt(modelMatrices, at, model);
    putAt(instanceFlags, at, flags);
    putAt(textureIndices, at, textureIndex);
    putAt(frameIndices, at, frame);
    putAt(uvScales, at, uvScale);
    putAt(colors, at, color);
    putAt(tints, at, tint);
    spriteCount += 1;
}

void OpenGLRenderer::addQuad(float x, float y, float layer, float width, float height,
                             float rotation, float r, float g, float b, float a,
                             uint32_t textureIndex) {
    // Layer 5 gives z 0.05; quads take frame 0, unit uv scale, white tint and no flags.
    modelMatrices.push_back(instanceMatrix(x, y, layer * 0.01f, width, height, rotation));
    textureIndices.push_back(textureIndex);
    frameIndices.push_back(0);
    uvScales.emplace_back(1.0f, 1.0f);
    colors.emplace_back(r, g, b, a);
    tints.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    instanceFlags.push_back(0);
    quadCount += 1;
}

void OpenGLRenderer::addLine(float x1, float y1, float x2, float y2, float width, float r,
                             float g, float b, float a) {
    lineMatrices.push_back(lineMatrix(x1, y1, x2, y2, width));
    lineColors.emplace_back(r, g, b, a);
    lineCount += 1;
}

// Lists and counts are emptied together so they stay in step; textQueue and viewRows are kept.
void OpenGLRenderer::clearFrame() {
    modelMatrices.clear();
    lineMatrices.clear();
    textureIndices.clear();
    frameIndices.clear();
    uvScales.clear();
    colors.clear();
    tints.clear();
    lineColors.clear();
    instanceFlags.clear();
    quadCount = 0;
    spriteCount = 0;
    lineCount = 0;
}


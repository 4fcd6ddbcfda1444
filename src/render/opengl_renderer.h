// The renderer: everything visible in the world is one unit quad drawn
// instanced. During a frame the drawing systems append per-instance data
// (model matrix, texture index, sheet frame, uv scale, colour, tint, flags) to
// plain arrays; `drawBatches` uploads each array once and issues the sprites and
// then the quads as indirect draws (see-through ones last, farthest first:
// draw_plan.h), `drawDebugLines` the debug lines. A frame's text is drawn
// before the see-through ones (`drawScene`), so that they blend over it too.
//
// Textures are reached by their index in the registry (`textureIDs`, index 0
// also for an unknown name, 999 for none). Each draw binds up to
// `textureUnitCount` texture arrays at once; every instance carries the unit
// ("slot") its texture is bound to, and a draw is split into batches when more
// distinct textures are needed (see texture_batches.h). A batch of a single
// texture is drawn with `oneTextureShader`, which samples unit 0 alone.
//
// Invariants: `getRenderer()` builds the object without any GL call, so name
// lookups work without a context; GL work starts with `init`. Instances
// [0, spriteCount) are sprites and [spriteCount, spriteCount + quadCount)
// quads: a sprite submitted after quads goes in ahead of them.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content_path.h"
#include "render/camera.h"
#include "render/draw_plan.h"
#include "render/render_state.h"
#include "render/text_request.h"
#include "render/texture_batches.h"

class AssetLibrary;
struct GlyphBuffer;
class PostProcessor;
class TextProcessor;
class TextRenderer;

// The indirect command record of OpenGL's multi-draw-elements-indirect.
struct DrawElementsIndirectCommand {
    uint32_t count = 6;
    uint32_t instanceCount = 1;
    uint32_t firstIndex = 0;
    int32_t baseVertex = 0;
    uint32_t baseInstance = 0;
};

// The unit quad, centred on the origin: (x, y, u, v) per corner.
struct QuadVertex {
    float x, y, u, v;
};
extern const std::vector<QuadVertex> quadVertices;

// Model matrix of translate(x, y, z) * rotate(rotation about z) * scale(w, h, 1).
glm::mat4 instanceMatrix(float x, float y, float z, float w, float h, float rotation);
// The matrix that stretches the unit quad from (x1, y1) to (x2, y2), `width`
// thick, at the debug-line depth.
glm::mat4 lineMatrix(float x1, float y1, float x2, float y2, float width);
// Rows of the view matrix of a camera (row-major, 16 floats).
std::vector<float> cameraViewRows(const Camera& camera);

// The texture batch the renderer loads at start-up.
inline const std::string defaultTextureBatchFile = contentPath("textures/texturebatch.json");

class OpenGLRenderer {
public:
    std::vector<TextRequest> textQueue;
    int32_t quadCount = 0;
    int32_t spriteCount = 0;
    int32_t lineCount = 0;
    std::vector<glm::mat4> modelMatrices;
    std::vector<glm::mat4> lineMatrices;
    std::vector<uint32_t> textureIndices;
    std::vector<uint32_t> frameIndices;
    std::vector<glm::vec2> uvScales;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec4> tints;
    std::vector<glm::vec4> lineColors;
    std::vector<uint32_t> instanceFlags;
    std::map<uint32_t, uint32_t> textureViews;  // texture index + 1 -> 2D view of layer 0
    // The view of the last setCamera or setView (row-major); the identity until
    // a camera script sets one. It stays in force until the next one.
    std::array<float, 16> viewRows{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Sprite sheet -> GL views of its frames, for the editor's browser; empty.
    std::map<uint32_t, std::vector<uint32_t>> spriteSheetViews;

    // Made by `init` (text and post-processing) and kept for the whole run.
    PostProcessor* postProcessor = nullptr;
    TextProcessor* textProcessor = nullptr;
    // The frame draws through the post-processor (and draws queued text) only
    // while this is set; the editor's settings switch it.
    bool postProcessingEnabled = true;

    std::unordered_map<std::string, uint32_t> textureIDs;
    TextRenderer* thaleahFatFont = nullptr;
    TextRenderer* balooFont = nullptr;
    TextRenderer* thickBalooFont = nullptr;
    TextRenderer* dyslexicFont = nullptr;
    // The queued text's glyph quads go through this, all in one upload.
    GlyphBuffer* textBuffer = nullptr;
    bool useDyslexicFont = false;

    unsigned int vertexArray = 0;
    unsigned int flagsBuffer = 0;
    unsigned int quadVertexBuffer = 0;
    unsigned int indexBuffer = 0;
    unsigned int frameIndexBuffer = 0;
    unsigned int uvScaleBuffer = 0;
    unsigned int slotBuffer = 0;  // texture unit per instance, attribute 9
    unsigned int textureIndexBuffer = 0;
    unsigned int modelBuffer = 0;
    unsigned int colorBuffer = 0;
    unsigned int tintBuffer = 0;
    unsigned int indirectBuffer = 0;
    // GL texture-array name of each registered texture, in texture-index order.
    std::vector<unsigned int> textureArrays;
    // Per registered texture: 1 when none of its texels is translucent.
    std::vector<uint8_t> textureOpaque;
    // Per registered texture: 1 when some texel's alpha lies strictly between
    // 0 and 1; instances of it are drawn see-through (draw_plan.h).
    std::vector<uint8_t> texturePartlyClear;
    // The commands of the last frame's draws: sprite batches, quad batches,
    // then the debug lines.
    std::vector<DrawElementsIndirectCommand> drawCommands;
    int32_t maxInstances = 100000;
    // The texture batch that `init` loads.
    std::string textureBatchFile = defaultTextureBatchFile;
    unsigned int mainShader = 0;
    // mainShader built to sample unit 0 alone, for draws of a single texture.
    unsigned int oneTextureShader = 0;
    unsigned int postprocessingShader = 0;
    unsigned int postprocessingPlainShader = 0;  // the same without colour effects
    unsigned int textprocessingShader = 0;
    unsigned int textShader = 0;

    // Start-up, with the context current: vertex array and unit quad, the
    // programs, text and post-processing, instance buffers, texture batch and
    // registry. Returns why the renderer cannot draw, naming the file: a
    // shader program that does not build (the start-up stops there), or a
    // texture batch that registers no texture; empty when it can.
    std::string init(AssetLibrary& library);
    // Registers every loaded texture of the library; texture indices follow
    // the order of `textureBatchFile`.
    void registerTextures(AssetLibrary& library);
    // The texture index registered under `name`, 0 when there is none.
    uint32_t getTextureID(const char* name) const;
    uint32_t getTextureID(const std::string& name) const { return getTextureID(name.c_str()); }

    // Appends one free quad (particles, emotes) at z = layer * 0.01.
    void addQuad(float x, float y, float layer, float width, float height, float rotation,
                 float r, float g, float b, float a, uint32_t textureIndex);
    // Appends one debug line at z = -0.8.
    void addLine(float x1, float y1, float x2, float y2, float width,
                 float r, float g, float b, float a);
    // Adds one sprite instance after the last sprite (ahead of the quads) and
    // counts it.
    void addSprite(const glm::mat4& model, uint32_t flags, uint32_t textureIndex, uint32_t frame,
                   const glm::vec2& uvScale, const glm::vec4& color, const glm::vec4& tint);

    // Uploads "viewToProjection" to the text and sprite programs; leaves
    // mainShader current.
    void setProjection();
    // setView and setCamera only store the view (no GL call, so camera scripts
    // run without a context); drawBatches uploads it before the first draw.
    void setView(const float* rowMajor);
    void setCamera(const Camera& camera);
    // Uploads the stored view as "worldToView" to textShader, mainShader and
    // oneTextureShader; leaves mainShader current.
    void uploadView();

    // Uploads the stored view, then draws the frame's sprites and quads:
    // drawSolidBatches, then drawSeeThroughBatches.
    void drawBatches();
    // Uploads the stored view, plans the frame's sprites and quads
    // (draw_plan.h) and draws all but the see-through ones.
    void drawSolidBatches();
    // Draws the see-through sprites and quads the last drawSolidBatches
    // planned, over everything drawn since, once: a see-through sprite in
    // front of text (a fading cover, a notice's fading band) blends over the
    // text as it blends over the sprites.
    void drawSeeThroughBatches();
    // The frame's picture in drawing order: the solid batches, the queued
    // text when `withText` (it lies among the sprites, behind the
    // see-through ones in front of it), the see-through batches, the debug
    // lines.
    void drawScene(bool withText);
    void drawDebugLines();
    // Empties the per-instance lists and zeroes the counts (end of a frame).
    void clearFrame();

    // Text and post-processing (their own files): the four text renderers,
    // the PostProcessor and TextProcessor, and the draw of one text request.
    void initTextRenderers();
    void initPostProcessing();
    void drawText(std::string text, float x, float y, float scale, bool centered,
                  const glm::vec4& color, const glm::vec4& strokeColor, bool diagetic,
                  TextFonts font);

private:
    void createInstanceBuffer(unsigned int& buffer, unsigned int location, int components,
                              bool integer, int stride);
    void loadTextureBatch(AssetLibrary& library);
    void drawInstances(uint32_t commandIndex, const TextureBatch& batch, unsigned int& program);
    void planBatches();
    void drawBatchRange(size_t first, size_t end);
    void reportOverflow(const char* what);
    void planFrame(uint32_t count, uint32_t sprites);
    void uploadPlanned(uint32_t count);
    // The instances in drawing order when the plan moved or left out some.
    struct Staged {
        std::vector<glm::mat4> models;
        std::vector<uint32_t> textureIndices, frameIndices, flags;
        std::vector<glm::vec2> uvScales;
        std::vector<glm::vec4> colors, tints;
    };
    DrawPlan plan_;
    Staged staged_;
    std::vector<uint32_t> slots_;
    std::vector<TextureBatch> batches_;
    // How a batch is drawn (draw_plan.h): without blending, blended with
    // alpha-to-coverage, or see-through (blended alone, depth not written).
    enum class DrawState : uint8_t { Opaque, Blended, SeeThrough };
    static DrawState stateOf(const DrawRun& run);
    std::vector<DrawState> batchStates_;  // per batch
    // The first see-through batch not yet drawn (batches_.size(): none).
    size_t seeThroughFrom_ = 0;
    size_t commandCapacity_ = 0;
    bool overflowReported_ = false;
};

// getRenderer() is declared with the rest of the render folder's state.

// The renderer's GL side: start-up of the quad, programs and instance buffers,
// projection and view uniforms, and the instanced indirect draws.
#include <GL/glew.h>

#include <algorithm>
#include <iostream>

#include "render/opengl_renderer.h"
#include "render/draw_plan.h"
#include "render/shader_program.h"
#include "render/text_renderer.h"
#include "platform/content_path.h"

static const uint16_t quadIndices[6] = {0, 1, 3, 1, 2, 3};
static constexpr GLsizei commandSize = sizeof(DrawElementsIndirectCommand);

// ---- start-up ---------------------------------------------------------------

static void createQuadGeometry(OpenGLRenderer& r) {
    glCreateVertexArrays(1, &r.vertexArray);
    glBindVertexArray(r.vertexArray);
    glCreateBuffers(1, &r.quadVertexBuffer);
    glNamedBufferStorage(r.quadVertexBuffer, GLsizeiptr(quadVertices.size() * sizeof(QuadVertex)),
                         quadVertices.data(), GL_DYNAMIC_STORAGE_BIT);
    glVertexArrayVertexBuffer(r.vertexArray, 0, r.quadVertexBuffer, 0, sizeof(QuadVertex));
    glVertexArrayAttribFormat(r.vertexArray, 0, 2, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribFormat(r.vertexArray, 1, 2, GL_FLOAT, GL_FALSE, 8);
    glVertexArrayAttribBinding(r.vertexArray, 0, 0);
    glVertexArrayAttribBinding(r.vertexArray, 1, 0);
    glEnableVertexArrayAttrib(r.vertexArray, 0);
    glEnableVertexArrayAttrib(r.vertexArray, 1);
    glCreateBuffers(1, &r.indexBuffer);
    glNamedBufferData(r.indexBuffer, sizeof(quadIndices), quadIndices, GL_DYNAMIC_DRAW);
    glVertexArrayElementBuffer(r.vertexArray, r.indexBuffer);
    glBindVertexArray(0);
}

// Builds the renderer's programs from the content folder's shader pairs
// "shaders/<name>.vert" and "shaders/<name>.frag", in order, up to the first
// that does not build; why that one cannot draw, or empty.
static std::string buildContentShaders(OpenGLRenderer& r) {
    // Without GL_ARB_shader_ballot the main shader picks the texture unit with
    // a plain switch per instance: slower on some drivers, correct on all.
    const bool ballot = hasGLExtension("GL_ARB_shader_ballot");
    const struct {
        unsigned int& program;
        const char* name;
        const char* defines;
    } programs[] = {
        {r.mainShader, "mainShader", ballot ? nullptr : "#define NO_SHADER_BALLOT 1\n"},
        {r.oneTextureShader, "mainShader", "#define ONE_TEXTURE_UNIT 1\n"},
        {r.postprocessingShader, "postprocessing", nullptr},
        {r.postprocessingPlainShader, "postprocessing", "#define NO_COLOR_EFFECTS 1\n"},
        {r.textprocessingShader, "textprocessing", nullptr},
        {r.textShader, "textShader", nullptr},
    };
    for (const auto& p : programs) {
        const std::string name = std::string("shaders/") + p.name;
        const std::string problem = buildShaderProgram(p.program, contentPath(name + ".vert").c_str(),
                                                       contentPath(name + ".frag").c_str(), p.defines);
        if (!problem.empty()) return problem;
    }
    return "";
}

void OpenGLRenderer::createInstanceBuffer(unsigned int& buffer, unsigned int location,
                                          int components, bool integer, int stride) {
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, GLsizeiptr(maxInstances) * stride, nullptr,
                         GL_DYNAMIC_STORAGE_BIT | GL_MAP_WRITE_BIT);
    glVertexArrayVertexBuffer(vertexArray, location, buffer, 0, stride);
    if (integer)
        glVertexArrayAttribIFormat(vertexArray, location, components, GL_UNSIGNED_INT, 0);
    else
        glVertexArrayAttribFormat(vertexArray, location, components, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vertexArray, location, location);
    glVertexArrayBindingDivisor(vertexArray, location, 1);
    glEnableVertexArrayAttrib(vertexArray, location);
}

static void createModelBuffer(OpenGLRenderer& r) {
    glCreateBuffers(1, &r.modelBuffer);
    glNamedBufferStorage(r.modelBuffer, GLsizeiptr(r.maxInstances) * 64, nullptr,
                         GL_DYNAMIC_STORAGE_BIT);
    glVertexArrayVertexBuffer(r.vertexArray, 4, r.modelBuffer, 0, 64);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexArrayAttribFormat(r.vertexArray, 4 + column, 4, GL_FLOAT, GL_FALSE, column * 16);
        glVertexArrayAttribBinding(r.vertexArray, 4 + column, 4);
        glEnableVertexArrayAttrib(r.vertexArray, 4 + column);
    }
    glVertexArrayBindingDivisor(r.vertexArray, 4, 1);
}

static void bindSamplerUnits(GLuint program) {
    GLint units[textureUnitCount];
    for (GLint i = 0; i < GLint(textureUnitCount); ++i) units[i] = i;
    GLint location = glGetUniformLocation(program, "textures");
    if (location >= 0) glProgramUniform1iv(program, location, textureUnitCount, units);
}

std::string OpenGLRenderer::init(AssetLibrary& library) {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    createQuadGeometry(*this);
    const std::string unbuilt = buildContentShaders(*this);
    if (!unbuilt.empty()) return unbuilt;
    bindSamplerUnits(mainShader);
    bindSamplerUnits(oneTextureShader);
    initTextRenderers();
    initPostProcessing();
    glBindVertexArray(vertexArray);
    createModelBuffer(*this);
    drawCommands.assign(3, DrawElementsIndirectCommand{});
    // Every batch a 17th texture closes holds at least textureUnitCount
    // instances, each run of the draw plan ends one more and each instance
    // drawn alone at most two, so sprites and quads together need at most
    // maxInstances / 16 + kMaxDrawRuns + 2 * kMaxAloneDraws commands, plus one
    // for the lines.
    commandCapacity_ = size_t(maxInstances) / textureUnitCount + kMaxDrawRuns + 2 * kMaxAloneDraws + 1;
    glCreateBuffers(1, &indirectBuffer);
    glNamedBufferStorage(indirectBuffer, GLsizeiptr(commandCapacity_ * commandSize), nullptr,
                         GL_DYNAMIC_STORAGE_BIT);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
    glNamedBufferSubData(indirectBuffer, 0, GLsizeiptr(drawCommands.size() * commandSize),
                         drawCommands.data());
    loadTextureBatch(library);
    registerTextures(library);
    createInstanceBuffer(colorBuffer, 8, 4, false, 16);
    glBindVertexArray(0);
    if (textureArrays.empty()) return "The texture batch \"" + textureBatchFile + "\" registers no texture";
    return "";
}

// ---- projection and view ------------------------------------------------------

static void setMatrixUniform(GLuint program, const char* name, const float* rowMajor) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_TRUE, rowMajor);
}

void OpenGLRenderer::setProjection() {
    const float projection[16] = {1.0f / 640.0f, 0, 0, 0, 0, 1.0f / 360.0f, 0, 0,
                                  0, 0, 1, 0, 0, 0, 0, 1};
    setMatrixUniform(textShader, "viewToProjection", projection);
    setMatrixUniform(oneTextureShader, "viewToProjection", projection);
    setMatrixUniform(mainShader, "viewToProjection", projection);
}

void OpenGLRenderer::uploadView() {
    setMatrixUniform(textShader, "worldToView", viewRows.data());
    setMatrixUniform(oneTextureShader, "worldToView", viewRows.data());
    setMatrixUniform(mainShader, "worldToView", viewRows.data());
}

// ---- drawing ----------------------------------------------------------------

template <typename T>
static void upload(GLuint buffer, const std::vector<T>& data, size_t count) {
    if (count > 0) glNamedBufferSubData(buffer, 0, GLsizeiptr(count * sizeof(T)), data.data());
}

void OpenGLRenderer::reportOverflow(const char* what) {
    if (overflowReported_) return;
    overflowReported_ = true;
    std::cout << "Renderer: more than " << maxInstances << " " << what
              << " in one frame; the rest are not drawn" << std::endl;
}

// Draws one batch; a batch of at most one texture uses oneTextureShader.
// `program` is the program current before the draw and after it.
void OpenGLRenderer::drawInstances(uint32_t commandIndex, const TextureBatch& batch, unsigned int& program) {
    GLuint units[textureUnitCount] = {};
    for (uint32_t s = 0; s < batch.used; ++s) units[s] = textureArrays[batch.textures[s]];
    glBindTextures(0, textureUnitCount, units);
    const unsigned int wanted = batch.used <= 1 && oneTextureShader != 0 ? oneTextureShader : mainShader;
    if (wanted != program) glUseProgram(program = wanted);
    glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(size_t(commandIndex) * commandSize),
                                1, 0);
}

// The clip-space matrices of the stored view: projection * view for world
// instances, the projection alone for screen-space ones.
static void clipMatrices(const std::array<float, 16>& viewRows, glm::mat4& worldToClip,
                         glm::mat4& screenToClip) {
    glm::mat4 view(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) view[column][row] = viewRows[size_t(row * 4 + column)];
    screenToClip = glm::mat4(1.0f);
    screenToClip[0][0] = 1.0f / 640.0f;
    screenToClip[1][1] = 1.0f / 360.0f;
    worldToClip = screenToClip * view;
}

template <typename T>
static void gather(const std::vector<T>& from, const std::vector<uint32_t>& order, std::vector<T>& to) {
    to.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) to[k] = from[order[k]];
}

// Plans the frame's draws (draw_plan.h). Where alpha-to-coverage is in force
// (a multisampled target) an instance whose colour or tint alpha is 0 covers
// no sample, so the plan leaves it out; on a software renderer that is a
// full-screen pass saved for the fade overlay once the fade is over.
void OpenGLRenderer::planFrame(uint32_t count, uint32_t sprites) {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    PlanInputs in;
    in.models = modelMatrices.data();
    in.flags = instanceFlags.data();
    in.textureIndices = textureIndices.data();
    in.colors = colors.data();
    in.tints = tints.data();
    in.count = count;
    in.sprites = sprites;
    in.opaqueTextures = &textureOpaque;
    in.partlyClearTextures = &texturePartlyClear;
    clipMatrices(viewRows, in.worldToClip, in.screenToClip);
    in.dropInvisible = sampleBuffers > 0;
    planDraws(in, plan_);
}

// Uploads the planned instances in drawing order.
void OpenGLRenderer::uploadPlanned(uint32_t count) {
    if (plan_.inSubmittedOrder) {
        upload(colorBuffer, colors, count);
        upload(modelBuffer, modelMatrices, count);
        upload(textureIndexBuffer, textureIndices, count);
        upload(frameIndexBuffer, frameIndices, count);
        upload(uvScaleBuffer, uvScales, count);
        upload(flagsBuffer, instanceFlags, count);
        upload(tintBuffer, tints, count);
        return;
    }
    const std::vector<uint32_t>& order = plan_.order;
    const size_t n = order.size();
    gather(colors, order, staged_.colors);
    gather(modelMatrices, order, staged_.models);
    gather(textureIndices, order, staged_.textureIndices);
    gather(frameIndices, order, staged_.frameIndices);
    gather(uvScales, order, staged_.uvScales);
    gather(instanceFlags, order, staged_.flags);
    gather(tints, order, staged_.tints);
    upload(colorBuffer, staged_.colors, n);
    upload(modelBuffer, staged_.models, n);
    upload(textureIndexBuffer, staged_.textureIndices, n);
    upload(frameIndexBuffer, staged_.frameIndices, n);
    upload(uvScaleBuffer, staged_.uvScales, n);
    upload(flagsBuffer, staged_.flags, n);
    upload(tintBuffer, staged_.tints, n);
}

OpenGLRenderer::DrawState OpenGLRenderer::stateOf(const DrawRun& run) {
    return run.seeThrough ? DrawState::SeeThrough : run.opaque ? DrawState::Opaque : DrawState::Blended;
}

// Opaque runs draw without blending and alpha-to-coverage, see-through ones
// blended without coverage (which would weigh them by their alpha twice) and
// without writing depth. The frame's other draws (lines, text) and the next
// frame's depth clear expect blending, coverage and depth writes on, and
// every draw of batches leaves them so.
static void setDrawState(bool blend, bool coverage, bool depthWrites) {
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    if (coverage) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
}

void OpenGLRenderer::drawBatches() {
    drawSolidBatches();
    drawSeeThroughBatches();
}

void OpenGLRenderer::drawSolidBatches() {
    uploadView();
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_MULTISAMPLE);
    setDrawState(true, true, true);
    glBindVertexArray(vertexArray);

    size_t total = std::min(modelMatrices.size(), size_t(spriteCount) + size_t(quadCount));
    if (total > size_t(maxInstances)) reportOverflow("sprites and quads");
    const uint32_t count = uint32_t(std::min(total, size_t(maxInstances)));
    const uint32_t sprites = std::min(uint32_t(std::max(spriteCount, 0)), count);
    planFrame(count, sprites);
    uploadPlanned(count);
    planBatches();

    // The see-through batches come last (draw_plan.h).
    seeThroughFrom_ = batches_.size();
    while (seeThroughFrom_ > 0 && batchStates_[seeThroughFrom_ - 1] == DrawState::SeeThrough) --seeThroughFrom_;
    drawBatchRange(0, seeThroughFrom_);
}

void OpenGLRenderer::drawSeeThroughBatches() {
    if (seeThroughFrom_ >= batches_.size()) return;
    // What was drawn in between (the text) bound its own vertex array and program.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
    drawBatchRange(seeThroughFrom_, batches_.size());
    seeThroughFrom_ = batches_.size();  // drawn once a frame
}

void OpenGLRenderer::drawScene(bool withText) {
    drawSolidBatches();
    if (withText) drawTextQueue(*this);
    drawSeeThroughBatches();
    drawDebugLines();
}

// Slots and batches per run, over the instances in drawing order, and the
// batches' commands in the indirect buffer.
void OpenGLRenderer::planBatches() {
    const bool submitted = plan_.inSubmittedOrder;
    const uint32_t* indices = submitted ? textureIndices.data() : staged_.textureIndices.data();
    const uint32_t* flags = submitted ? instanceFlags.data() : staged_.flags.data();
    slots_.resize(plan_.order.size());
    batches_.clear();
    batchStates_.clear();
    const auto registered = uint32_t(textureArrays.size());
    for (const DrawRun& run : plan_.runs) {
        assignTextureSlots(indices, flags, run.first, run.count, registered, slots_.data(), batches_,
                           plan_.alone.data());
        batchStates_.resize(batches_.size(), stateOf(run));
    }
    upload(slotBuffer, slots_, slots_.size());

    drawCommands.clear();
    for (const TextureBatch& batch : batches_)
        drawCommands.push_back({6, batch.count, 0, 0, batch.first});
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
    upload(indirectBuffer, drawCommands, drawCommands.size());
}

// Draws batches [first, end), each in its state; starts from, and ends in,
// the state the frame's other draws expect, with mainShader current.
void OpenGLRenderer::drawBatchRange(size_t first, size_t end) {
    DrawState state = DrawState::Blended;
    unsigned int program = 0;  // none assumed current
    for (size_t k = first; k < end; ++k) {
        if (batchStates_[k] != state) {
            state = batchStates_[k];
            setDrawState(state != DrawState::Opaque, state == DrawState::Blended, state != DrawState::SeeThrough);
        }
        drawInstances(uint32_t(k), batches_[k], program);
    }
    if (state != DrawState::Blended) setDrawState(true, true, true);
    if (program != mainShader) glUseProgram(mainShader);
}

void OpenGLRenderer::drawDebugLines() {
    glBindVertexArray(vertexArray);
    size_t lines = std::min(lineMatrices.size(), size_t(std::max(lineCount, 0)));
    if (lines > size_t(maxInstances)) reportOverflow("debug lines");
    lines = std::min(lines, size_t(maxInstances));
    if (lines == 0) return;
    upload(colorBuffer, lineColors, lines);
    upload(modelBuffer, lineMatrices, lines);
    GLint debugTex = glGetUniformLocation(mainShader, "debugTex");
    glUniform1i(debugTex, 998);
    DrawElementsIndirectCommand command{6, uint32_t(lines), 0, 0, 0};
    drawCommands.push_back(command);
    const size_t index = drawCommands.size() - 1;
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
    glNamedBufferSubData(indirectBuffer, GLintptr(index * commandSize), commandSize, &command);
    glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(index * commandSize), 1, 0);
    glUniform1i(debugTex, 0);
}

// The renderer's GL side: start-up of the quad, programs and instance buffers,
// projection and view uniforms, and the instanced indirect draws.
#include <GL/glew.h>

#include <algorithm>
#include <iostream>

#include "render/opengl_renderer.h"
#include "render/shader_program.h"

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

void OpenGLRenderer::init(AssetLibrary& library) {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    createQuadGeometry(*this);
    // Without GL_ARB_shader_ballot the main shader picks the texture unit with
    // a plain switch per instance: slower on some drivers, correct on all.
    const bool ballot = hasGLExtension("GL_ARB_shader_ballot");
    buildShaderProgram(mainShader, "./bin/content/shaders/mainShader.vert",
                       "./bin/content/shaders/mainShader.frag", ballot ? nullptr : "#define NO_SHADER_BALLOT 1\n");
    buildShaderProgram(postprocessingShader, "./bin/content/shaders/postprocessing.vert",
                       "./bin/content/shaders/postprocessing.frag");
    buildShaderProgram(postprocessingPlainShader, "./bin/content/shaders/postprocessing.vert",
                       "./bin/content/shaders/postprocessing.frag", "#define NO_COLOR_EFFECTS 1\n");
    buildShaderProgram(textprocessingShader, "./bin/content/shaders/textprocessing.vert",
                       "./bin/content/shaders/textprocessing.frag");
    buildShaderProgram(textShader, "./bin/content/shaders/textShader.vert",
                       "./bin/content/shaders/textShader.frag");
    bindSamplerUnits(mainShader);
    initTextRenderers();
    initPostProcessing();
    glBindVertexArray(vertexArray);
    createModelBuffer(*this);
    drawCommands.assign(3, DrawElementsIndirectCommand{});
    // Every closed batch holds at least textureUnitCount instances, so sprites
    // and quads together need at most maxInstances / 16 + 2 commands, plus one
    // for the lines.
    commandCapacity_ = size_t(maxInstances) / textureUnitCount + 3;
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
    setMatrixUniform(mainShader, "viewToProjection", projection);
}

void OpenGLRenderer::uploadView() {
    setMatrixUniform(textShader, "worldToView", viewRows.data());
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

void OpenGLRenderer::drawInstances(uint32_t commandIndex, const TextureBatch& batch) {
    GLuint units[textureUnitCount] = {};
    for (uint32_t s = 0; s < batch.used; ++s) units[s] = textureArrays[batch.textures[s]];
    glBindTextures(0, textureUnitCount, units);
    glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(size_t(commandIndex) * commandSize),
                                1, 0);
}

// Where alpha-to-coverage is in force (a multisampled target), an instance
// whose colour or tint alpha is 0 covers no sample and so writes neither
// colour nor depth. Its matrix is uploaded collapsed to a point: the
// rasteriser drops it at once instead of shading its whole area, which on a
// software renderer is a full-screen pass for the fade overlay once the fade
// is over. The picture is the same.
void OpenGLRenderer::uploadModels(uint32_t count) {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    const auto invisible = [this](uint32_t i) { return colors[i].a == 0.0f || tints[i].a == 0.0f; };
    bool anyInvisible = false;
    for (uint32_t i = 0; i < count && sampleBuffers > 0 && !anyInvisible; ++i) anyInvisible = invisible(i);
    if (!anyInvisible) {
        upload(modelBuffer, modelMatrices, count);
        return;
    }
    glm::mat4 point(0.0f);  // every corner at the origin, w = 1
    point[3][3] = 1.0f;
    uploadedModels_.assign(modelMatrices.begin(), modelMatrices.begin() + count);
    for (uint32_t i = 0; i < count; ++i)
        if (invisible(i)) uploadedModels_[i] = point;
    upload(modelBuffer, uploadedModels_, count);
}

void OpenGLRenderer::drawBatches() {
    uploadView();
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glBindVertexArray(vertexArray);

    size_t total = std::min(modelMatrices.size(), size_t(spriteCount) + size_t(quadCount));
    if (total > size_t(maxInstances)) reportOverflow("sprites and quads");
    const uint32_t count = uint32_t(std::min(total, size_t(maxInstances)));
    const uint32_t sprites = std::min(uint32_t(std::max(spriteCount, 0)), count);

    slots_.resize(count);
    batches_.clear();
    const auto registered = uint32_t(textureArrays.size());
    assignTextureSlots(textureIndices.data(), instanceFlags.data(), 0, sprites, registered,
                       slots_.data(), batches_);
    assignTextureSlots(textureIndices.data(), instanceFlags.data(), sprites, count - sprites,
                       registered, slots_.data(), batches_);

    upload(colorBuffer, colors, count);
    uploadModels(count);
    upload(textureIndexBuffer, textureIndices, count);
    upload(frameIndexBuffer, frameIndices, count);
    upload(uvScaleBuffer, uvScales, count);
    upload(flagsBuffer, instanceFlags, count);
    upload(tintBuffer, tints, count);
    upload(slotBuffer, slots_, count);

    drawCommands.clear();
    for (const TextureBatch& batch : batches_)
        drawCommands.push_back({6, batch.count, 0, 0, batch.first});
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
    upload(indirectBuffer, drawCommands, drawCommands.size());
    for (size_t k = 0; k < batches_.size(); ++k) drawInstances(uint32_t(k), batches_[k]);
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

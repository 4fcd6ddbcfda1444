// Stand-ins for the renderer's text and post-processing start-up and the text
// draw, so the renderer builds and runs before the text renderers and the
// PostProcessor exist. The text and post-processing code replaces this file
// with the real definitions: until then no text renderer or PostProcessor is
// made and queued text is not drawn.
#include "render/opengl_renderer.h"

void OpenGLRenderer::initTextRenderers() {}

void OpenGLRenderer::initPostProcessing() {}

void OpenGLRenderer::drawText(std::string, float, float, float, bool, const glm::vec4&,
                              const glm::vec4&, bool, TextFonts) {}

// One line of outlined text queued for drawing after the scene, and the font
// names a request can carry. Plain data: the text component system fills the
// renderer's queue with these during a frame and the text renderers consume it.
#pragma once

#include <glm/glm.hpp>
#include <string>

// The fonts a text request can name (registered as "Fonts"); the values are
// stored in scene files.
enum TextFonts : int {
    ThaleahFat = 0,
    Baloo = 1,
    ThickBaloo = 2,
};

struct TextRequest {
    std::string text;
    float x = 0.0f;  // pen start of the line, its centre when centred
    float y = 0.0f;
    float scale = 1.0f;
    bool centered = true;
    bool diagetic = true;  // world placement (camera applies) or screen placement
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 strokeColor{0.0f, 0.0f, 0.0f, 1.0f};
    float strokeThickness = 2.0f;  // carried along; drawing uses the font's outline
    TextFonts font = ThaleahFat;
    // Drawn nearer than every other text, and than a backing sprite at
    // kFrontTextBackingDepth (render_systems.h) that hides what lies under it.
    bool inFront = false;
};

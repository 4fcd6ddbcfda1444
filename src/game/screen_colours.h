// The colours a menu screen's fade-out changes, kept so that the screen can
// be shown as it was: the tint of every active Texture and the fill and
// outline of every active TextComponent. A screen takes them when its fade
// begins and puts them back when the scene it faded out for does not come
// (its file does not load and the scene manager kept the screen). Entities
// destroyed meanwhile are passed over.
#pragma once

#include <utility>
#include <vector>

#include <glm/vec4.hpp>

struct TextColours {
    unsigned entity = 0;
    glm::vec4 fill{0.0f};
    glm::vec4 outline{0.0f};
};

struct ScreenColours {
    std::vector<std::pair<unsigned, glm::vec4>> tints;
    std::vector<TextColours> texts;
};

ScreenColours takeScreenColours();
void restoreScreenColours(const ScreenColours& colours);

// Whether a scene request the screen made in an earlier frame was refused:
// the scene manager has carried the request out (it is no longer pending),
// yet the screen is still running.
bool sceneRequestRefused();

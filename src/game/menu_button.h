// Per-button state of a main-menu button: whether it is the highlighted one,
// the caption scales it eases toward, and the caption colour captured on its
// first update. A first colour component of exactly -9 means nothing has been
// captured yet. Plain, trivially copyable data.
#pragma once

#include <glm/vec4.hpp>

struct MenuButton {
    bool selected = false;
    float originalScale = 0.0f;   // saved with the scene; the menu does not read it
    float unselectedScale = 0.6f;
    float selectedScale = 1.0f;
    glm::vec4 savedColor{-9.0f, -9.0f, -9.0f, -9.0f};  // not saved
};

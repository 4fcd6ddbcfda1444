// Per-button state of a main-menu button: whether it is the highlighted one,
// the caption scales it eases toward, and the caption colour captured on its
// first update. A first colour component of exactly -9 means nothing has been
// captured yet. Plain, trivially copyable data; `update` is driven by the
// menu's manager once per fixed step.
#pragma once

#include <glm/vec4.hpp>

struct MenuButton {
    bool selected = false;
    float originalScale = 0.0f;   // saved with the scene; the menu does not read it
    float unselectedScale = 0.6f;
    float selectedScale = 1.0f;
    glm::vec4 savedColor{-9.0f, -9.0f, -9.0f, -9.0f};  // not saved

    // Recolours and rescales the caption of `entity` (this button's entity)
    // and, when highlighted and confirmed, starts the menu's transition to
    // the scene named like the entity. Needs the entity's Transform,
    // ParticleEmitter and TextComponent; without any of them it does nothing.
    void update(unsigned entity);
};

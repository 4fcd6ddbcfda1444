// A menu button's per-step caption update and its confirm.
#include "game/menu_button.h"

#include "ecs/ecs.h"
#include "game/menu_input.h"
#include "game/menu_scripts.h"
#include "platform/lerp.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

using namespace menu;

namespace {

// Swapped in when a button is selected: the fill turns black and the saved colour becomes the
// outline.
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The one manager of the scene, or null when there is none or several.
MenuButtonManager* soleManager() {
    std::vector<unsigned> managers = ecs.GetEntitiesWithScript<MenuButtonManager>();
    // Zero managers or several give null, so a confirm then changes no scene.
    if (managers.size() != 1) return nullptr;
    NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(managers.front());
    return scripts ? dynamic_cast<MenuButtonManager*>(scripts->getScript("MenuButtonManager")) : nullptr;
}

}  // namespace

void MenuButton::update(unsigned entity) {
    Transform* transform = ecs.GetComponent<Transform>(entity);
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(entity);
    TextComponent* caption = ecs.GetComponent<TextComponent>(entity);
    if (!transform || !emitter || !caption) return;

    // Captured once, while savedColor.x still holds -9. After that, the caption's colours are
    // overwritten every step and could not be read back.
    if (savedColor.x == -9.0f) {
        // A caption captured while shown inverted (black) keeps its outline colour.
        savedColor = caption->color;
        if (savedColor.x == 0.0f && savedColor.y == 0.0f) savedColor = caption->strokeColor;
    }
    caption->color = selected ? kBlack : savedColor;
    caption->strokeColor = selected ? savedColor : kBlack;
    emitter->emitByDefault = false;
    // The scale moves a tenth of the way toward its target each step.
    caption->scale = lerp(caption->scale, selected ? selectedScale : unselectedScale, 0.1f);

    const bool confirm = keyPressed(kSpace) || keyPressed(kEnter) || anyPadPressed(kPadA);
    // Only the selected button acts on a confirm.
    if (!selected || !confirm) return;
    MenuButtonManager* manager = soleManager();
    if (!manager) return;
    manager->transitioning = true;
    BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    // The scene asked for is the button entity's own name, or empty when it has no BaseInfo.
    manager->targetScene = info ? info->name : std::string();
    playUISound("UISelect");
}

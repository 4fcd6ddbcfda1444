// Taking and putting back a screen's colours around its fade-out.
#include "game/screen_colours.h"

#include "ecs/ecs.h"
#include "game/scene_manager.h"
#include "render/texture_component.h"

// Records the tint of each Texture entity and the fill and outline of each TextComponent entity
// that GetEntitiesWith returns, keyed by entity id so that restoreScreenColours can find them
// again.
ScreenColours takeScreenColours() {
    ScreenColours colours;
    for (unsigned id : ecs.GetEntitiesWith<Texture>())
        if (const Texture* t = ecs.GetComponent<Texture>(id)) colours.tints.push_back({id, t->tint});
    for (unsigned id : ecs.GetEntitiesWith<TextComponent>())
        if (const TextComponent* text = ecs.GetComponent<TextComponent>(id))
            colours.texts.push_back({id, text->color, text->strokeColor});
    return colours;
}

// Writes each kept colour back by id; an entity destroyed meanwhile, or one that lost its
// component, yields null and is passed over.
void restoreScreenColours(const ScreenColours& colours) {
    for (const auto& [id, tint] : colours.tints)
        if (Texture* t = ecs.GetComponent<Texture>(id)) t->tint = tint;
    for (const TextColours& text : colours.texts) {
        if (TextComponent* shown = ecs.GetComponent<TextComponent>(text.entity)) {
            shown->color = text.fill;
            shown->strokeColor = text.outline;
        }
    }
}

// An empty requestedScene means update has already taken the request; a screen still running to
// ask this was not replaced.
bool sceneRequestRefused() { return getSceneManager()->requestedScene.empty(); }

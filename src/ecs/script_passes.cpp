// The start and update passes over the scripts of one archetype.
#include "ecs/script_passes.h"

#include <algorithm>

namespace {

// True while `entity` still lives in the archetype whose entity list is `rows`.
bool stillIn(ECS& store, unsigned entity, const std::vector<unsigned>& rows) {
    // Compares the address of the live entity list with `rows`, not its contents, so an entity
    // that a hook moved into another archetype fails even while its id still exists.
    auto it = store.entities.find(entity);
    return it != store.entities.end() && it->second.archetype &&
           &it->second.archetype->entities == &rows;
}

// An entity without BaseInfo counts as inactive and is skipped.
bool isActive(ECS& store, unsigned entity) {
    const BaseInfo* info = store.GetComponent<BaseInfo>(entity);
    return info && info->active;
}

}  // namespace

void startEntityScripts(ECS& store, unsigned entity) {
    NativeScriptComponent* scripts = store.GetComponent<NativeScriptComponent>(entity);
    std::size_t limit = scripts ? scripts->Scripts.size() : 0;
    // The component is fetched again on each pass because onCreate may add components and move the
    // entity, leaving the old pointer stale; scripts appended by a hook stay beyond `limit` unless
    // a rebind resets it.
    for (std::size_t k = 0; k < limit; ++k) {
        scripts = store.GetComponent<NativeScriptComponent>(entity);
        if (!scripts) return;
        limit = std::min(limit, scripts->Scripts.size());
        if (k >= limit) return;
        if (!scripts->Scripts[k].instance) {
            // Rebinding may rebuild the list, so the pointer and the bound are taken again.
            store.rebindScripts(entity);
            scripts = store.GetComponent<NativeScriptComponent>(entity);
            limit = scripts->Scripts.size();
            if (k >= limit) return;
        }
        ScriptInstance& entry = scripts->Scripts[k];
        if (!entry.pendingStart) continue;
        // Cleared before the hook, so a nested start of the same entity does not run onCreate
        // twice.
        entry.pendingStart = false;
        entry.instance->onCreate();
    }
}

void startScripts(ECS& store, float, const std::vector<unsigned>& entities, BaseInfo*,
                  NativeScriptComponent*) {
    // Walks a copy because hooks may grow or reorder the live list; stillIn checks each id against
    // the live list.
    const std::vector<unsigned> rows = entities;
    for (unsigned entity : rows)
        if (stillIn(store, entity, entities) && isActive(store, entity)) startEntityScripts(store, entity);
}

void updateScripts(ECS& store, float dt, const std::vector<unsigned>& entities, BaseInfo*,
                   NativeScriptComponent*) {
    const std::vector<unsigned> rows = entities;
    for (unsigned entity : rows) {
        if (!stillIn(store, entity, entities) || !isActive(store, entity)) continue;
        store.callScripts(entity, [dt](ScriptableEntity& script) { script.onUpdate(dt); });
    }
}

void RunSystems(std::uint8_t layer, float dt) { ecs.RunSystems(layer, dt); }

void RunFixedUpdate(float step) { ecs.RunFixedUpdate(step); }
